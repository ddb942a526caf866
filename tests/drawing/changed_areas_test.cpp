/*
 * Marks pixel rectangles, given as left, top and exclusive right and bottom, on a 100 x 70 picture
 * and checks what take returns: each 16-pixel tile a mark touches, tiles next to each other along
 * a tile row joined into runs, runs of the same left and width in the rows below stacked into one
 * area, all cut at the picture's edge. Taking also clears the marks.
 */
#include "platform/changed_areas.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Areas = std::vector<PictureArea>;

TEST(ChangedAreas, MarkedTilesBecomeRowRunsJoinedDownwards) {
    // At the edge, tile 96, 64 holds only 4 x 6 pixels of the 100 x 70 picture.
    const struct {
        const char* name;
        std::vector<std::array<int, 4>> marks;  // left, top, right, bottom
        Areas expected;
    } cases[] = {
        {"nothing", {}, {}},
        {"one pixel marks its tile", {{{17, 18, 18, 19}}}, {{16, 16, 16, 16}}},
        {"a box over four tiles", {{{15, 15, 17, 17}}}, {{0, 0, 32, 32}}},
        {"tiles at the edge are cut to the picture", {{{100, 70, 101, 71}}}, {{96, 64, 4, 6}}},
        {"two runs of one row",
         {{{0, 0, 1, 1}}, {{64, 0, 65, 1}}},
         {{0, 0, 16, 16}, {64, 0, 16, 16}}},
        {"a column of equal runs is one area",
         {{{16, 0, 40, 1}}, {{16, 20, 40, 21}}, {{16, 33, 40, 34}}},
         {{16, 0, 32, 48}}},
        {"runs of other widths stay apart",
         {{{16, 0, 40, 1}}, {{16, 20, 60, 21}}},
         {{16, 0, 32, 16}, {16, 16, 48, 16}}},
        {"everything", {{{0, 0, 100, 70}}}, {{0, 0, 100, 70}}},
    };
    for (const auto& c : cases) {
        ChangedAreas changes(100, 70);
        for (const auto& m : c.marks) {
            changes.mark(m[0], m[1], m[2], m[3]);
        }
        EXPECT_EQ(changes.take(), c.expected) << c.name;
        EXPECT_EQ(changes.take(), Areas{}) << c.name << ": taken twice";
    }
}

}  // namespace
