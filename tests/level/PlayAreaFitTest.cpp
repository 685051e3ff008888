/*
 * Checks that the level's layout fits a range of screen shapes, including windows resized while
 * the level runs. SetUp starts the whole app at the size of the case, stops the spawning and
 * applies the resize if there is one. Each test then compares screen rectangles in pixels, with y
 * growing downwards, against the current screen size or against each other. Most checks print the
 * rectangles, so a failure can be understood from its message alone.
 */
#include "engine/core/Camera.h"
#include "engine/ui/Ui.h"
#include "level/LevelManager.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One screen to test. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct ScreenCase {
    const char* name;
    int width, height;
    // A window resized to this after the level has started; 0 keeps the first size.
    int resizedWidth = 0, resizedHeight = 0;
};

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one spanning
// 0 to 10 and one starting at 10 give 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class PlayAreaOnScreen : public testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        const ScreenCase& c = GetParam();
        // The size has to be in the config before the world is built, because the first layout is
        // made from it.
        WorldConfig config = TestConfig();
        config.screenWidth = c.width;
        config.screenHeight = c.height;
        app.emplace(config);
        World& world = app->world;
        StartApp(world, "Level");
        app->Run(2);
        // Without this, the level's own balloons could appear among those the test makes.
        LevelManager::Instance(world)->StopRoutines("SpawnBaloon");
        // The resize comes after the level has run, so it tests that an existing layout adapts;
        // one frame is given for that.
        if (c.resizedWidth > 0) {
            world.SetScreenSize(c.resizedWidth, c.resizedHeight);
            app->Run(1);
        }
    }
    // Empty until SetUp fills it, so nothing may use it earlier.
    std::optional<TestWorld> app;
};

// Each balloon a spawn can make, at either end of the range, is wholly inside the screen's width
// as it rises, and is born below the screen's bottom edge.
TEST_P(PlayAreaOnScreen, EverySpawnPositionIsWhollyOnScreen) {
    World& world = app->world;
    LevelManager& level = *LevelManager::Instance(world);
    // Asked from the world and not taken from the case, so a resized window is measured by its new
    // size.
    const float width = static_cast<float>(world.ScreenWidth());
    const float height = static_cast<float>(world.ScreenHeight());
    for (float x : {-3.0f, 0.0f, 3.0f}) {
        SceneObject& b = world.Instantiate(level.baloonPrefab, {x, -6, 90}, level.baloonPrefab.rotation);
        b.SetParent(level.baloonsHolder.Get(), true);
        // Set after the change of parent, so that whatever that does to the scale is overridden
        // and the body is measured at scale 1 under the holder.
        b.localScale = {1, 1, 1};
        // No frame runs between creation and this reading, so it is the rectangle at birth. It
        // covers the body, child 0, not the other children.
        const Rect born = b.GetChild(0)->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(born.x, 0) << "x " << x << " " << Describe(born);
        EXPECT_LE(born.x + born.width, width) << "x " << x << " " << Describe(born);
        // With y growing downwards, a top edge at or past the screen height means that the balloon
        // is entirely below the screen.
        EXPECT_GE(born.y, height) << "born in sight: x " << x << " " << Describe(born);
        world.Destroy(b);
    }
    // The sky may reach past the screen but must touch or cross all four edges.
    const Rect sky = world.Find("GamePanel/Background")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(sky.x <= 0 && sky.y <= 0 && sky.x + sky.width >= width && sky.y + sky.height >= height)
        << "the sky leaves the screen's corners bare: " << Describe(sky);
}

