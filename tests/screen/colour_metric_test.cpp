/*
 * Checks the colour metric against fixed reference data and against itself. Each published pair's
 * CIEDE2000 difference is taken in both orders and through the one-pair, batched double and
 * batched float entry points. Random and grey colours then go through the batched conversion and
 * difference and are compared element by element with the single forms. Finally, sRGB colours
 * converted to CIELAB are compared with known values. The batched calls take three separate
 * channel arrays per side, a count and an output array, so the helpers here wrap one pair as
 * arrays of length one.
 */
#include "screen/colour_metric.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// One reference pair with its expected difference, given to four decimals; the metric is
// symmetric, so the test below uses each row in both orders.
struct DifferenceCase {
    Lab first;
    Lab second;
    double difference;
};

// Table 1 of G. Sharma, W. Wu and E. N. Dalal, "The CIEDE2000 color-
// difference formula: implementation notes, supplementary test data, and
// mathematical observations", Color Research and Application 30 (2005),
// given to four decimals. Pairs 7 to 16 sit on the formula's discontinuities
// in hue.
const DifferenceCase SharmaWuDalal[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

// Runs one pair through the batched double form by passing the address of each field as a
// one-element channel array with count 1. The output starts at -1, which no difference can equal,
// so a call that writes nothing fails the comparison rather than passing by chance.
double manyAtOnce(const Lab& first, const Lab& second) {
    double out = -1;
    ciede2000Many({&first.lightness, &first.a, &first.b}, {&second.lightness, &second.a, &second.b},
                  1, &out);
    return out;
}

// The same for the float batch: each channel is narrowed to float first, so the result carries
// float rounding and is checked with the looser 1e-3 tolerance.
double manyInFloat(const Lab& first, const Lab& second) {
    const float one[3] = {static_cast<float>(first.lightness), static_cast<float>(first.a),
                          static_cast<float>(first.b)};
    const float other[3] = {static_cast<float>(second.lightness), static_cast<float>(second.a),
                            static_cast<float>(second.b)};
    float out = -1;
    ciede2000ManyFloat({&one[0], &one[1], &one[2]}, {&other[0], &other[1], &other[2]}, 1, &out);
    return out;
}

}  // namespace

TEST(Ciede2000, MatchesThePublishedTestDataBothWaysRound) {
    for (const DifferenceCase& pair : SharmaWuDalal) {
        // Prints the pair's coordinates with any failure, since the loop otherwise gives no way to
        // tell which row broke.
        SCOPED_TRACE(::testing::Message()
                     << pair.first.lightness << " " << pair.first.a << " " << pair.first.b << " / "
                     << pair.second.lightness << " " << pair.second.a << " " << pair.second.b);
        // 5e-5 is half a unit in the fourth decimal, the precision of the table, so any result
        // that rounds to the listed value passes.
        EXPECT_NEAR(ciede2000(pair.first, pair.second), pair.difference, 5e-5);
        EXPECT_NEAR(ciede2000(pair.second, pair.first), pair.difference, 5e-5);
        EXPECT_NEAR(manyAtOnce(pair.first, pair.second), pair.difference, 5e-5);
        EXPECT_NEAR(manyAtOnce(pair.second, pair.first), pair.difference, 5e-5);
        // The float form is checked in one order only.
        EXPECT_NEAR(manyInFloat(pair.first, pair.second), pair.difference, 1e-3);
    }
}

