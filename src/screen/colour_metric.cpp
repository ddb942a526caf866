#include "screen/colour_metric.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double TwentyFiveToTheSeventh = 6103515625.0;
constexpr double Degree = std::numbers::pi / 180.0;

// D65 white of the sRGB space, in CIE XYZ (Y = 1).
constexpr double WhiteX = 0.95047;
constexpr double WhiteZ = 1.08883;

double toThe7th(double value) {
    const double square = value * value;
    return square * square * square * value;
}

// CIELAB's companding of a ratio to the white.
double labCompand(double ratio) {
    constexpr double Epsilon = 216.0 / 24389.0;
    constexpr double Kappa = 24389.0 / 27.0;
    return ratio > Epsilon ? std::cbrt(ratio) : (Kappa * ratio + 16.0) / 116.0;
}

// The mean hue h' of two colours in degrees 0..360, as Sharma, Wu and
// Dalal define it, from the hue angles; used where the hues are exactly
// opposite, where the direction of the bisector is not defined.
double meanHueByAngles(double a1, double b1, double a2, double b2) {
    double h1 = std::atan2(b1, a1) / Degree;
    double h2 = std::atan2(b2, a2) / Degree;
    h1 += h1 < 0 ? 360.0 : 0.0;
    h2 += h2 < 0 ? 360.0 : 0.0;
    double mean = h1 + h2;
    if (std::fabs(h1 - h2) > 180.0) {
        mean += mean < 360.0 ? 360.0 : -360.0;
    }
    return mean / 2.0;
}

}  // namespace

double linearFromSrgb(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double srgbFromLinear(double value) {
    return value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1.0 / 2.4) - 0.055;
}

LinearRgb linearFromSrgb(Rgb colour) {
    return {static_cast<float>(linearFromSrgb(colour.red / 255.0)),
            static_cast<float>(linearFromSrgb(colour.green / 255.0)),
            static_cast<float>(linearFromSrgb(colour.blue / 255.0))};
}

Lab labFromLinear(const LinearRgb& colour) {
    const double r = colour.red;
    const double g = colour.green;
    const double b = colour.blue;
    // The sRGB primaries with the D65 white (IEC 61966-2-1).
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labCompand(x / WhiteX);
    const double fy = labCompand(y);
    const double fz = labCompand(z / WhiteZ);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// The hue terms are computed from the colours' (a', b') vectors instead of
// their angles: the hue difference term from the dot and cross products, and
// the mean hue as the direction of the sum of the two unit vectors, which is
// the bisector of the shorter arc between the hues, the same angle as the
// textbook's mean. Only the rotation term needs the mean hue as an angle.
double ciede2000(const Lab& first, const Lab& second) {
    const double chroma1 = std::sqrt(first.a * first.a + first.b * first.b);
    const double chroma2 = std::sqrt(second.a * second.a + second.b * second.b);
    const double meanChroma7 = toThe7th((chroma1 + chroma2) / 2.0);
    const double g = 0.5 * (1.0 - std::sqrt(meanChroma7 / (meanChroma7 + TwentyFiveToTheSeventh)));
    const double a1 = (1.0 + g) * first.a;
    const double a2 = (1.0 + g) * second.a;
    const double b1 = first.b;
    const double b2 = second.b;
    const double c1 = std::sqrt(a1 * a1 + b1 * b1);
    const double c2 = std::sqrt(a2 * a2 + b2 * b2);

    const double deltaL = second.lightness - first.lightness;
    const double deltaC = c2 - c1;
    // ΔH' = 2 sqrt(C'1 C'2) sin(Δh'/2): its square is 2 (C'1 C'2 - a'1 a'2 -
    // b1 b2), its sign the sign of the hue turn from the first to the second.
    const double cross = a1 * b2 - b1 * a2;
    const double deltaHSquared = std::fmax(0.0, 2.0 * (c1 * c2 - a1 * a2 - b1 * b2));
    const double deltaH = std::copysign(std::sqrt(deltaHSquared), cross);

    // The mean hue as a unit vector (cos h', sin h') and in degrees.
    double cosHue = 1.0;
    double sinHue = 0.0;
    if (c1 * c2 == 0.0) {
        // The hue of a grey counts as 0, so the mean is the other hue.
        const double c = c1 + c2;
        if (c > 0.0) {
            cosHue = (a1 + a2) / c;
            sinHue = (b1 + b2) / c;
        }
    } else {
        const double x = a1 / c1 + a2 / c2;
        const double y = b1 / c1 + b2 / c2;
        const double length = std::sqrt(x * x + y * y);
        if (length > 1e-12) {
            cosHue = x / length;
            sinHue = y / length;
        } else {
            const double hue = meanHueByAngles(a1, b1, a2, b2) * Degree;
            cosHue = std::cos(hue);
            sinHue = std::sin(hue);
        }
    }
    double hueDegrees = std::atan2(sinHue, cosHue) / Degree;
    hueDegrees += hueDegrees < 0.0 ? 360.0 : 0.0;

    // cos and sin of 2h', 3h' and 4h' from those of h'.
    const double cos2 = cosHue * cosHue - sinHue * sinHue;
    const double sin2 = 2.0 * sinHue * cosHue;
    const double cos3 = cos2 * cosHue - sin2 * sinHue;
    const double sin3 = sin2 * cosHue + cos2 * sinHue;
    const double cos4 = cos2 * cos2 - sin2 * sin2;
    const double sin4 = 2.0 * sin2 * cos2;
    // cos(k h' - φ) = cos(k h') cos φ + sin(k h') sin φ.
    static const double cos30 = std::cos(30.0 * Degree), sin30 = std::sin(30.0 * Degree);
    static const double cos6 = std::cos(6.0 * Degree), sin6 = std::sin(6.0 * Degree);
    static const double cos63 = std::cos(63.0 * Degree), sin63 = std::sin(63.0 * Degree);
    const double t = 1.0 - 0.17 * (cosHue * cos30 + sinHue * sin30) + 0.24 * cos2 +
                     0.32 * (cos3 * cos6 - sin3 * sin6) - 0.20 * (cos4 * cos63 + sin4 * sin63);

    const double meanL = (first.lightness + second.lightness) / 2.0;
    const double meanC = (c1 + c2) / 2.0;
    const double meanC7 = toThe7th(meanC);
    const double lOffset = (meanL - 50.0) * (meanL - 50.0);
    const double sL = 1.0 + 0.015 * lOffset / std::sqrt(20.0 + lOffset);
    const double sC = 1.0 + 0.045 * meanC;
    const double sH = 1.0 + 0.015 * meanC * t;
    const double hueFromBlue = (hueDegrees - 275.0) / 25.0;
    const double deltaTheta = 30.0 * std::exp(-hueFromBlue * hueFromBlue);
    const double rC = 2.0 * std::sqrt(meanC7 / (meanC7 + TwentyFiveToTheSeventh));
    const double rT = -std::sin(2.0 * deltaTheta * Degree) * rC;

    const double l = deltaL / sL;
    const double c = deltaC / sC;
    const double h = deltaH / sH;
    return std::sqrt(std::fmax(0.0, l * l + c * c + h * h + rT * c * h));
}
