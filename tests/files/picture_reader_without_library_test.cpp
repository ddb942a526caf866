// In a program of its own: libvips is loaded once a process, on the first
// picture read, and here it must not be found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "files/picture_reader.h"

TEST(PictureReaderWithoutLibvips, RefusesEveryPictureWithTheReason) {
    ASSERT_EQ(setenv("SCRFIX_LIBVIPS", "libscrfix-none.so.0", 1), 0);
    const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ScaledPicture picture = readScaledPicture(png, sizeof png, Geometry::Fit);
        EXPECT_EQ(picture.problem.rfind("libvips cannot be loaded: ", 0), 0u) << picture.problem;
        EXPECT_NE(picture.problem.find("libscrfix-none.so.0"), std::string::npos);
        EXPECT_TRUE(picture.pixels.empty());
    }
}
