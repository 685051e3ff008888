/*
 * Checks where rectangles land on a canvas and on the screen, how the canvas scale follows the
 * screen size, and how a button runs and reports its listeners. Layout tests go through a Screen,
 * which owns a world with one overlay canvas; Element hangs a rectangle under it, and the result
 * is compared with numbers worked out by hand. The button tests share a fixture whose world writes
 * to a trace that can be read back.
 */
#include "engine/ui/Ui.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/diag/Trace.h"
#include "engine/main/Engine.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << label;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << label;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << label;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << label;
}

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Vec3 scale;
    Rect canvasRect; // canvas units, origin bottom-left
    // Turns canvas y over as 1280 - y - height: the top right corner gives 1280 - 1160 - 100 = 20.
    Rect screenRect; // pixels on a 720x1280 screen, origin top-left
};

// The size is added to the span between the anchors. In the bottom bar the anchors span 720, so
// the width is 720 - 100 = 620 and the left edge 360 - 310 = 50. The mirrored case has its pivot
// on the left edge at 360 and a scale of -1, so it reaches left to 260 and still reports a
// positive width.
const LayoutCase layoutCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {1, 1, 1},
     {310, 615, 100, 50},
     {310, 615, 100, 50}},
    {"top right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {200, 100},
     {1, 1, 1},
     {510, 1160, 200, 100},
     {510, 20, 200, 100}},
    {"stretched",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {1, 1, 1},
     {0, 0, 720, 1280},
     {0, 0, 720, 1280}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {1, 1, 1},
     {20, 20, 680, 1240},
     {20, 20, 680, 1240}},
    {"bottom bar",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 30},
     {-100, 80},
     {1, 1, 1},
     {50, 30, 620, 80},
     {50, 1170, 620, 80}},
    {"scaled about a corner pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {100, 100},
     {2, 2, 1},
     {360, 640, 200, 200},
     {360, 440, 200, 200}},
    {"mirrored",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0.5f},
     {0, 0},
     {100, 100},
     {-1, 1, 1},
     {260, 590, 100, 100},
     {260, 590, 100, 100}},
};

