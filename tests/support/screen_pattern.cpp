/*
 * Fills the screen from a linear congruential generator, keeping bits 16 to 23 of each state.
 */
#include "support/screen_pattern.h"

PatternScreen screenPattern(std::uint32_t seed) {
    PatternScreen screen{};
    std::uint32_t state = seed;
    for (std::uint8_t& byte : screen) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return screen;
}