// The vectorised forms take other roads to the hue terms and the cube
// root: over colours from every part of the space, greys and exactly
// opposite hues included, they agree with the plain ones, the single
// precision one to within 1e-3.
TEST(Ciede2000, ManyAtOnceAgreesWithOneAtATime) {
    // A fixed seed keeps the colours, and so any failure, the same from run to run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> channel(0.0f, 1.0f);
    std::vector<LinearRgb> colours;
    for (int i = 0; i < 4000; ++i) {
        colours.push_back({channel(random), channel(random), channel(random)});
    }
    // Greys, black and white included, have zero a and b, where the hue angle is undefined and the
    // formula must take its zero-chroma path.
    for (float level : {0.0f, 0.001f, 0.2f, 1.0f}) {
        colours.push_back({level, level, level});
    }
    // 4000 random colours plus 4 greys, so count is 4004.
    const std::size_t count = colours.size();
    std::vector<double> lightness(count), a(count), b(count);
    // The batched conversion writes into three separate arrays of count entries each, which must
    // be sized beforehand.
    labFromLinearMany(colours.data(), count, lightness.data(), a.data(), b.data());
    for (std::size_t i = 0; i < count; ++i) {
        const Lab one = labFromLinear(colours[i]);
        ASSERT_NEAR(lightness[i], one.lightness, 1e-9);
        ASSERT_NEAR(a[i], one.a, 1e-9);
        ASSERT_NEAR(b[i], one.b, 1e-9);
    }
    std::vector<double> l2(count), a2(count), b2(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Each colour is paired with another picked by a fixed stride modulo count, so partners
        // come from all over the list without a second random stream; for i = 1, 7919 + 13 = 7932
        // and 7932 % 4004 = 3928.
        const std::size_t other = (i * 7919 + 13) % count;
        l2[i] = lightness[other];
        a2[i] = a[other];
        b2[i] = b[other];
        // Every 50th pair (i = 0, 50, 100, ...) is then overwritten in a and b only; l2 keeps the
        // partner's lightness.
        if (i % 50 == 0) {  // the same chroma, the opposite hue
            a2[i] = -a[i];
            b2[i] = -b[i];
        }
    }
    std::vector<double> out(count);
    ciede2000Many({lightness.data(), a.data(), b.data()}, {l2.data(), a2.data(), b2.data()}, count,
                  out.data());
    for (std::size_t i = 0; i < count; ++i) {
        // 1e-8 allows only rounding differences between the two double paths.
        ASSERT_NEAR(out[i], ciede2000({lightness[i], a[i], b[i]}, {l2[i], a2[i], b2[i]}), 1e-8)
            << i;
    }
    // Narrows a column to float so the float batch sees the same Lab values, rounded.
    const auto floats = [](const std::vector<double>& values) {
        return std::vector<float>(values.begin(), values.end());
    };
    const std::vector<float> fl = floats(lightness), fa = floats(a), fb = floats(b);
    const std::vector<float> fl2 = floats(l2), fa2 = floats(a2), fb2 = floats(b2);
    std::vector<float> single(count);
    ciede2000ManyFloat({fl.data(), fa.data(), fb.data()}, {fl2.data(), fa2.data(), fb2.data()},
                       count, single.data());
    // Exactly opposite hues sit on the formula's jump: rounded to float,
    // either side may be taken.
    for (std::size_t i = 0; i < count; ++i) {
        // The skipped indices are exactly the ones negated above.
        if (i % 50 != 0) {
            ASSERT_NEAR(single[i], out[i], 1e-3) << i;
        }
    }
}

// Reference values of the sRGB space (IEC 61966-2-1) in CIELAB under D65,
// as colour calculators give them.
TEST(LabFromLinear, GivesTheKnownValuesOfSrgbColours) {
    struct Case {
        Rgb colour;
        Lab lab;
    };
    const Case cases[] = {
        {{255, 255, 255}, {100.0, 0.0, 0.0}},         {{0, 0, 0}, {0.0, 0.0, 0.0}},
        {{255, 0, 0}, {53.2408, 80.0925, 67.2032}},   {{0, 255, 0}, {87.7347, -86.1827, 83.1793}},
        {{0, 0, 255}, {32.2970, 79.1875, -107.8602}}, {{128, 128, 128}, {53.5850, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        // Each case goes through the sRGB decode and then the Lab conversion, so the known values
        // check both steps; 2e-3 is looser than the four decimals of the reference values.
        const Lab lab = labFromLinear(linearFromSrgb(c.colour));
        EXPECT_NEAR(lab.lightness, c.lab.lightness, 2e-3);
        EXPECT_NEAR(lab.a, c.lab.a, 2e-3);
        EXPECT_NEAR(lab.b, c.lab.b, 2e-3);
    }
    // The scalar overloads must be inverses: decoding then re-encoding 0.5 returns it to within
    // 1e-12.
    EXPECT_NEAR(srgbFromLinear(linearFromSrgb(0.5)), 0.5, 1e-12);
}
