/*
 * Checks how an animator picks a state through Play and SetBool, how time moves through the
 * state's clip, and what the clip's tracks and events do to the objects. Popup supplies the common
 * case, a root whose animator scales and fades a child, while the later tests build bare worlds
 * for rotation, position and events. The clips are short and their keys simple, so stopping
 * halfway gives values that can be worked out by hand, such as a scale of 0.5. The tolerances take
 * up the rounding of the frame steps.
 */
#include "engine/animation/Animator.h"

#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/ui/Ui.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The tests that step a bare World count on 60 of these making one second.
constexpr float Frame = TestWorld::frame;

// An empty target stands for the animator's own object; another name is looked up from there, as
// "Panel" is from the popup's root.
AnimationTrack Track(std::string target, AnimatedProperty property, std::vector<Keyframe> keys) {
    return {std::move(target), property, std::move(keys)};
}

// A popup as the menus build it: its animator opens and closes the child "Panel" on "IsOpen".
struct Popup {
    // The order of the first three members matters: the configuration of frames points at the
    // trace, and world refers into frames.
    TraceFile traced;
    TestWorld frames{TestConfig(&traced.trace)};
    World& world = frames.world;
    SceneObject* root = nullptr;
    SceneObject* panel = nullptr;
    Image* image = nullptr;
    Animator* animator = nullptr;

    Popup() {
        world.BeginBuild();
        root = &world.CreateObject("PopUp");
        panel = &world.CreateObject("Panel", root);
        // The Color track needs a graphic on its target to write to.
        image = &panel->AddComponent<Image>();
        animator = &root->AddComponent<Animator>();
        // The values are the length in seconds, whether the clip loops, its tracks and its events.
        AnimationClip open{
            0.5f,
            false,
            {Track("Panel", AnimatedProperty::Scale, {{0, {0, 0, 1}}, {0.5f, {1, 1, 1}}}),
             Track("Panel", AnimatedProperty::Color, {{0, {1, 1, 1, 0}}, {0.5f, {1, 1, 1, 1}}})},
            {}};
        AnimationClip close{
            0.5f, false, {Track("Panel", AnimatedProperty::Scale, {{0, {1, 1, 1}}, {0.5f, {0, 0, 1}}})}, {}};
        animator->states = {{"Open", open}, {"Close", close}};
        // Each entry names a bool, the value it has to change to and the state that then plays.
        animator->transitions = {{"IsOpen", true, "Open"}, {"IsOpen", false, "Close"}};
        world.EndBuild();
    }

    void Run(float seconds) { frames.RunSeconds(seconds); }

    // Returns the whole list, so a test that compares it also notices a warning too many.
    std::vector<std::string> Warnings() const { return traced.Logs("warning"); }
};

TEST(Animator, IsOpenPlaysTheOpeningStateThenTheClosingOne) {
    Popup p;
    p.animator->SetBool("IsOpen", true);
    // Half of the 0.5 s clip, so the scale and the alpha, both going from 0 to 1, stand at 0.5.
    p.Run(0.25f);
    EXPECT_EQ(p.animator->CurrentState(), "Open");
    EXPECT_NEAR(p.panel->localScale.x, 0.5f, 1e-3f);
    EXPECT_NEAR(p.image->color.a, 0.5f, 1e-3f);
    // Both keys have a z of 1, so blending between them must leave it at 1 instead of scaling it
    // along with x and y.
    EXPECT_FLOAT_EQ(p.panel->localScale.z, 1);

    // Now 0.75 s have passed in a 0.5 s clip. The time must stop at 1 and the state keep its name
    // although it no longer plays.
    p.Run(0.5f);
    EXPECT_FALSE(p.animator->IsPlaying());
    EXPECT_EQ(p.animator->CurrentState(), "Open");
    EXPECT_FLOAT_EQ(p.animator->NormalizedTime(), 1);
    EXPECT_FLOAT_EQ(p.panel->localScale.x, 1);
    EXPECT_FLOAT_EQ(p.image->color.a, 1);

    // The same value again is no change, so nothing restarts.
    p.animator->SetBool("IsOpen", true);
    EXPECT_FALSE(p.animator->IsPlaying());

    p.animator->SetBool("IsOpen", false);
    // The new value can be read at once, before a frame has run.
    EXPECT_FALSE(p.animator->GetBool("IsOpen"));
    p.Run(0.25f);
    EXPECT_EQ(p.animator->CurrentState(), "Close");
    EXPECT_NEAR(p.panel->localScale.y, 0.5f, 1e-3f);
    p.Run(0.5f);
    EXPECT_FLOAT_EQ(p.panel->localScale.y, 0);
}

