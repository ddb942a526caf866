// Where the program's window appears: where it asks to be (outer corner at
// 381, 118, client area 1073 x 510) when that fits the screen, else moved,
// never resized, so that all of it is visible. The screens are faked with the
// offscreen platform's configuration, whose windows have a 2-pixel frame on
// every side: the frame is 1077 x 514.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/qt_access.h"
#include "platform/services.h"
#include "platform/window.h"
#include "services_fixture.h"
#include "support/scratch_folder.h"

namespace {

struct PlacementCase {
    const char* name;
    std::vector<QRect> screens;  // the first is the primary screen
    QPoint frameCorner;          // where the frame's outer corner must be
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

// The offscreen platform's configuration for a set of screens.
std::string offscreenConfiguration(const std::vector<QRect>& screens) {
    std::string json = R"({"windowFrameMargins": true, "screens": [)";
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const QRect& s = screens[i];
        json += (i == 0 ? "" : ", ") + std::string(R"({"name": "screen)") + std::to_string(i) +
                R"(", "x": )" + std::to_string(s.x()) + R"(, "y": )" + std::to_string(s.y()) +
                R"(, "width": )" + std::to_string(s.width()) + R"(, "height": )" +
                std::to_string(s.height()) + "}";
    }
    return json + "]}";
}

class WindowPlacement : public ::testing::TestWithParam<PlacementCase>, protected ScratchFolder {
  protected:
    WindowPlacement() : ScratchFolder("placement") {}

    void SetUp() override {
        if (const char* platform = ::getenv("QT_QPA_PLATFORM")) {
            savedPlatform_ = platform;
        }
        const std::string configuration = path("screens.json");
        std::ofstream(configuration) << offscreenConfiguration(GetParam().screens);
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configuration).c_str(), 1);
        ASSERT_TRUE(initServices());
    }

    void TearDown() override {
        shutdownServices();
        if (savedPlatform_) {
            ::setenv("QT_QPA_PLATFORM", savedPlatform_->c_str(), 1);
        } else {
            ::unsetenv("QT_QPA_PLATFORM");
        }
    }

  private:
    std::optional<std::string> savedPlatform_;
};

TEST_P(WindowPlacement, TheWholeWindowIsOnTheScreenItAppearsOnAndKeepsItsSize) {
    ASSERT_NE(openWindow(0, 381, 118, 1073, 510, "placed", ProgramWindowFlags), 0);
    const QMainWindow* window = windowWidget(0);
    EXPECT_EQ(window->size(), QSize(1073, 510));
    EXPECT_EQ(window->frameGeometry(), QRect(GetParam().frameCorner, QSize(1077, 514)));
}

const PlacementCase placementCases[] = {
    {"FitsAndStaysWhereAsked", {{0, 0, 1600, 900}}, {381, 118}},
    {"TooFarRightMovesLeft", {{0, 0, 1280, 720}}, {1280 - 1077, 118}},
    {"TooFarDownMovesUp", {{0, 0, 1600, 600}}, {381, 600 - 514}},
    {"LargerThanTheScreenKeepsItsCornerOnIt", {{0, 0, 1024, 480}}, {0, 0}},
    // The corner asked for lies on the left screen: the window stays on it
    // instead of reaching over to the right one.
    {"StaysOnTheScreenOfTheCornerAskedFor",
     {{0, 0, 1280, 720}, {1280, 0, 1920, 1080}},
     {1280 - 1077, 118}},
    {"OnNoScreenGoesToThePrimaryOne", {{1000, 500, 1280, 720}}, {1000, 500}},
};

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlacement, ::testing::ValuesIn(placementCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
