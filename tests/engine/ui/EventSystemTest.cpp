/*
 * Feeds made-up touches to a World frame by frame and checks which button ends up selected and
 * which clicks are recorded. The fixture places graphics in screen pixels, and each button it
 * makes adds its name to one shared list of clicks, which the tests compare. Presses and releases
 * normally come in separate frames, so a test can move, disable, cover or destroy a button in
 * between. Later tests stack canvases to see which graphic wins a touch.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/ui/Ui.h"
#include "scenes/SceneBuilding.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An overlay canvas on a 720x1280 screen (one pixel a canvas unit) with buttons placed by hand.
struct Touches : ::testing::Test {
    World world{EngineConfig()};
    // This initializer calls MakeCanvas, which uses world, so world has to be declared first. The
    // clicks list is not yet constructed at this point, so MakeCanvas must not touch it.
    SceneObject& canvas = MakeCanvas("Canvas", CanvasMode::Overlay, 0);
    std::vector<std::string> clicks;

    SceneObject& MakeCanvas(const char* name, CanvasMode mode, int order) {
        SceneObject& o = world.CreateObject(name);
        auto& c = o.AddComponent<Canvas>();
        c.mode = mode;
        c.sortingOrder = order;
        o.AddComponent<RectTransform>();
        return o;
    }
    // A graphic centred at a screen point of the overlay canvas (y down), size in pixels.
    SceneObject& Panel(const char* name, SceneObject& parent, Vec2 screen, Vec2 size) {
        SceneObject& o = world.CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        // Anchored to the parent's lower left corner, where y counts up, while screen y counts
        // down. Screen point {360, 200} therefore becomes {360, 1080}.
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = {screen.x, 1280 - screen.y};
        rt.sizeDelta = size;
        o.AddComponent<Image>();
        return o;
    }
    Button& MakeButton(const char* name, SceneObject& parent, Vec2 screen, Vec2 size = {200, 100}) {
        SceneObject& o = Panel(name, parent, screen, size);
        auto& b = o.AddComponent<Button>();
        // The listener keeps the name pointer and copies the text only when clicked, so the name
        // must outlive the button. The string literals passed here do.
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Touches are given for one step only. They are cleared afterwards, so a finger that the next
    // frame doesn't list is absent rather than repeated.
    void Frame(std::vector<Touch> touches) {
        world.input.EditTouches() = std::move(touches);
        world.Step(1.0f / 60);
        world.input.EditTouches().clear();
    }
    void Tap(Vec2 at, int finger = 0) {
        Frame({{finger, TouchPhase::Began, at}});
        Frame({{finger, TouchPhase::Ended, at}});
    }
};

TEST_F(Touches, ATouchOnAButtonSelectsItAndClicksOnRelease) {
    Button& play = MakeButton("Play", canvas, {360, 640});
    // The button covers x 260 to 460 and y 590 to 690, so the press here and the release at {420,
    // 680} are both inside it. Movement within the button doesn't spoil the click.
    Frame({{0, TouchPhase::Began, {300, 610}}});
    EXPECT_EQ(world.Ui().CurrentSelected(), &play.Object()) << "finger handlers see the selection this frame";
    EXPECT_TRUE(clicks.empty());
    Frame({{0, TouchPhase::Stationary, {300, 610}}});
    Frame({{0, TouchPhase::Ended, {420, 680}}});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(world.Ui().CurrentSelected(), &play.Object()) << "the selection stays after the click";
    Frame({});
    EXPECT_EQ(world.Ui().CurrentSelected(), &play.Object());
}

TEST_F(Touches, ATouchBeginningOverNoButtonClearsTheSelection) {
    MakeButton("Play", canvas, {360, 640});
    // This graphic covers the screen from y 0 to 400, so the tap at {360, 100} hits it, while {10,
    // 1270} hits nothing at all.
    Panel("Background", canvas, {360, 200}, {720, 400});
    Tap({360, 640});
    ASSERT_NE(world.Ui().CurrentSelected(), nullptr);
    Tap({10, 1270});
    EXPECT_EQ(world.Ui().CurrentSelected(), nullptr) << "empty space";
    Tap({360, 640});
    Tap({360, 100});
    EXPECT_EQ(world.Ui().CurrentSelected(), nullptr) << "a graphic that is no button";
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Touches, AReleaseAwayFromTheButtonOrACancelClicksNothing) {
    MakeButton("Play", canvas, {360, 640});
    MakeButton("Other", canvas, {360, 200});
    Frame({{0, TouchPhase::Began, {360, 640}}});
    Frame({{0, TouchPhase::Ended, {360, 200}}});
    Frame({{0, TouchPhase::Began, {360, 640}}});
    Frame({{0, TouchPhase::Cancelled, {360, 640}}});
    // The cancel has already ended the press, so a release of the same finger without a new press
    // must find nothing to click.
    Frame({{0, TouchPhase::Ended, {360, 640}}});
    EXPECT_TRUE(clicks.empty());
}

// A popup sliding in moves its button between a tap's press and its release: the tap was aimed
// at the button where it was drawn, and a finger that stays there still clicks it. A finger that
// slides away, or lets go over another button, does not.
TEST_F(Touches, AButtonMovingFromUnderAStillFingerIsClickedThere) {
    struct Case {
        const char* name;
        Vec2 release;
        bool otherButtonThere;
        std::vector<std::string> clicks;
    } cases[] = {
        {"finger kept still", {360, 700}, false, {"Collect"}},
        {"finger slid off", {360, 900}, false, {}},
        {"another button now there", {360, 700}, true, {"Other"}},
    };
    for (const Case& c : cases) {
        SceneObject& holder = world.CreateObject(c.name, &canvas);
        Button& collect = MakeButton("Collect", holder, {360, 700});
        // The second button shares the place but is inactive during the press, so the finger takes
        // Collect. It is switched on only before the release.
        if (c.otherButtonThere)
            MakeButton("Other", holder, {360, 700}).Object().SetActive(false);
        clicks.clear();
        Frame({{0, TouchPhase::Began, {360, 700}}});
        // Anchored y counts up, so the button's centre goes from screen y 700 to 613 and its lower
        // edge to 663. The finger at 700 is then no longer over it.
        collect.Object().GetComponent<RectTransform>()->anchoredPosition.y += 87;
        if (c.otherButtonThere)
            holder.GetChild(1)->SetActive(true);
        Frame({{0, TouchPhase::Ended, c.release}});
        // A fresh press is aimed at what is there now. It misses the moved Collect, which
        // therefore stays at one click at most, and it accounts for the single "Other" in the last
        // case, where the first release clicked nothing.
        Frame({{0, TouchPhase::Began, c.release}});
        Frame({{0, TouchPhase::Ended, c.release}});
        EXPECT_EQ(clicks, c.clicks) << c.name;
        world.Destroy(holder);
        Frame({});
    }
}

TEST_F(Touches, EachFingerClicksTheButtonItPressed) {
    MakeButton("Left", canvas, {180, 640});
    MakeButton("Right", canvas, {540, 640});
    // The ids 3 and 7 differ from the positions in the list, so a press has to be remembered by
    // finger id rather than by index.
    Frame({{3, TouchPhase::Began, {180, 640}}, {7, TouchPhase::Began, {540, 640}}});
    Frame({{3, TouchPhase::Stationary, {180, 640}}, {7, TouchPhase::Ended, {540, 640}}});
    Frame({{3, TouchPhase::Ended, {540, 640}}});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right"})) << "finger 3 let go over the other button";
}

// Ten fingers in one frame find the graphics' places once; a click among them may move a button,
// and the fingers after it find it where it went.
TEST_F(Touches, AFingerAfterAClickInTheSameFrameFindsWhatTheClickMoved) {
    Button& open = MakeButton("Open", canvas, {180, 300});
    Button& popup = MakeButton("Popup", canvas, {540, 1000});
    open.AddListener([&popup] {
        popup.Object().GetComponent<RectTransform>()->anchoredPosition = {360, 1280 - 640};
    });
    Frame({{1, TouchPhase::Began, {180, 300}}});
    // Touches are handled in list order. Finger 2 presses Popup at its old place, finger 1's
    // release clicks Open and so moves Popup to {360, 640}, and finger 3 then presses it there.
    // Places worked out before the click must not be used for finger 3.
    Frame({{2, TouchPhase::Began, {540, 1000}},
           {1, TouchPhase::Ended, {180, 300}},
           {3, TouchPhase::Began, {360, 640}}});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Open"}));
    // Finger 2 is no longer over Popup but has not moved since its press, so its release still
    // counts, as does finger 3's.
    Frame({{2, TouchPhase::Ended, {540, 1000}}, {3, TouchPhase::Ended, {360, 640}}});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Open", "Popup", "Popup"}))
        << "finger 2 pressed the popup where it was, finger 3 where the click put it";
}

TEST_F(Touches, AnUnavailableButtonTakesNothing) {
    // Each entry makes the button unavailable in a single way. They are plain function pointers,
    // so the lambdas can't capture anything and reach the group's object through the button's
    // parent.
    struct Case {
        const char* name;
        void (*spoil)(Button&);
    } cases[] = {
        {"inactive", [](Button& b) { b.Object().SetActive(false); }},
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"in a group that is not interactable",
         [](Button& b) { b.Object().Parent()->AddComponent<CanvasGroup>().interactable = false; }},
        {"its graphic disabled", [](Button& b) { b.Object().GetComponent<Image>()->SetEnabled(false); }},
        {"its graphic no raycast target",
         [](Button& b) { b.Object().GetComponent<Image>()->raycastTarget = false; }},
    };
    for (const Case& c : cases) {
        // A holder for each case keeps the added CanvasGroup off the shared canvas, where it would
        // affect the cases after it.
        SceneObject& holder = world.CreateObject(c.name, &canvas);
        Button& b = MakeButton(c.name, holder, {360, 640});
        c.spoil(b);
        // Something is selected beforehand, so the null afterwards proves that the tap cleared the
        // selection and not that it was empty all along.
        world.Ui().SetSelected(&canvas);
        Tap({360, 640});
        EXPECT_EQ(world.Ui().CurrentSelected(), nullptr) << c.name;
        world.Destroy(holder);
        Frame({});
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Touches, AButtonThatTurnsUnavailableWhilePressedIsNotClicked) {
    Button& play = MakeButton("Play", canvas, {360, 640});
    Frame({{0, TouchPhase::Began, {360, 640}}});
    // Availability is checked again on release: the press was valid both times, first with
    // interactable turned off afterwards and then with the object deactivated.
    play.interactable = false;
    Frame({{0, TouchPhase::Ended, {360, 640}}});
    play.interactable = true;
    Frame({{0, TouchPhase::Began, {360, 640}}});
    play.Object().SetActive(false);
    Frame({{0, TouchPhase::Ended, {360, 640}}});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Touches, AGroupThatBlocksNoRaycastsLetsTouchesThrough) {
    MakeButton("Play", canvas, {360, 640});
    // Created after Play under the same canvas and as large as the screen, so it lies on top and
    // takes the touch although it is no button.
    SceneObject& overlay = Panel("Overlay", canvas, {360, 640}, {720, 1280});
    Tap({360, 640});
    EXPECT_TRUE(clicks.empty()) << "the overlay on top takes the touch";
    EXPECT_EQ(world.Ui().GraphicAt({360, 640}), overlay.GetComponent<Image>());
    auto& group = overlay.AddComponent<CanvasGroup>();
    // The group sits on the overlay itself, which still exists and is drawn over Play but no
    // longer stops touches. GraphicAt has to agree with what a tap does.
    group.blocksRaycasts = false;
    Tap({360, 640});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(world.Ui().GraphicAt({360, 640}), canvas.Find("Play")->GetComponent<Image>());
}

TEST_F(Touches, TheTopmostGraphicTakesTheTouch) {
    MakeButton("Under", canvas, {360, 640});
    MakeButton("Over", canvas, {360, 640});
    Tap({360, 640});
    EXPECT_EQ(clicks.back(), "Over") << "later in the hierarchy";

    SceneObject& popups = MakeCanvas("Popups", CanvasMode::Overlay, 5);
    MakeButton("Popup", popups, {360, 640});
    // Made after the popup canvas but sorted below it.
    SceneObject& hud = MakeCanvas("Hud", CanvasMode::Overlay, 1);
    MakeButton("Hud", hud, {360, 640});
    Tap({360, 640});
    EXPECT_EQ(clicks.back(), "Popup") << "higher sorting order";

    auto& camera = *AddMainCamera(world).GetComponent<Camera>();
    SceneObject& game = MakeCanvas("Game", CanvasMode::World, 100);
    // This scale makes 1280 canvas units 10 world units high. The checks below treat a canvas unit
    // as one pixel through the main camera, so the 300-unit target reaches 150 pixels from the
    // centre.
    game.localScale = {10.0f / 1280, 10.0f / 1280, 1};
    SceneObject& target = world.CreateObject("Target", &game);
    target.AddComponent<RectTransform>().sizeDelta = {300, 300};
    target.AddComponent<Image>();
    target.AddComponent<Button>().AddListener([this] { clicks.push_back("Target"); });
    Tap({360, 640});
    EXPECT_EQ(clicks.back(), "Popup") << "overlay canvases above world canvases";
    // The overlay canvases have to go first, since they would win over the world canvas even with
    // its sorting order of 100.
    popups.SetActive(false);
    hud.SetActive(false);
    canvas.SetActive(false);
    // 140 pixels from the centre both ways is just inside the target's half size of 150. The check
    // at 160 further down is just outside.
    Tap({360 + 140, 640 - 140});
    EXPECT_EQ(clicks.back(), "Target") << "a world canvas through the main camera";
    camera.SetEnabled(false);
    EXPECT_EQ(world.Ui().GraphicAt({0, 0}), nullptr) << "no camera shows the world canvas";
    camera.SetEnabled(true);
    EXPECT_EQ(world.Ui().GraphicAt({360 + 160, 640}), nullptr);
}

// Touches are tested against the graphics that are raycast targets now, kept as they change.
TEST_F(Touches, TheTargetsFollowChangesMadeAfterTheyAppear) {
    Button& play = MakeButton("Play", canvas, {360, 640});
    Image& image = *play.Object().GetComponent<Image>();
    image.raycastTarget = false;
    Tap({360, 640});
    image.raycastTarget = true;
    Tap({360, 640});
    // Two taps but one click: the first came while the image was no raycast target.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"})) << "a graphic made a target again";

    image.SetEnabled(false);
    image.SetEnabled(true);
    // Here the button component is disabled while its image still takes touches. That tap adds
    // nothing, and the one after enabling brings the total to 2.
    play.SetEnabled(false);
    Tap({360, 640});
    play.SetEnabled(true);
    Tap({360, 640});
    EXPECT_EQ(clicks.size(), 2u) << "disabled and enabled again";

    // Moved under a canvas sorted higher, it goes over a button it was under.
    SceneObject& top = MakeCanvas("Top", CanvasMode::Overlay, 3);
    SceneObject& low = MakeCanvas("Low", CanvasMode::Overlay, 2);
    MakeButton("Low", low, {360, 640});
    Tap({360, 640});
    EXPECT_EQ(clicks.back(), "Low");
    play.Object().SetParent(&top, false);
    Tap({360, 640});
    EXPECT_EQ(clicks.back(), "Play") << "its new canvas";

    // A canvas added above a graphic becomes its canvas.
    SceneObject& holder = world.CreateObject("Holder", &low);
    MakeButton("Inner", holder, {360, 640});
    // The canvas arrives after the button below it was made, so the button's canvas must be looked
    // up anew. Its order of 9 puts Inner above Play, now in Top at 3, although the outer canvas
    // Low has only 2.
    holder.AddComponent<Canvas>().sortingOrder = 9;
    Tap({360, 640});
    EXPECT_EQ(clicks.back(), "Inner");
}

TEST_F(Touches, AListenerThatDestroysItsOwnButtonDoesNoHarm) {
    Button& close = MakeButton("Close", canvas, {360, 640});
    MakeButton("Behind", canvas, {360, 200});
    // Listeners run in the order added: the name is recorded, the object is destroyed, and the
    // third must still run. The click in progress can't depend on the button surviving its own
    // listeners.
    close.AddListener([this, &close] { world.Destroy(close.Object()); });
    close.AddListener([this] { clicks.push_back("after destroy"); });
    Tap({360, 640});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close", "after destroy"}));
    EXPECT_EQ(canvas.Find("Close"), nullptr);
    EXPECT_EQ(world.Ui().CurrentSelected(), nullptr) << "the selection went with the object";
    // This tap lands where Close stood, to show that no reference to it is left behind, before a
    // tap on another button proves that clicks still work.
    Tap({360, 640});
    Tap({360, 200});
    EXPECT_EQ(clicks.back(), "Behind");
}

TEST_F(Touches, AButtonDestroyedWhilePressedIsForgotten) {
    Button& play = MakeButton("Play", canvas, {360, 640});
    Frame({{0, TouchPhase::Began, {360, 640}}});
    world.Destroy(play.Object());
    Frame({{0, TouchPhase::Stationary, {360, 640}}});
    // The new button appears under a finger that is already down. That finger never pressed it, so
    // the release must not click it, even though it happens at the same point.
    MakeButton("Replacement", canvas, {360, 640});
    Frame({{0, TouchPhase::Ended, {360, 640}}});
    EXPECT_TRUE(clicks.empty());
}

} // namespace
