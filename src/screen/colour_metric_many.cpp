// The many-at-once forms of the metric, in a form the compiler vectorises:
// no library calls but square roots, no branches but selections. Built
// with -O3 and without errno for square roots (CMakeLists.txt), once for
// AVX2 and once for any x86-64, chosen on first use.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "screen/colour_metric.h"
#include "screen/processor.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Degree = Pi / 180.0;

template <typename Real>
inline Real toThe7th(Real value) {
    const Real square = value * value;
    return square * square * square * value;
}

// atan(t) for |t| <= 0.33 by its series, to within 1e-12.
template <typename Real>
inline Real smallAtan(Real t) {
    const Real t2 = t * t;
    Real sum = Real(1) / Real(21);
    for (int n = 19; n >= 1; n -= 2) {
        sum = Real(1) / Real(n) - t2 * sum;
    }
    return t * sum;
}

// e^y for -0.6 <= y <= 0: the series for e^(y/64), squared six times.
template <typename Real>
inline Real smallExp(Real y) {
    const Real z = y * Real(1.0 / 64.0);
    Real sum = 1;
    for (int n = 12; n >= 1; --n) {
        sum = Real(1) + z * sum * (Real(1) / Real(n));
    }
    for (int i = 0; i < 6; ++i) {
        sum *= sum;
    }
    return sum;
}

// sin(z) for 0 <= z <= 1.1 by its series.
template <typename Real>
inline Real smallSin(Real z) {
    const Real z2 = z * z;
    Real sum = 1;
    for (int n = 16; n >= 2; n -= 2) {
        sum = Real(1) - z2 * sum * (Real(1) / Real(n * (n + 1)));
    }
    return z * sum;
}

// CIEDE2000 of one pair, -1 where the hues are opposite (left to the plain
// form). The hue terms come from the colours' (a', b') vectors:
// ΔH'² without its angle, its sign from the cross product, the mean
// hue's direction as the sum of the two unit vectors, and θ (the mean hue
// less 275°) from that direction halved twice and a series for atan.
template <typename Real>
// Always inlined: the compiler would not inline it into the AVX2 clones.
__attribute__((always_inline)) inline Real difference(Real l1, Real a1Lab, Real b1, Real l2,
                                                      Real a2Lab, Real b2) {
    constexpr Real TwentyFiveToTheSeventh = Real(6103515625.0);
    const Real cos275 = Real(0.087155742747658166), sin275 = Real(-0.99619469809174555);
    const Real cos30 = Real(0.86602540378443865), sin30 = Real(0.5);
    const Real cos6 = Real(0.99452189536827329), sin6 = Real(0.10452846326765347);
    const Real cos63 = Real(0.45399049973954680), sin63 = Real(0.89100652418836787);

    const Real chroma1 = std::sqrt(a1Lab * a1Lab + b1 * b1);
    const Real chroma2 = std::sqrt(a2Lab * a2Lab + b2 * b2);
    const Real meanChroma7 = toThe7th(Real(0.5) * (chroma1 + chroma2));
    const Real g =
        Real(0.5) * (Real(1) - std::sqrt(meanChroma7 / (meanChroma7 + TwentyFiveToTheSeventh)));
    const Real a1 = (Real(1) + g) * a1Lab;
    const Real a2 = (Real(1) + g) * a2Lab;
    const Real c1 = std::sqrt(a1 * a1 + b1 * b1);
    const Real c2 = std::sqrt(a2 * a2 + b2 * b2);
    const Real product = c1 * c2;

    const Real deltaL = l2 - l1;
    const Real deltaC = c2 - c1;
    const Real cross = a1 * b2 - b1 * a2;
    // ΔH'² = C'1 C'2 |u1 - u2|² for the unit hue vectors u; in double the
    // same as 2 (C'1 C'2 - a'1 a'2 - b1 b2), which float would lose to
    // cancellation.
    Real deltaHSquared = Real(2) * (product - (a1 * a2 + b1 * b2));
    if constexpr (std::is_same_v<Real, float>) {
        const Real inverse1 = c1 > Real(0) ? Real(1) / c1 : Real(0);
        const Real inverse2 = c2 > Real(0) ? Real(1) / c2 : Real(0);
        const Real du = a1 * inverse1 - a2 * inverse2;
        const Real dv = b1 * inverse1 - b2 * inverse2;
        deltaHSquared = product * (du * du + dv * dv);
    }
    const Real deltaH = std::copysign(std::sqrt(std::max(Real(0), deltaHSquared)), cross);

    // The mean hue's direction, scaled by C'1 C'2; a grey's hue counts as
    // 0, so then the other colour's.
    const bool bothColoured = product > Real(0);
    const Real x = bothColoured ? a1 * c2 + a2 * c1 : a1 + a2;
    const Real y = bothColoured ? b1 * c2 + b2 * c1 : b1 + b2;
    const Real length = std::sqrt(x * x + y * y);
    const Real inverse = length > Real(0) ? Real(1) / length : Real(0);
    const Real cosHue = length > Real(0) ? x * inverse : Real(1);
    const Real sinHue = y * inverse;

    const Real cos2 = cosHue * cosHue - sinHue * sinHue;
    const Real sin2 = Real(2) * sinHue * cosHue;
    const Real cos3 = cos2 * cosHue - sin2 * sinHue;
    const Real sin3 = sin2 * cosHue + cos2 * sinHue;
    const Real cos4 = cos2 * cos2 - sin2 * sin2;
    const Real sin4 = Real(2) * sin2 * cos2;
    const Real t = Real(1) - Real(0.17) * (cosHue * cos30 + sinHue * sin30) + Real(0.24) * cos2 +
                   Real(0.32) * (cos3 * cos6 - sin3 * sin6) -
                   Real(0.20) * (cos4 * cos63 + sin4 * sin63);

    // Where |θ| passes about 143° the rotation term is below 1e-12 and is
    // taken as 0 (the series hold up to there). The mean hue runs 0..360,
    // so θ runs -275..85: past 85 it is near -275.
    const Real cosTheta = cosHue * cos275 + sinHue * sin275;
    const Real sinTheta = sinHue * cos275 - cosHue * sin275;
    const bool nearBlue = cosTheta > Real(-0.8);
    const Real u1 = nearBlue ? Real(1) + cosTheta : Real(1);
    const Real h1 = Real(1) / std::sqrt(u1 * u1 + sinTheta * sinTheta);
    const Real cosHalf = u1 * h1;
    const Real sinHalf = sinTheta * h1;
    const Real u2 = Real(1) + cosHalf;
    const Real h2 = Real(1) / std::sqrt(u2 * u2 + sinHalf * sinHalf);
    const Real tanEighth = (sinHalf * h2) / (Real(1) + u2 * h2);
    const Real theta = smallAtan(tanEighth) * Real(8.0 / Degree);
    const Real thetaOver25 = theta * Real(1.0 / 25.0);
    const Real deltaTheta =
        nearBlue && theta < Real(85) ? Real(30) * smallExp(-thetaOver25 * thetaOver25) : Real(0);

    const Real meanL = Real(0.5) * (l1 + l2);
    const Real meanC = Real(0.5) * (c1 + c2);
    const Real meanC7 = toThe7th(meanC);
    const Real lOffset = (meanL - Real(50)) * (meanL - Real(50));
    const Real sL = Real(1) + Real(0.015) * lOffset / std::sqrt(Real(20) + lOffset);
    const Real sC = Real(1) + Real(0.045) * meanC;
    const Real sH = Real(1) + Real(0.015) * meanC * t;
    const Real rC = Real(2) * std::sqrt(meanC7 / (meanC7 + TwentyFiveToTheSeventh));
    const Real rT = -smallSin(Real(2) * deltaTheta * Real(Degree)) * rC;

    const Real l = deltaL / sL;
    const Real c = deltaC / sC;
    const Real h = deltaH / sH;
    // Near opposite hues the mean hue jumps by 180°: in double only exactly
    // opposite ones are left to the plain form, in float those within 1°.
    const Real nearOpposite = std::is_same_v<Real, double> ? Real(1e-9) : Real(2e-2);
    const bool opposite = bothColoured && length <= nearOpposite * product;
    return opposite ? Real(-1) : std::sqrt(std::max(Real(0), l * l + c * c + h * h + rT * c * h));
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

[[gnu::always_inline]] inline void labFromLinearLoop(const LinearRgb* colours, std::size_t count,
                                                     double* lightness, double* a, double* b) {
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

// CIEDE2000 of each pair, in double (LabColumns) or float (FloatLabColumns)
// columns: the vectorised form for all, then the plain form for the pairs it
// leaves to it (hues near opposite, marked -1).
template <typename Columns, typename Real>
[[gnu::always_inline]] inline void ciede2000Loop(Columns first, Columns second, std::size_t count,
                                                 Real* out) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = difference(first.lightness[i], first.a[i], first.b[i], second.lightness[i],
                            second.a[i], second.b[i]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (out[i] < Real(0)) {
            out[i] = static_cast<Real>(ciede2000({first.lightness[i], first.a[i], first.b[i]},
                                                 {second.lightness[i], second.a[i], second.b[i]}));
        }
    }
}

// The same loops compiled twice: for any x86-64 processor, and for those
// with AVX2, whose vectors hold twice the numbers.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void labFromLinearWithAvx2(const LinearRgb* colours, std::size_t count,
                                                   double* lightness, double* a, double* b) {
    labFromLinearLoop(colours, count, lightness, a, b);
}

