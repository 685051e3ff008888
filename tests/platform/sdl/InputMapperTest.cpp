/*
 * Feeds hand-made SDL events to an InputMapper, one frame at a time, and checks the touches, back
 * key and application events that come out. Small builders fill in raw SDL_Event values, and the
 * Mapper fixture brackets each batch with BeginFrame and EndFrame before handing back the touch
 * list. State lives in the mapper between frames, so most checks depend on the order of the Frame
 * calls in a test: a touch begun in one call is held, moved, ended or cancelled by later ones. The
 * last test passes two frames on to a World through Apply and checks what its input and components
 * receive.
 */
#include "platform/sdl/InputMapper.h"

#include "engine/core/World.h"
#include "engine/main/Engine.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// SDL gives finger positions as fractions of the window, so x = 0.1 lands at pixel 100 on the
// fixture's 1000 pixel wide surface. A finger is told apart by touch device and finger id
// together.
SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Unlike fingers, the mouse reports window units, which the fixture's surface doubles: x = 100
// becomes pixel 200. The default of 0 for which stands for a real mouse, as opposed to
// SDL_TOUCH_MOUSEID.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Key(SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Window(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

SDL_Event Plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Drives the mapper frame by frame on a 1000 x 2000 pixel surface shown in a 500 x 1000 window.
struct Mapper {
    InputMapper mapper;
    // The surface has two pixels per window unit on both axes. The expected mouse positions in the
    // tests rest on this factor, and the finger positions on the 1000 x 2000 size.
    Mapper() { mapper.SetSurface(1000, 2000, 500, 1000); }
    // With no events the frame still begins and ends, which is how a test lets time pass: a held
    // touch turns Stationary and an ended one leaves the list. The result is a reference, not a
    // copy, so finish reading it before calling Frame again.
    const std::vector<Touch>& Frame(std::vector<SDL_Event> events = {}) {
        mapper.BeginFrame();
        for (const SDL_Event& e : events)
            mapper.Feed(e);
        mapper.EndFrame();
        return mapper.Touches();
    }
};

std::vector<TouchPhase> Phases(const std::vector<Touch>& touches) {
    std::vector<TouchPhase> out;
    for (const Touch& t : touches)
        out.push_back(t.phase);
    return out;
}

using P = TouchPhase;

TEST(InputMapperTest, FingersBeganInOneFrameKeepTheirOrder) {
    Mapper m;
    auto& t = m.Frame({Finger(SDL_FINGERDOWN, 7, 30, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 7, 10, 0.2f, 0.2f),
                       Finger(SDL_FINGERDOWN, 8, 30, 0.3f, 0.3f)});
    ASSERT_EQ(t.size(), 3u);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces. Lists of one element have no comma and can do without.
    EXPECT_EQ(Phases(t), (std::vector{P::Began, P::Began, P::Began}));
    // Finger 30 of device 8 is not finger 30 of device 7.
    EXPECT_FLOAT_EQ(t[0].position.x, 100);
    EXPECT_FLOAT_EQ(t[1].position.x, 200);
    EXPECT_FLOAT_EQ(t[2].position.x, 300);
    // Ids are handed out from 0 in order of arrival and have nothing to do with SDL's own 30, 10
    // and 30.
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[1].fingerId, 1);
    EXPECT_EQ(t[2].fingerId, 2);

    // Only finger 10 moves, to 0.25 * 1000 = 250; the other two get no event and must read
    // Stationary, not drop out.
    auto& held = m.Frame({Finger(SDL_FINGERMOTION, 7, 10, 0.25f, 0.2f)});
    EXPECT_EQ(Phases(held), (std::vector{P::Stationary, P::Moved, P::Stationary}));
    EXPECT_FLOAT_EQ(held[1].position.x, 250);
}

TEST(InputMapperTest, TenFingersAtOnce) {
    Mapper m;
    std::vector<SDL_Event> downs;
    for (int i = 0; i < 10; ++i)
        downs.push_back(Finger(SDL_FINGERDOWN, 1, 100 + i, 0.05f * static_cast<float>(i), 0.5f));
    auto& t = m.Frame(downs);
    ASSERT_EQ(t.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(t[static_cast<size_t>(i)].phase, P::Began);
        EXPECT_FLOAT_EQ(t[static_cast<size_t>(i)].position.x, 50.0f * static_cast<float>(i));
    }
}

