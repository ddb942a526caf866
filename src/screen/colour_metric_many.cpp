// ciede2000Many: CIEDE2000 over arrays, in a form the compiler vectorises:
// no library calls but square roots, no branches but selections. Built
// with -O3 and without errno for square roots (CMakeLists.txt), once for
// AVX2 and once for any x86-64, chosen when the program starts.
#include <algorithm>
#include <cmath>

#include "screen/colour_metric.h"

namespace {

constexpr double TwentyFiveToTheSeventh = 6103515625.0;
constexpr double Pi = 3.14159265358979323846;
constexpr double Degree = Pi / 180.0;

inline double toThe7th(double value) {
    const double square = value * value;
    return square * square * square * value;
}

// atan(t) for |t| <= 0.33 by its series, to within 1e-12.
inline double smallAtan(double t) {
    const double t2 = t * t;
    double sum = 1.0 / 21.0;
    for (int n = 19; n >= 1; n -= 2) {
        sum = 1.0 / n - t2 * sum;
    }
    return t * sum;
}

// e^y for -0.6 <= y <= 0: the series for e^(y/64), squared six times.
inline double smallExp(double y) {
    const double z = y * (1.0 / 64.0);
    double sum = 1.0;
    for (int n = 12; n >= 1; --n) {
        sum = 1.0 + z * sum * (1.0 / n);
    }
    for (int i = 0; i < 6; ++i) {
        sum *= sum;
    }
    return sum;
}

// sin(z) for 0 <= z <= 1.1 by its series.
inline double smallSin(double z) {
    const double z2 = z * z;
    double sum = 1.0;
    for (int n = 16; n >= 2; n -= 2) {
        sum = 1.0 - z2 * sum * (1.0 / (n * (n + 1)));
    }
    return z * sum;
}

// The cube root of 0 <= x <= 1.2 by Halley's iteration from a rough line,
// to within 1e-15 where CIELAB takes it (x above 0.0088).
inline double cubeRoot(double x) {
    double y = 0.3 + 0.7 * x;
    for (int i = 0; i < 5; ++i) {
        const double cube = y * y * y;
        y = y * (cube + 2.0 * x) / (2.0 * cube + x);
    }
    return y;
}

// CIELAB's companding of a ratio to the white.
inline double labCompand(double ratio) {
    constexpr double Epsilon = 216.0 / 24389.0;
    constexpr double Kappa = 24389.0 / 27.0;
    return ratio > Epsilon ? cubeRoot(ratio) : (Kappa * ratio + 16.0) * (1.0 / 116.0);
}

}  // namespace

__attribute__((target_clones("avx2", "default"))) void labFromLinearMany(const LinearRgb* colours,
                                                                         std::size_t count,
                                                                         double* lightness,
                                                                         double* a, double* b) {
    // As labFromLinear: the sRGB primaries, the D65 white.
    constexpr double InverseWhiteX = 1.0 / 0.95047;
    constexpr double InverseWhiteZ = 1.0 / 1.08883;
    for (std::size_t i = 0; i < count; ++i) {
        const double r = colours[i].red;
        const double g = colours[i].green;
        const double bl = colours[i].blue;
        const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * bl;
        const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * bl;
        const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * bl;
        const double fx = labCompand(x * InverseWhiteX);
        const double fy = labCompand(y);
        const double fz = labCompand(z * InverseWhiteZ);
        lightness[i] = 116.0 * fy - 16.0;
        a[i] = 500.0 * (fx - fy);
        b[i] = 200.0 * (fy - fz);
    }
}