[[gnu::target("avx2")]] void ciede2000WithAvx2(LabColumns first, LabColumns second,
                                               std::size_t count, double* out) {
    ciede2000Loop(first, second, count, out);
}

[[gnu::target("avx2")]] void ciede2000FloatWithAvx2(FloatLabColumns first, FloatLabColumns second,
                                                    std::size_t count, float* out) {
    ciede2000Loop(first, second, count, out);
}
#else
// Elsewhere processorHasAvx2() is false and these are never called.
void labFromLinearWithAvx2(const LinearRgb* colours, std::size_t count, double* lightness,
                           double* a, double* b) {
    labFromLinearLoop(colours, count, lightness, a, b);
}

void ciede2000WithAvx2(LabColumns first, LabColumns second, std::size_t count, double* out) {
    ciede2000Loop(first, second, count, out);
}

void ciede2000FloatWithAvx2(FloatLabColumns first, FloatLabColumns second, std::size_t count,
                            float* out) {
    ciede2000Loop(first, second, count, out);
}
#endif

}  // namespace

void labFromLinearMany(const LinearRgb* colours, std::size_t count, double* lightness, double* a,
                       double* b) {
    if (processorHasAvx2()) {
        labFromLinearWithAvx2(colours, count, lightness, a, b);
    } else {
        labFromLinearLoop(colours, count, lightness, a, b);
    }
}

void ciede2000Many(LabColumns first, LabColumns second, std::size_t count, double* out) {
    if (processorHasAvx2()) {
        ciede2000WithAvx2(first, second, count, out);
    } else {
        ciede2000Loop(first, second, count, out);
    }
}

void ciede2000ManyFloat(FloatLabColumns first, FloatLabColumns second, std::size_t count,
                        float* out) {
    if (processorHasAvx2()) {
        ciede2000FloatWithAvx2(first, second, count, out);
    } else {
        ciede2000Loop(first, second, count, out);
    }
}
