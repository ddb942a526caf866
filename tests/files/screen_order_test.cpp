#include "files/screen_order.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>

#include "support/screen_pattern.h"

namespace {

TEST(ScreenOrder, RcsTakesEachThirdColumnByColumnThenRowThenLine) {
    // Place in the RCS order, and the screen offset found there, worked out
    // by hand from the definition: third s, column c, row r, line l.
    const struct {
        int place;
        int offset;
    } cases[] = {
        {0, 0},                   // s 0, c 0, r 0, l 0
        {1, 256},                 // the next pixel line of the same cell
        {7, 1792},                // its last line
        {8, 32},                  // the cell below: row 1
        {63, 1792 + 224},         // row 7, line 7
        {64, 1},                  // column 1
        {2047, 1792 + 224 + 31},  // column 31, row 7, line 7
        {2048, 2048},             // the middle third
        {4096 + 64 * 5 + 8 * 3 + 2, 4096 + 256 * 2 + 32 * 3 + 5},  // s 2, c 5, r 3, l 2
        {6143, 6143},  // the last bitmap byte stays last
        {6144, 6144},  // the attributes follow unchanged
        {6911, 6911},
    };
    const ScreenOrderMap& positions = orderPositions(ScreenOrder::Rcs);
    for (const auto& c : cases) {
        EXPECT_EQ(positions[static_cast<std::size_t>(c.offset)], c.place) << "offset " << c.offset;
    }
    const std::set<int> places(positions.begin(), positions.end());
    EXPECT_EQ(places.size(), static_cast<std::size_t>(ScreenSize));
}

TEST(ScreenOrder, BytesComeBackAsTheScreenInBothOrders) {
    const PatternScreen pattern = screenPattern(3);
    Screen screen{};
    std::copy(pattern.begin(), pattern.end(), screen.begin());
    const std::vector<std::uint8_t> linear = bytesInOrder(screen, ScreenOrder::Linear);
    EXPECT_TRUE(std::equal(linear.begin(), linear.end(), screen.begin()));
    for (const ScreenOrder order : {ScreenOrder::Linear, ScreenOrder::Rcs}) {
        EXPECT_EQ(screenFromOrder(bytesInOrder(screen, order), order), screen);
    }
    const std::vector<std::uint8_t> rcs = bytesInOrder(screen, ScreenOrder::Rcs);
    EXPECT_EQ(rcs[1], screen[256]);
    EXPECT_EQ(rcs[64], screen[1]);
}

}  // namespace