struct Screen {
    // Declared first because members are built in this order, and the two references after it
    // point into this world.
    World world;
    SceneObject& canvasObject;
    Canvas& canvas;
    explicit Screen(int width = 720, int height = 1280)
        : world([&] {
              WorldConfig c = EngineConfig();
              c.screenWidth = width;
              c.screenHeight = height;
              return c;
          }()),
          canvasObject(world.CreateObject("Canvas")), canvas(canvasObject.AddComponent<Canvas>()) {
        canvasObject.AddComponent<RectTransform>();
    }
    // Makes a new object at each call, under the given parent or else the canvas. The result
    // refers into the world, so it must not outlive the Screen.
    RectTransform& Element(const LayoutCase& c, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(c.name, parent ? parent : &canvasObject);
        o.localScale = c.scale;
        // Overlay layout ignores the transform's own position.
        o.localPosition = {999, -999, 0};
        auto& rt = o.AddComponent<RectTransform>();
        rt.Set(c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        return rt;
    }
};

TEST(RectTransformLayout, OverlayRectanglesOnTwoScreens) {
    Screen large(720, 1280);
    Screen small(360, 640);
    for (const LayoutCase& c : layoutCases) {
        RectTransform& big = large.Element(c);
        RectTransform& half = small.Element(c);
        ExpectRect(big.CanvasRect(), c.canvasRect, c.name);
        ExpectRect(big.ScreenRect(), c.screenRect, c.name);
        // The smaller screen shows the same canvas at half the pixels.
        ExpectRect(half.CanvasRect(), c.canvasRect, c.name);
        ExpectRect(half.ScreenRect(),
                   {c.screenRect.x / 2, c.screenRect.y / 2, c.screenRect.width / 2, c.screenRect.height / 2},
                   c.name);
    }
}

TEST(RectTransformLayout, ChildrenFollowTheirParentsRectangleAndScale) {
    Screen s;
    LayoutCase panel{"Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 200}, {1, 1, 1}, {},
                     {}};
    LayoutCase corner{"Corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {1, 1, 1}, {}, {}};
    LayoutCase fill{"Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1, 1}, {}, {}};
    // The panel's centre is at (360 + 100, 640), so it covers 360 to 560 by 540 to 740. The corner
    // child hangs from (560, 740) and so starts at (510, 690).
    RectTransform& parent = s.Element(panel);
    RectTransform& child = s.Element(corner, &parent.Object());
    // A plain object between passes its parent's rectangle through.
    SceneObject& plain = s.world.CreateObject("Plain", &parent.Object());
    RectTransform& filled = s.Element(fill, &plain);
    ExpectRect(child.CanvasRect(), {510, 690, 50, 50}, "corner");
    ExpectRect(filled.CanvasRect(), {360, 540, 200, 200}, "fill");

    // Half scale shrinks the panel about its centre to 410..510 by 590..690, and the children with
    // it: the corner is now 25 wide and starts at 510 - 25 = 485.
    parent.Object().localScale = {0.5f, 0.5f, 1};
    ExpectRect(parent.CanvasRect(), {410, 590, 100, 100}, "scaled panel");
    ExpectRect(child.CanvasRect(), {485, 665, 25, 25}, "corner of scaled panel");
    ExpectRect(filled.CanvasRect(), {410, 590, 100, 100}, "fill of scaled panel");
}

TEST(RectTransformLayout, OffsetsMoveTheCornersAndKeepThePivot) {
    Screen s;
    LayoutCase stretched{"Menu", {0, 0}, {1, 1}, {0.5f, 0.5f}, {15, -7}, {-30, 12}, {1, 1, 1}, {}, {}};
    RectTransform& rt = s.Element(stretched);
    // The lower offset is position - size * pivot, here 15 + 15 = 30 and -7 - 6 = -13; the upper
    // one is position + size * (1 - pivot), giving 0 and -1.
    EXPECT_EQ(rt.OffsetMin(), (Vec2{30, -13}));
    EXPECT_EQ(rt.OffsetMax(), (Vec2{0, -1}));
    rt.SetOffsets({0, 0}, {0, 0});
    ExpectRect(rt.CanvasRect(), {0, 0, 720, 1280}, "filled");
    // SetOffsets solves for position and size with the current pivot, so the pivot has to be set
    // first. The insets leave 720 - 10 - 30 = 680 by 1280 - 20 - 40 = 1220.
    rt.pivot = {0, 1};
    rt.SetOffsets({10, 20}, {-30, -40});
    EXPECT_EQ(rt.OffsetMin(), (Vec2{10, 20}));
    EXPECT_EQ(rt.OffsetMax(), (Vec2{-30, -40}));
    ExpectRect(rt.CanvasRect(), {10, 20, 680, 1220}, "inset");
}

// The factor is 2 raised to the blend of log2(width / 720) and log2(height / 1280); match 0 takes
// the width, 1 the height. For 1440x1280 at 0.5 the logs are 1 and 0, giving 2^0.5 = 1.41421,
// where a plain average of the ratios would give 1.5.
TEST(CanvasScaler, BlendsWidthAndHeightInLogSpace) {
    struct Case {
        int width, height;
        float match;
        float factor;
    } cases[] = {
        {720, 1280, 0.5f, 1},     {360, 640, 0.5f, 0.5f},       {1440, 1280, 0, 2},
        {1440, 1280, 1, 1},       {1440, 1280, 0.5f, 1.41421f}, {720, 2560, 0.5f, 1.41421f},
        {1080, 1920, 0.3f, 1.5f},
    };
    for (const Case& c : cases) {
        Screen s(c.width, c.height);
        s.canvas.matchWidthOrHeight = c.match;
        std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(s.canvas.ScaleFactor(), c.factor, 1e-4f) << label;
        EXPECT_NEAR(s.canvas.Size().x, c.width / c.factor, 0.01f) << label;
        EXPECT_NEAR(s.canvas.Size().y, c.height / c.factor, 0.01f) << label;
    }
}

TEST(RectTransformLayout, WorldCanvasElementsSitAtTheirTransformSeenByTheMainCamera) {
    Screen s;
    SceneObject& cameraObject = s.world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.localPosition = {0, 0, -10};
    SceneObject& worldCanvas = s.world.CreateObject("GameCanvas");
    worldCanvas.AddComponent<Canvas>().mode = CanvasMode::World;
    worldCanvas.localPosition = {1, 2, 0};
    worldCanvas.localScale = {10.0f / 1280, 10.0f / 1280, 1};
    SceneObject& balloon = s.world.CreateObject("Balloon", &worldCanvas);
    // Under the canvas scale of 10 / 1280, 128 local units are 1 world unit. The centre is thus at
    // (1 + 1, 2) and the size 1 by 2, so the rectangle starts at (1.5, 1).
    balloon.localPosition = {128, 0, 0};
    auto& rt = balloon.AddComponent<RectTransform>();
    rt.sizeDelta = {128, 256};
    // Anchors play no part under a world canvas.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};

    ExpectRect(rt.CanvasRect(), {1.5f, 1.0f, 1, 2}, "world units");
    EXPECT_EQ(rt.ScreenRect().width, 0) << "no camera yet";
    // The left edge is 1.5 units right of the camera, at pixel 360 + 1.5 * 128 = 552; the top edge
    // is 3 units up, at 640 - 3 * 128 = 256.
    cameraObject.AddComponent<Camera>();
    // 1280 pixels show 10 units: 128 pixels a unit, centred on the camera.
    ExpectRect(rt.ScreenRect(), {552, 256, 128, 256}, "pixels");
}

struct ButtonFixture : ::testing::Test {
    // The order of the members matters: the trace writes into the directory and the world holds a
    // pointer to the trace, so each is built before its user and destroyed after it.
    TempDir dir;
    Trace trace{(dir.path / "trace.jsonl").string()};
    World world{[this] {
        WorldConfig c = EngineConfig();
        c.trace = &trace;
        return c;
    }()};
    SceneObject& canvas = world.CreateObject("Canvas");
    SceneObject& panel = world.CreateObject("Panel", &canvas);
    SceneObject& object = world.CreateObject("Play", &panel);
    Button& button = object.AddComponent<Button>();
};

TEST_F(ButtonFixture, ListenersRunInOrderAndCanBeRemoved) {
    std::vector<int> calls;
    int first = button.AddListener([&] { calls.push_back(1); });
    button.AddListener([&] { calls.push_back(2); });
    button.AddListener([&] { calls.push_back(3); });
    button.Invoke();
    button.RemoveListener(first);
    // Removing an id that was not handed out changes nothing, so the second click adds 2 and 3 to
    // the first click's 1, 2, 3.
    button.RemoveListener(12345);
    button.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 2, 3}));
    button.RemoveAllListeners();
    button.Invoke();
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(ButtonFixture, ListenersChangingTheListDuringAClickAreSafe) {
    std::vector<int> calls;
    // Captured by reference, because the first listener is written before the second one's id
    // exists.
    int second = 0;
    button.AddListener([&] {
        calls.push_back(1);
        button.RemoveListener(second);
        button.AddListener([&] { calls.push_back(4); });
    });
    second = button.AddListener([&] {
        calls.push_back(2);
        // Also clears the listener that the first one has just added, which is why the count ends
        // at 0 and not at 1.
        button.RemoveAllListeners();
    });
    button.Invoke();
    // Everyone present at the click runs; changes count from the next click.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(button.ListenerCount(), 0);
}

TEST_F(ButtonFixture, InvokeWritesTheClickBeforeTheListenersRun) {
    button.AddListener([&] { world.log.Info("clicked"); });
    button.Invoke();
    trace.End(0);
    auto lines = ReadTrace(dir.path / "trace.jsonl");
    // Stops here on too few lines, since the checks after it index the first two.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "click");
    EXPECT_EQ(lines[0]["path"], "Canvas/Panel/Play");
    EXPECT_EQ(lines[1]["kind"], "log");
    EXPECT_EQ(lines[1]["text"], "clicked");
}

TEST_F(ButtonFixture, GroupsAboveDecideInteractable) {
    EXPECT_TRUE(button.IsInteractable());
    auto& group = canvas.AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    group.SetEnabled(false);
    EXPECT_TRUE(button.IsInteractable()) << "a disabled group has no say";
    auto& own = object.AddComponent<CanvasGroup>();
    own.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    own.interactable = true;
    // The button's own group allows clicks again and the canvas group is disabled, so this flag
    // alone does the blocking.
    button.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
}

} // namespace
