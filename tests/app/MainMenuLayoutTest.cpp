/*
 * Lays out the main menu at five screen sizes and checks that six of its buttons lie inside the
 * screen and apart from one another. Each case starts the app in "MainScene", runs 60 frames and
 * then collects the buttons' screen rectangles, first testing each against the screen and then
 * each pair against one another.
 */
#include "content/AppScenes.h"
#include "content/PersistentObjects.h"
#include "platform/ui/Ui.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct MenuScreen {
    const char* name;
    int width, height;
};

class MainMenuOnScreen : public testing::TestWithParam<MenuScreen> {};

// Every button of the main menu is wholly on screen and clear of the others, from a 9:21 phone
// to a 3:4 tablet and a square window.
TEST_P(MainMenuOnScreen, ButtonsStayOnScreenAndApart) {
    const MenuScreen& c = GetParam();
    WorldConfig config = TestConfig();
    config.screenWidth = c.width;
    config.screenHeight = c.height;
    TestWorld app(config);
    World& world = app.world;
    StartApp(world, "MainScene");
    app.Run(60);
    // Only the buttons listed here are checked, so a new one has to be added by hand. The index of
    // a path is also the index of its rectangle in rects, which the overlap message relies on.
    const std::vector<std::string> paths = {"MainMenu/PlayButton",
                                            "MainMenu/MoreGames",
                                            "MainMenu/BottomBar/SoundButton",
                                            "MainMenu/BottomBar/RateButton",
                                            "MainMenu/BottomBar/LeaderboardButton",
                                            "MainMenu/BottomBar/PrivacyPolicyButton"};
    std::vector<Rect> rects;
    for (const std::string& path : paths) {
        SceneObject* object = world.Find("Canvas/" + path);
        // Stops the test before the null pointer is used, and before rects could fall out of step
        // with paths.
        ASSERT_NE(object, nullptr) << path;
        const Rect r = object->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(c.width) &&
                    r.y + r.height <= static_cast<float>(c.height))
            << path << " leaves the screen";
        rects.push_back(r);
    }
    // Starting j after i compares each pair once and no button with itself, which makes 15 pairs
    // for six buttons.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Rect &a = rects[i], &b = rects[j];
            // The comparisons are strict, so buttons that merely touch pass: one that ends at x =
            // 100 does not overlap one that begins at x = 100.
            EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                         b.y < a.y + a.height)
                << paths[i] << " overlaps " << paths[j];
        }
}

INSTANTIATE_TEST_SUITE_P(MainMenu, MainMenuOnScreen,
                         testing::Values(MenuScreen{"Phone9by16", 720, 1280},
                                         MenuScreen{"Phone9by21", 1080, 2520},
                                         MenuScreen{"Tablet3by4", 1536, 2048}, MenuScreen{"Square", 700, 700},
                                         MenuScreen{"Landscape", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
