/*
 * Works out each pixel straight from the 6912-byte screen: its bitmap bit, its cell's attribute,
 * then flash and brightness; flashPhasePictures calls this for all of phase 0, then phase 1.
 */
#include "support/flash_picture_model.h"

std::array<std::uint8_t, 3> flashPhasePixel(const std::uint8_t* screen, int phase, int x, int y) {
    // Rows are stored by third of 64 rows, then by line within a character row, then by character
    // row: x 16, y 9 gives 256 + 32 + 2 = 290.
    const int byteOffset = (y / 64) * 2048 + (y % 8) * 256 + ((y % 64) / 8) * 32 + x / 8;
    const int attribute = screen[6144 + (y / 8) * 32 + x / 8];
    const bool flashing = attribute >= 128;
    const bool bright = (attribute / 64) % 2 == 1;
    bool showsInk = (screen[byteOffset] >> (7 - x % 8)) % 2 == 1;
    if (flashing && phase == 1) {
        showsInk = !showsInk;
    }
    // Ink is attribute bits 0 to 2, and paper is bits 3 to 5.
    const int colour = showsInk ? attribute % 8 : (attribute / 8) % 8;
    const std::uint8_t level = bright ? 255 : 127;
    // Colour bits: 1 blue, 2 red, 4 green. Black has no level at all.
    return {static_cast<std::uint8_t>(colour & 2 ? level : 0),
            static_cast<std::uint8_t>(colour & 4 ? level : 0),
            static_cast<std::uint8_t>(colour & 1 ? level : 0)};
}

std::vector<std::array<std::uint8_t, 3>> flashPhasePictures(const std::uint8_t* screen) {
    std::vector<std::array<std::uint8_t, 3>> pixels;
    pixels.reserve(2 * 256 * 192);
    for (int phase = 0; phase < 2; ++phase) {
        for (int y = 0; y < 192; ++y) {
            for (int x = 0; x < 256; ++x) {
                pixels.push_back(flashPhasePixel(screen, phase, x, y));
            }
        }
    }
    return pixels;
}