__attribute__((target_clones("avx2", "default"))) void ciede2000Many(LabColumns first,
                                                                     LabColumns second,
                                                                     std::size_t count,
                                                                     double* out) {
    const double cos275 = std::cos(275.0 * Degree);
    const double sin275 = std::sin(275.0 * Degree);
    const double cos30 = std::cos(30.0 * Degree), sin30 = std::sin(30.0 * Degree);
    const double cos6 = std::cos(6.0 * Degree), sin6 = std::sin(6.0 * Degree);
    const double cos63 = std::cos(63.0 * Degree), sin63 = std::sin(63.0 * Degree);
    for (std::size_t i = 0; i < count; ++i) {
        const double a1Lab = first.a[i];
        const double b1 = first.b[i];
        const double a2Lab = second.a[i];
        const double b2 = second.b[i];
        const double chroma1 = std::sqrt(a1Lab * a1Lab + b1 * b1);
        const double chroma2 = std::sqrt(a2Lab * a2Lab + b2 * b2);
        const double meanChroma7 = toThe7th(0.5 * (chroma1 + chroma2));
        const double g =
            0.5 * (1.0 - std::sqrt(meanChroma7 / (meanChroma7 + TwentyFiveToTheSeventh)));
        const double a1 = (1.0 + g) * a1Lab;
        const double a2 = (1.0 + g) * a2Lab;
        const double c1 = std::sqrt(a1 * a1 + b1 * b1);
        const double c2 = std::sqrt(a2 * a2 + b2 * b2);
        const double product = c1 * c2;

        const double deltaL = second.lightness[i] - first.lightness[i];
        const double deltaC = c2 - c1;
        const double cross = a1 * b2 - b1 * a2;
        const double dot = a1 * a2 + b1 * b2;
        const double deltaH = std::copysign(std::sqrt(std::max(0.0, 2.0 * (product - dot))), cross);

        // The mean hue's direction: the sum of the unit vectors, scaled by
        // C'1 C'2; a grey's hue counts as 0, so then the other colour's.
        const bool bothColoured = product > 0.0;
        const double x = bothColoured ? a1 * c2 + a2 * c1 : a1 + a2;
        const double y = bothColoured ? b1 * c2 + b2 * c1 : b1 + b2;
        const double length = std::sqrt(x * x + y * y);
        const double inverse = length > 0.0 ? 1.0 / length : 0.0;
        const double cosHue = length > 0.0 ? x * inverse : 1.0;
        const double sinHue = y * inverse;

        const double cos2 = cosHue * cosHue - sinHue * sinHue;
        const double sin2 = 2.0 * sinHue * cosHue;
        const double cos3 = cos2 * cosHue - sin2 * sinHue;
        const double sin3 = sin2 * cosHue + cos2 * sinHue;
        const double cos4 = cos2 * cos2 - sin2 * sin2;
        const double sin4 = 2.0 * sin2 * cos2;
        const double t = 1.0 - 0.17 * (cosHue * cos30 + sinHue * sin30) + 0.24 * cos2 +
                         0.32 * (cos3 * cos6 - sin3 * sin6) - 0.20 * (cos4 * cos63 + sin4 * sin63);

        // θ, the mean hue less 275°, from its direction halved twice; where
        // |θ| passes about 143° the rotation term is below 1e-12 and is 0.
        // (The series hold for |θ| up to 143°.)
        const double cosTheta = cosHue * cos275 + sinHue * sin275;
        const double sinTheta = sinHue * cos275 - cosHue * sin275;
        const bool nearBlue = cosTheta > -0.8;
        const double u1 = nearBlue ? 1.0 + cosTheta : 1.0;
        const double h1 = 1.0 / std::sqrt(u1 * u1 + sinTheta * sinTheta);
        const double cosHalf = u1 * h1;
        const double sinHalf = sinTheta * h1;
        const double u2 = 1.0 + cosHalf;
        const double h2 = 1.0 / std::sqrt(u2 * u2 + sinHalf * sinHalf);
        const double tanEighth = (sinHalf * h2) / (1.0 + u2 * h2);
        const double theta = smallAtan(tanEighth) * (8.0 / Degree);
        // The mean hue runs 0..360, so θ runs -275..85: past 85 it is near -275.
        const double thetaOver25 = theta * (1.0 / 25.0);
        const double deltaTheta =
            nearBlue && theta < 85.0 ? 30.0 * smallExp(-thetaOver25 * thetaOver25) : 0.0;

        const double meanL = 0.5 * (first.lightness[i] + second.lightness[i]);
        const double meanC = 0.5 * (c1 + c2);
        const double meanC7 = toThe7th(meanC);
        const double lOffset = (meanL - 50.0) * (meanL - 50.0);
        const double sL = 1.0 + 0.015 * lOffset / std::sqrt(20.0 + lOffset);
        const double sC = 1.0 + 0.045 * meanC;
        const double sH = 1.0 + 0.015 * meanC * t;
        const double rC = 2.0 * std::sqrt(meanC7 / (meanC7 + TwentyFiveToTheSeventh));
        const double rT = -smallSin(2.0 * deltaTheta * Degree) * rC;

        const double l = deltaL / sL;
        const double c = deltaC / sC;
        const double h = deltaH / sH;
        const bool opposite = bothColoured && length <= 1e-9 * product;
        out[i] = opposite ? -1.0 : std::sqrt(std::max(0.0, l * l + c * c + h * h + rT * c * h));
    }
    // Exactly opposite hues leave the mean's direction to the textbook's
    // rule: those were marked -1.
    for (std::size_t i = 0; i < count; ++i) {
        if (out[i] < 0.0) {
            out[i] = ciede2000({first.lightness[i], first.a[i], first.b[i]},
                               {second.lightness[i], second.a[i], second.b[i]});
        }
    }
}
