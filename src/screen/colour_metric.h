// The colour difference that conversions minimise and report: both colours
// taken from sRGB (or linear light) to CIELAB under D65, then compared by
// CIEDE2000 with kL = kC = kH = 1.
#pragma once

#include <cstddef>

#include "screen/layout.h"

// A colour in linear light: each channel 0 (none) to 1 (full), the sRGB
// primaries; values outside 0..1 are kept as given.
struct LinearRgb {
    float red = 0;
    float green = 0;
    float blue = 0;
};

struct Lab {
    double lightness = 0;
    double a = 0;
    double b = 0;
};

// One sRGB channel (0 to 1) in linear light, by the sRGB transfer function.
double linearFromSrgb(double value);
// The inverse: linear light (0 to 1) to the sRGB channel.
double srgbFromLinear(double value);

LinearRgb linearFromSrgb(Rgb colour);

// CIELAB of a colour in linear light, through CIE XYZ with the sRGB
// primaries and the D65 white (the white of the sRGB space gives L* 100).
Lab labFromLinear(const LinearRgb& colour);

// The CIEDE2000 difference of two colours (kL = kC = kH = 1), symmetric,
// 0 for equal colours. Follows Sharma, Wu and Dalal's implementation notes
// (2005), mean hue included: where the hues are exactly opposite, the
// arithmetic mean rule decides, as in their reference.
double ciede2000(const Lab& first, const Lab& second);

// Colours held as three arrays, one a component.
struct LabColumns {
    const double* lightness;
    const double* a;
    const double* b;
};

// Many differences at once, `out[i]` = ciede2000(first i, second i), the
// same to within 1e-8; written so that the compiler runs several at a time
// in vector registers (the hue terms by half-angle formulas and series,
// without a library call). Several times faster than `count` calls.
// Exactly opposite hues are left to ciede2000 itself.
void ciede2000Many(LabColumns first, LabColumns second, std::size_t count, double* out);

// The same in single precision, twice as many at a time: within 1e-3 of
// ciede2000 (hues within 1° of opposite, where the formula jumps, are left
// to ciede2000), for ranking colours where the last digits do not matter.
struct FloatLabColumns {
    const float* lightness;
    const float* a;
    const float* b;
};
void ciede2000ManyFloat(FloatLabColumns first, FloatLabColumns second, std::size_t count,
                        float* out);

// Many colours to CIELAB at once, the same as labFromLinear to within 1e-9
// for channels within 0..1, vectorised alike.
void labFromLinearMany(const LinearRgb* colours, std::size_t count, double* lightness, double* a,
                       double* b);