TEST(Animator, PlayStartsAtTheGivenTimeOrKeepsARunningState) {
    struct Case {
        float openFor; // seconds "Open" ran before the call
        const char* state;
        float normalizedTime;
        float want; // normalised time one frame after the call
    };
    // One frame of 1/60 s in a clip of 0.5 s moves the normalised time by 1/30, about 0.033.
    const float step = Frame / 0.5f;
    const Case cases[] = {
        {0.25f, "Open", 0, step},           // the running state starts again
        {0.25f, "Open", -1, 0.5f + step},   // the running state goes on
        {0.25f, "Open", 0.8f, 0.8f + step}, // a start time is taken as given
        {0.25f, "Close", -1, step},         // another state starts from the beginning
        {0.25f, "Open", 3, 1},              // past the end of a clip that does not loop
        {0.6f, "Open", -1, step},           // a state that has ended plays again
    };
    for (const Case& c : cases) {
        // A new popup for each case, so that no state or time is carried over from the one before.
        Popup p;
        p.animator->Play("Open", 0, 0);
        p.Run(c.openFor);
        p.animator->Play(c.state, 0, c.normalizedTime);
        p.Run(Frame);
        EXPECT_EQ(p.animator->CurrentState(), c.state);
        EXPECT_NEAR(p.animator->NormalizedTime(), c.want, 1e-3f)
            << c.state << " from " << c.normalizedTime << " after " << c.openFor << " s";
    }
}

TEST(Animator, StopPlaybackLeavesTheValuesWhereTheyAre) {
    Popup p;
    p.animator->Play("Open", 0, 0);
    p.Run(0.25f);
    p.animator->StopPlayback();
    // Running on would have reached the end and a scale of 1, so a scale still at 0.5 shows that
    // the animator stopped writing.
    p.Run(0.5f);
    EXPECT_FALSE(p.animator->IsPlaying());
    EXPECT_NEAR(p.panel->localScale.x, 0.5f, 1e-3f);
    // A stopped animator no longer writes, so code may move the object.
    p.panel->localScale = {2, 2, 1};
    p.Run(0.1f);
    EXPECT_FLOAT_EQ(p.panel->localScale.x, 2);
}