TEST_P(PlayAreaOnScreen, HudElementsStayOnScreenAndApart) {
    World& world = app->world;
    const std::vector<std::string> paths = {"Canvas/HUD/TopBar/PauseButtonHolder/PauseButton",
                                            "Canvas/HUD/TopBar/TimerHolder",
                                            "Canvas/HUD/TopBar/PointsHolder"};
    std::vector<Rect> rects;
    for (const std::string& path : paths) {
        SceneObject* object = world.Find(path);
        // Stops the test before a null object is used, and keeps rects in step with paths for the
        // messages below.
        ASSERT_NE(object, nullptr) << path;
        const Rect r = object->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(r.x, 0) << path << " " << Describe(r);
        EXPECT_GE(r.y, 0) << path << " " << Describe(r);
        EXPECT_LE(r.x + r.width, static_cast<float>(world.ScreenWidth())) << path << " " << Describe(r);
        EXPECT_LE(r.y + r.height, static_cast<float>(world.ScreenHeight())) << path << " " << Describe(r);
        rects.push_back(r);
    }
    // Visits each pair once: 0 with 1, 0 with 2, then 1 with 2.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlap(rects[i], rects[j]))
                << paths[i] << " " << Describe(rects[i]) << " and " << paths[j] << " " << Describe(rects[j]);
}

// The popup's paper, in the 600 x 700 units of its sprite: inside the frame, with round corners.
bool OnPaper(const Rect& panel, Vec2 p) {
    // Turns screen pixels into sprite units. On a panel 300 pixels wide, a point 150 pixels from
    // its left gives 150 * 600 / 300 = 300, the middle.
    const float u = (p.x - panel.x) * 600 / panel.width, v = (p.y - panel.y) * 700 / panel.height;
    const float left = 22, right = 578, top = 22, bottom = 666, radius = 38;
    if (u < left || u > right || v < top || v > bottom)
        return false;
    // Takes the nearest point of the rectangle shrunk by the radius and asks whether p is within
    // one radius of it. At (22, 300) that point is (60, 300), 38 away, so it is on the paper. At
    // (22, 22) it is (60, 60), and 38² + 38² = 2888 exceeds 1444, so the bare corner is off.
    const float cu = std::clamp(u, left + radius, right - radius),
                cv = std::clamp(v, top + radius, bottom - radius);
    return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= radius * radius;
}

TEST_P(PlayAreaOnScreen, WatchVideoOfferSitsOnTheGameOverPaperClearOfItsButtons) {
    World& world = app->world;
    const Rect panel = world.Find("Canvas/PopUpGameOver/Panel")->GetComponent<RectTransform>()->ScreenRect();
    const Rect offer =
        world.Find("Canvas/PopUpGameOver/Panel/WatchVideoPanel")->GetComponent<RectTransform>()->ScreenRect();
    // Four corners are enough: the paper's shape is convex, so a rectangle whose corners lie on it
    // lies on it entirely.
    for (Vec2 corner :
         {Vec2{offer.x, offer.y}, Vec2{offer.x + offer.width, offer.y}, Vec2{offer.x, offer.y + offer.height},
          Vec2{offer.x + offer.width, offer.y + offer.height}})
        EXPECT_TRUE(OnPaper(panel, corner))
            << "offer " << Describe(offer) << " leaves the paper of " << Describe(panel);
    for (const char* button : {"RestartButton", "HomeButton"}) {
        const Rect r = world.Find(std::string("Canvas/PopUpGameOver/Panel/") + button)
                           ->GetComponent<RectTransform>()
                           ->ScreenRect();
        EXPECT_FALSE(Overlap(offer, r))
            << button << " " << Describe(r) << " under the offer " << Describe(offer);
    }
}

// The shapes run from 3:4 to very tall phones. The last two start at 720 x 1280 and are resized,
// one to a narrower and taller window, the other to landscape.
INSTANTIATE_TEST_SUITE_P(
    PlayArea, PlayAreaOnScreen,
    testing::Values(ScreenCase{"Tablet3by4", 1536, 2048}, ScreenCase{"Tablet10by16", 800, 1280},
                    ScreenCase{"Phone9by16", 720, 1280}, ScreenCase{"Phone9by19", 1080, 2280},
                    ScreenCase{"Phone9by20", 720, 1600}, ScreenCase{"Phone9by21", 1080, 2520},
                    ScreenCase{"SmallWindow", 360, 640},
                    ScreenCase{"WindowResizedNarrow", 720, 1280, 600, 1400},
                    ScreenCase{"WindowResizedWide", 720, 1280, 1280, 720}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