// A tap shorter than a frame must not vanish: the touch shows as Began first and its end is held
// back to the next frame.
TEST(InputMapperTest, FingerLiftedInTheFrameItBeganStillBegins) {
    Mapper m;
    auto& first = m.Frame({Finger(SDL_FINGERDOWN, 1, 5, 0.5f, 0.5f), Finger(SDL_FINGERUP, 1, 5, 0.5f, 0.5f),
                           Finger(SDL_FINGERDOWN, 1, 6, 0.1f, 0.1f)});
    EXPECT_EQ(Phases(first), (std::vector{P::Began, P::Began}));
    EXPECT_EQ(Phases(m.Frame()), (std::vector{P::Ended, P::Stationary}));
    auto& after = m.Frame();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].phase, P::Stationary);
    EXPECT_FLOAT_EQ(after[0].position.x, 100);
}

// The second down reuses the SDL finger id while the first touch still waits to report its end. In
// the next frame the held-back end of the first and the real up of the second arrive together,
// hence two Ended.
TEST(InputMapperTest, SameFingerTappedTwiceInOneFrameIsTwoTouches) {
    Mapper m;
    auto& t = m.Frame({Finger(SDL_FINGERDOWN, 1, 5, 0.1f, 0.1f), Finger(SDL_FINGERUP, 1, 5, 0.1f, 0.1f),
                       Finger(SDL_FINGERDOWN, 1, 5, 0.9f, 0.9f)});
    EXPECT_EQ(Phases(t), (std::vector{P::Began, P::Began}));
    EXPECT_EQ(Phases(m.Frame({Finger(SDL_FINGERUP, 1, 5, 0.9f, 0.9f)})), (std::vector{P::Ended, P::Ended}));
    EXPECT_TRUE(m.Frame().empty());
}

// The lifted finger stays listed as Ended for one frame. After that the third moves from index 1 +
// 1 to index 1, and the new finger goes to the back, so an index does not identify a touch across
// frames.
TEST(InputMapperTest, EndedTouchLeavesAndLaterOnesMoveUp) {
    Mapper m;
    m.Frame({Finger(SDL_FINGERDOWN, 1, 1, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 1, 2, 0.2f, 0.2f),
             Finger(SDL_FINGERDOWN, 1, 3, 0.3f, 0.3f)});
    EXPECT_EQ(Phases(m.Frame({Finger(SDL_FINGERUP, 1, 2, 0.2f, 0.2f)})),
              (std::vector{P::Stationary, P::Ended, P::Stationary}));
    auto& t = m.Frame({Finger(SDL_FINGERDOWN, 1, 4, 0.4f, 0.4f)});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_FLOAT_EQ(t[1].position.x, 300);
    EXPECT_EQ(t[2].phase, P::Began);
    EXPECT_EQ(t[2].fingerId, 1); // the id the lifted finger had
}

TEST(InputMapperTest, MouseIsOneFingerInPixels) {
    Mapper m;
    auto& down = m.Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200)});
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].phase, P::Began);
    EXPECT_EQ(down[0].fingerId, 0);
    EXPECT_FLOAT_EQ(down[0].position.x, 200);
    EXPECT_FLOAT_EQ(down[0].position.y, 400);

    // Two motions in one frame give a single Moved at the last position: 120 * 2 = 240 and 210 * 2
    // = 420.
    auto& drag = m.Frame({MouseMotion(110, 200), MouseMotion(120, 210)});
    EXPECT_EQ(Phases(drag), (std::vector{P::Moved}));
    EXPECT_FLOAT_EQ(drag[0].position.x, 240);
    EXPECT_FLOAT_EQ(drag[0].position.y, 420);
    EXPECT_EQ(Phases(m.Frame()), (std::vector{P::Stationary}));
    // No motion leads to this point, so 260 can only come from the button event's own x of 130.
    auto& up = m.Frame({MouseButton(SDL_MOUSEBUTTONUP, 130, 210)});
    EXPECT_EQ(Phases(up), (std::vector{P::Ended}));
    EXPECT_FLOAT_EQ(up[0].position.x, 260);
    EXPECT_TRUE(m.Frame({MouseMotion(10, 10)}).empty());
}

TEST(InputMapperTest, OnlyTheLeftButtonTouchesAndHoveringDoesNothing) {
    Mapper m;
    EXPECT_TRUE(m.Frame({MouseMotion(10, 10), MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT)})
                    .empty());
}

