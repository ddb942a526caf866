/*
 * Maps each screen byte offset to its position in a file order, and moves bytes between the two.
 * orderPositions builds both maps on its first call and shares them. bytesInOrder scatters screen
 * bytes to their positions, and screenFromOrder gathers them back, so each undoes the other.
 */
#include "files/screen_order.h"

#include <cstddef>

namespace {

ScreenOrderMap makeRcsPositions() {
    ScreenOrderMap positions{};
    int next = 0;
    for (int third = 0; third < 3; ++third) {
        for (int column = 0; column < 32; ++column) {
            for (int row = 0; row < 8; ++row) {
                for (int line = 0; line < 8; ++line) {
                    const int offset = 2048 * third + 256 * line + 32 * row + column;
                    positions[static_cast<std::size_t>(offset)] = static_cast<std::int16_t>(next++);
                }
            }
        }
    }
    // Attribute bytes keep their offsets in this order.
    for (int offset = AttributeStart; offset < ScreenSize; ++offset) {
        positions[static_cast<std::size_t>(offset)] = static_cast<std::int16_t>(offset);
    }
    return positions;
}

ScreenOrderMap makeLinearPositions() {
    ScreenOrderMap positions{};
    for (int offset = 0; offset < ScreenSize; ++offset) {
        positions[static_cast<std::size_t>(offset)] = static_cast<std::int16_t>(offset);
    }
    return positions;
}

}  // namespace

// Both maps are built on the first call, whichever order is asked for; static locals are
// initialised once, even across threads.
const ScreenOrderMap& orderPositions(ScreenOrder order) {
    static const ScreenOrderMap linear = makeLinearPositions();
    static const ScreenOrderMap rcs = makeRcsPositions();
    return order == ScreenOrder::Rcs ? rcs : linear;
}

std::vector<std::uint8_t> bytesInOrder(const Screen& screen, ScreenOrder order) {
    const ScreenOrderMap& positions = orderPositions(order);
    std::vector<std::uint8_t> bytes(ScreenSize);
    for (std::size_t offset = 0; offset < screen.size(); ++offset) {
        bytes[static_cast<std::size_t>(positions[offset])] = screen[offset];
    }
    return bytes;
}

// bytes must hold at least ScreenSize bytes, laid out in the given order.
Screen screenFromOrder(std::span<const std::uint8_t> bytes, ScreenOrder order) {
    const ScreenOrderMap& positions = orderPositions(order);
    Screen screen{};
    for (std::size_t offset = 0; offset < screen.size(); ++offset) {
        screen[offset] = bytes[static_cast<std::size_t>(positions[offset])];
    }
    return screen;
}