TEST(Animator, TimeScaleZeroFreezesOnlyScaledAnimators) {
    Popup scaled;
    Popup unscaled;
    unscaled.animator->unscaledTime = true;
    for (Popup* p : {&scaled, &unscaled}) {
        p->world.SetTimeScale(0);
        p->animator->Play("Open", 0, 0);
        p->Run(0.25f);
    }
    // A frozen state still counts as playing, unlike one that was stopped or has ended.
    EXPECT_TRUE(scaled.animator->IsPlaying());
    EXPECT_FLOAT_EQ(scaled.animator->NormalizedTime(), 0);
    // The pose of the start still shows while frozen.
    EXPECT_FLOAT_EQ(scaled.panel->localScale.x, 0);
    EXPECT_NEAR(unscaled.animator->NormalizedTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(unscaled.panel->localScale.x, 0.5f, 1e-3f);
}

TEST(Animator, OnlyEnabledAnimatorsOnActiveObjectsAdvance) {
    Popup disabled;
    Popup inactive;
    for (Popup* p : {&disabled, &inactive})
        p->animator->Play("Open", 0, 0);
    // Both animators are already playing when they are switched off, so it is the advance that is
    // tested and not the start.
    disabled.animator->SetEnabled(false);
    inactive.root->SetActive(false);
    for (Popup* p : {&disabled, &inactive}) {
        p->Run(0.25f);
        EXPECT_FLOAT_EQ(p->animator->NormalizedTime(), 0);
    }
    // The time spent inactive is not made up for: 0.25 s after the return the clip is at 0.5, not
    // at its end.
    inactive.root->SetActive(true);
    inactive.Run(0.25f);
    EXPECT_NEAR(inactive.animator->NormalizedTime(), 0.5f, 1e-3f);
}

TEST(Animator, AnUnknownStateWarnsAndChangesNothing) {
    Popup p;
    p.animator->Play("Open", 0, 0);
    p.Run(0.25f);
    p.animator->Play("Opne", 0, 0);
    // No transition uses this name. The value is just stored, without a warning and without a
    // change of state.
    p.animator->SetBool("Missing", true);
    EXPECT_EQ(p.Warnings(), std::vector<std::string>{"Animator state not found: Opne"});
    EXPECT_EQ(p.animator->CurrentState(), "Open");
    EXPECT_TRUE(p.animator->GetBool("Missing"));
    // The state goes on from 0.5 with one more frame, which shows that the failed Play did not
    // restart it.
    p.Run(Frame);
    EXPECT_NEAR(p.animator->NormalizedTime(), 0.5f + Frame / 0.5f, 1e-3f);
}

TEST(Animator, DefaultStatePlaysOnCreation) {
    World world{EngineConfig()};
    world.BeginBuild();
    SceneObject& o = world.CreateObject("Spinner");
    auto& a = o.AddComponent<Animator>();
    // Rotation is given in degrees in the first component of a key; this is one full turn a
    // second.
    a.states = {{"Spin", {1, true, {Track("", AnimatedProperty::Rotation, {{0, {0}}, {1, {360}}})}, {}}}};
    // Set before EndBuild, so that the state plays without a call to Play.
    a.defaultState = "Spin";
    world.EndBuild();
    for (int i = 0; i < 90; ++i)
        world.Step(Frame);
    // A looping clip wraps: 1.5 s into a 1 s turn is half a turn.
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_NEAR(a.NormalizedTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(o.localRotation, 180, 0.5f);
}

TEST(Animator, PositionMovesAnOverlayRectsAnchoredPositionElseTheTransformKeepingZ) {
    World world{EngineConfig()};
    world.BeginBuild();
    SceneObject& overlay = world.CreateObject("Hud");
    overlay.AddComponent<Canvas>();
    SceneObject& label = world.CreateObject("Label", &overlay);
    auto& rect = label.AddComponent<RectTransform>();
    SceneObject& field = world.CreateObject("Field");
    // A rect under a world canvas is expected to move by its transform, just like an object with
    // no rect at all.
    field.AddComponent<Canvas>().mode = CanvasMode::World;
    SceneObject& points = world.CreateObject("Points", &field);
    points.AddComponent<RectTransform>();
    SceneObject& plain = world.CreateObject("Plain");
    std::vector<Keyframe> rise{{0, {0, 0}}, {1, {10, 100}}};
    for (SceneObject* o : {&label, &points, &plain}) {
        // A marker to tell the two ways apart: the label must keep all three values, while the
        // other two objects get a new x and y and keep the z of 7.
        o->localPosition = {5, 5, 7};
        auto& a = o->AddComponent<Animator>();
        a.states = {{"Rise", {1, false, {Track("", AnimatedProperty::Position, rise)}, {}}}};
        a.defaultState = "Rise";
    }
    world.EndBuild();
    for (int i = 0; i < 30; ++i)
        world.Step(Frame);
    // After 30 frames the clip is at 0.5 s of 1 s, halfway from (0, 0) to (10, 100), which is (5,
    // 50).
    EXPECT_NEAR(rect.anchoredPosition.y, 50, 0.05f);
    EXPECT_EQ(label.localPosition, (Vec3{5, 5, 7}));
    for (SceneObject* o : {&points, &plain}) {
        EXPECT_NEAR(o->localPosition.x, 5, 0.05f) << o->name;
        EXPECT_NEAR(o->localPosition.y, 50, 0.05f) << o->name;
        EXPECT_FLOAT_EQ(o->localPosition.z, 7) << o->name;
    }
}

TEST(Animator, AMissingTargetWarnsOncePerTrackAndTheOtherTracksStillPlay) {
    Popup p;
    // A reference into the animator's own state, so the added tracks belong to the clip that Play
    // starts.
    auto& open = p.animator->states[0].clip;
    open.tracks.push_back(Track("Gone", AnimatedProperty::Scale, {{0, {1, 1, 1}}}));
    // The empty target is the root, which has no image, so this track finds its object but nothing
    // to colour.
    open.tracks.push_back(Track("", AnimatedProperty::Color, {{0, {1, 0, 0, 1}}}));
    p.animator->Play("Open", 0, 0);
    // About 15 frames run here, so a warning given in each frame would fill the list instead of
    // adding one per track.
    p.Run(0.25f);
    EXPECT_EQ(p.Warnings(), (std::vector<std::string>{"Animator target not found: Gone",
                                                      "Animator target has no graphic: PopUp"}));
    EXPECT_NEAR(p.panel->localScale.x, 0.5f, 1e-3f);
}

TEST(Animator, EventsFireOncePerPassOfTheClip) {
    World world{EngineConfig()};
    world.BeginBuild();
    SceneObject& o = world.CreateObject("Effects");
    auto& a = o.AddComponent<Animator>();
    int start = 0, middle = 0, end = 0, loopMiddle = 0;
    // The events at 0 and at 0.5 s lie on the very edges of the clip, where one could easily be
    // skipped or fired twice.
    AnimationClip once{
        0.5f, false, {}, {{0, [&] { ++start; }}, {0.25f, [&] { ++middle; }}, {0.5f, [&] { ++end; }}}};
    AnimationClip loop{0.5f, true, {}, {{0.25f, [&] { ++loopMiddle; }}}};
    a.states = {{"Once", once}, {"Loop", loop}};
    world.EndBuild();
    a.Play("Once", 0, 0);
    // One second is twice the length of the clip, so an event that fired again after the end would
    // be counted.
    for (int i = 0; i < 60; ++i)
        world.Step(Frame);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(middle, 1);
    EXPECT_EQ(end, 1);
    a.Play("Loop", 0, 0);
    for (int i = 0; i < 66; ++i) // 1.1 s: two passes over 0.25 s
        world.Step(Frame);
    // The event is passed at 0.25 s and at 0.75 s; the next time would be at 1.25 s.
    EXPECT_EQ(loopMiddle, 2);
}

TEST(Animator, AnEventThatPlaysAnotherStateEndsTheOldStatesEvents) {
    World world{EngineConfig()};
    world.BeginBuild();
    SceneObject& o = world.CreateObject("Chain");
    auto& a = o.AddComponent<Animator>();
    int late = 0;
    // Both events are due at 0.1 s and so in the same frame. The first one changes the state, and
    // the second must then be dropped although its time has come.
    AnimationClip first{0.5f, false, {}, {{0.1f, [&a] { a.Play("Second", 0, 0); }}, {0.1f, [&] { ++late; }}}};
    a.states = {{"First", first}, {"Second", {1, false, {}, {}}}};
    world.EndBuild();
    a.Play("First", 0, 0);
    for (int i = 0; i < 12; ++i)
        world.Step(Frame);
    EXPECT_EQ(a.CurrentState(), "Second");
    EXPECT_EQ(late, 0);
}

TEST(Animator, ADestroyedAnimatorLeavesTheSystem) {
    Popup p;
    p.animator->Play("Open", 0, 0);
    p.world.Destroy(*p.root);
    // Steps the world after the destruction, which would touch the old animator if it were still
    // registered.
    p.Run(0.1f);
    auto& other = p.world.CreateObject("Other").AddComponent<Animator>();
    // A clip without tracks still has a length, so its time advances and can be checked without a
    // target.
    other.states = {{"Idle", {1, true, {}, {}}}};
    other.Play("Idle", 0, 0);
    p.Run(0.5f);
    EXPECT_NEAR(other.NormalizedTime(), 0.5f, 1e-3f);
}

} // namespace