// SDL can mirror a finger as a mouse and a mouse as a finger, marking the copies with these
// special ids. Taking both would count one press twice, so only the finger at 0.25 is left.
TEST(InputMapperTest, SynthesizedPointerEventsAreDropped) {
    Mapper m;
    auto& t = m.Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID),
                       MouseMotion(20, 20, SDL_TOUCH_MOUSEID),
                       Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f),
                       Finger(SDL_FINGERDOWN, 3, 1, 0.25f, 0.25f)});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_FLOAT_EQ(t[0].position.x, 250);
    EXPECT_EQ(m.Frame({MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID)}).size(), 1u);
}

TEST(InputMapperTest, MouseAndFingersShareTheList) {
    Mapper m;
    auto& t = m.Frame({Finger(SDL_FINGERDOWN, 3, 1, 0.25f, 0.25f), MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5)});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].fingerId, 0);
    EXPECT_EQ(t[1].fingerId, 1);
    EXPECT_FLOAT_EQ(t[1].position.x, 10);
}

TEST(InputMapperTest, BackKeys) {
    struct Case {
        SDL_Event event;
        bool back;
    };
    const Case cases[] = {
        {Key(SDL_SCANCODE_ESCAPE), true},        {Key(SDL_SCANCODE_AC_BACK), true},
        {Key(SDL_SCANCODE_ESCAPE, true), false}, {Key(SDL_SCANCODE_SPACE), false},
        {Key(SDL_SCANCODE_BACKSPACE), false},
    };
    for (const Case& c : cases) {
        // A fresh mapper for each case keeps one key press from leaking into the next.
        Mapper m;
        m.Frame({c.event});
        EXPECT_EQ(m.mapper.BackPressed(), c.back) << SDL_GetScancodeName(c.event.key.keysym.scancode);
        // BackPressed holds for the frame of the press only; an empty frame clears it.
        m.Frame();
        EXPECT_FALSE(m.mapper.BackPressed());
    }
}

using A = InputMapper::AppEvent;

TEST(InputMapperTest, PauseAndResumeOncePerChange) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> frame1, frame2;
    };
    // Several SDL events can report one change, and each group must collapse into a single Pause
    // or Resume. The background case resumes with no FOCUS_GAINED, although a FOCUS_LOST came with
    // its pause.
    const Case cases[] = {
        {"minimize",
         {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED)},
         {Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        {"focus", {Window(SDL_WINDOWEVENT_FOCUS_LOST)}, {Window(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        {"background",
         {Plain(SDL_APP_WILLENTERBACKGROUND), Plain(SDL_APP_DIDENTERBACKGROUND),
          Window(SDL_WINDOWEVENT_FOCUS_LOST)},
         {Plain(SDL_APP_WILLENTERFOREGROUND), Plain(SDL_APP_DIDENTERFOREGROUND)}},
    };
    for (const Case& c : cases) {
        Mapper m;
        m.Frame(c.frame1);
        EXPECT_EQ(m.mapper.AppEvents(), std::vector{A::Pause}) << c.name;
        EXPECT_TRUE(m.mapper.Paused());
        // Sending the same events again while already paused must add nothing; the same goes for
        // frame2 once resumed.
        m.Frame(c.frame1);
        EXPECT_TRUE(m.mapper.AppEvents().empty()) << c.name;
        m.Frame(c.frame2);
        EXPECT_EQ(m.mapper.AppEvents(), std::vector{A::Resume}) << c.name;
        m.Frame(c.frame2);
        EXPECT_TRUE(m.mapper.AppEvents().empty()) << c.name;
    }
}

// RESTORED also follows a maximize, so on its own it is no proof of an earlier pause. A Resume is
// sent only to match a Pause.
TEST(InputMapperTest, RestoringAWindowThatWasNotPausedSendsNothing) {
    Mapper m;
    m.Frame({Window(SDL_WINDOWEVENT_MAXIMIZED), Window(SDL_WINDOWEVENT_RESTORED),
             Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(m.mapper.AppEvents().empty());
}

TEST(InputMapperTest, LosingFocusCancelsHeldTouches) {
    Mapper m;
    m.Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), Finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f)});
    EXPECT_EQ(Phases(m.Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)})),
              (std::vector{P::Cancelled, P::Cancelled}));
    // Their ups, if they come at all, belong to no touch.
    EXPECT_TRUE(
        m.Frame({MouseButton(SDL_MOUSEBUTTONUP, 10, 10), Finger(SDL_FINGERUP, 1, 1, 0.5f, 0.5f)}).empty());
}

// The web reports a cancelled touch as its finger's up, then says it was a cancel (or the other
// way round): either way it ends as cancelled, and one cancelled in the frame it began never
// shows as begun, so it neither clicks nor pops.
TEST(InputMapperTest, ACancelledFingerEndsCancelledAndOneCancelledAtOnceNeverBegins) {
    // Any number in SDL's user event range would do, as long as the same one goes to
    // SetFingerCancelEvent.
    constexpr Uint32 cancelType = SDL_USEREVENT + 7;
    auto down = Finger(SDL_FINGERDOWN, 1, 4, 0.5f, 0.5f), up = Finger(SDL_FINGERUP, 1, 4, 0.5f, 0.5f);
    auto cancel = Finger(cancelType, 1, 4, 0.5f, 0.5f);
    auto otherFinger = Finger(cancelType, 1, 5, 0.5f, 0.5f);
    // The two lists run in step: phases[f] is what frame f must show. An empty entry in frames is
    // a frame without events, and an empty entry in phases means no touches are left.
    struct Case {
        const char* name;
        std::vector<std::vector<SDL_Event>> frames;
        std::vector<std::vector<P>> phases;
    } cases[] = {
        {"up then cancel, a frame later", {{down}, {up, cancel}, {}}, {{P::Began}, {P::Cancelled}, {}}},
        {"cancel before its up", {{down}, {cancel, up}, {}}, {{P::Began}, {P::Cancelled}, {}}},
        {"down, up and cancel in one frame", {{down, up, cancel}, {}}, {{P::Cancelled}, {}}},
        {"a cancel of another finger",
         {{down}, {otherFinger}, {up}},
         {{P::Began}, {P::Stationary}, {P::Ended}}},
        {"focus lost in the frame it began",
         {{down, Window(SDL_WINDOWEVENT_FOCUS_LOST)}, {}},
         {{P::Cancelled}, {}}},
    };
    for (const Case& c : cases) {
        Mapper m;
        m.mapper.SetFingerCancelEvent(cancelType);
        for (size_t f = 0; f < c.frames.size(); ++f)
            EXPECT_EQ(Phases(m.Frame(c.frames[f])), c.phases[f]) << c.name << ", frame " << f;
    }
    // Without the event type set, nothing is taken for a cancel.
    Mapper plain;
    plain.Frame({down});
    EXPECT_EQ(Phases(plain.Frame({cancel})), std::vector{P::Stationary});
}

// Closing the window can raise both events. Quit is reported once, and a further SDL_QUIT in a
// later frame adds nothing.
TEST(InputMapperTest, CloseAndQuitAreOneQuit) {
    Mapper m;
    m.Frame({Window(SDL_WINDOWEVENT_CLOSE), Plain(SDL_QUIT)});
    EXPECT_EQ(m.mapper.AppEvents(), std::vector{A::Quit});
    m.Frame({Plain(SDL_QUIT)});
    EXPECT_TRUE(m.mapper.AppEvents().empty());
}

// Writes down the application callbacks in the order they arrive, so a test can compare the whole
// sequence at once.
struct AppRecorder : Component {
    const char* TypeName() const override { return "AppRecorder"; }
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { events.push_back("quit"); }
    std::vector<std::string> events;
};

TEST(InputMapperTest, ApplyHandsTheFrameToTheWorld) {
    // Braces keep this a variable; with round brackets it would be read as a function declaration.
    World world{EngineConfig()};
    auto& recorder = world.CreateObject("Recorder").AddComponent<AppRecorder>();
    Mapper m;
    m.Frame({Finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f), Key(SDL_SCANCODE_ESCAPE),
             Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    m.mapper.Apply(world);
    ASSERT_EQ(world.input.TouchCount(), 1);
    EXPECT_EQ(world.input.GetTouch(0).phase, P::Cancelled) << "the window went away under the finger";
    EXPECT_TRUE(world.input.BackKeyDown());
    m.Frame({Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED), Plain(SDL_QUIT)});
    m.mapper.Apply(world);
    // The list spans both Apply calls. The single pause shows that minimizing and losing focus
    // count as one change and that the second Apply does not replay the first frame.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(world.QuitRequested());
}

} // namespace
