/*
 * Checks the script language from its text to the touches a game object sees. The Script tests
 * parse text and look at the commands, the error message, the text printed back or the frame of
 * the quit. The HeadlessBackend tests move a parsed script into a backend, hand that to a World
 * and step it a sixtieth of a second at a time, while a TouchLog component records the touches of
 * each frame. The script is moved away, so its commands have to be looked at before the backend is
 * made.
 */
#include "platform/headless/Script.h"

#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>

namespace {

// A "#" opens a comment at the start of a line or after a space, but inside a path such as
// Holder/#-1/#0 it belongs to the path.
TEST(Script, ParsesTimesAndCommands) {
    Script s;
    std::string error;
    ASSERT_TRUE(Script::Parse("# a comment\n"
                              "f0 touch 10,20 30.5,40\n"
                              "0.5s down 3 100,200  # held\n"
                              "f40 move 3 @Holder/#-1/#0 # the newest\n"
                              "1s up 3\n"
                              "\n"
                              "2s snapshot @Canvas\n"
                              "f9 back\nf9 pause\nf10 resume\n3s quit\n",
                              s, error))
        << error;
    const auto& c = s.Commands();
    // Eleven lines give nine commands, as the comment and the empty line give none. Commands stay
    // in the order of the file even where their times do not, as with f9 after 2s.
    ASSERT_EQ(c.size(), 9u);
    EXPECT_TRUE(c[0].atFrame);
    EXPECT_EQ(c[0].points.size(), 2u);
    EXPECT_FLOAT_EQ(c[0].points[1].position.x, 30.5f);
    EXPECT_DOUBLE_EQ(c[1].seconds, 0.5);
    EXPECT_EQ(c[1].slot, 3);
    EXPECT_EQ(c[2].points[0].path, "Holder/#-1/#0");
    // The "@" only marks a path and is not kept in it.
    EXPECT_EQ(c[4].path, "Canvas");
    // Comments and empty lines still count here, so the number is the one an editor shows.
    EXPECT_EQ(c[4].line, 7);
}

// Only fill and fail take a kind; finish, close and leave stand alone. The word "video" in a
// script means the rewarded video.
TEST(Script, AdLinesNameTheActionAndTheKind) {
    Script s;
    std::string error;
    ASSERT_TRUE(Script::Parse("1s ad fail video\n2s ad fill banner\n3s ad finish\n4s ad close\n5s ad leave\n",
                              s, error))
        << error;
    using A = ScriptCommand::AdAction;
    const auto& c = s.Commands();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Ad);
    EXPECT_EQ(c[0].adAction, A::Fail);
    EXPECT_EQ(c[0].adKind, AdKind::RewardedVideo);
    EXPECT_EQ(c[1].adAction, A::Fill);
    EXPECT_EQ(c[1].adKind, AdKind::Banner);
    EXPECT_EQ(c[2].adAction, A::Finish);
    EXPECT_EQ(c[3].adAction, A::Close);
    EXPECT_EQ(c[4].adAction, A::Leave);
}

// Printed back, a script reads as the same commands; the lines lose their comments only.
TEST(Script, PrintsBackAsTheSameCommands) {
    Script s;
    std::string error;
    // The mark at the very start of the text is passed over, and 1000000s is exactly the longest
    // time allowed.
    ASSERT_TRUE(Script::Parse("\xEF\xBB\xBF# written by an editor that marks UTF-8\n"
                              "f0 touch 10,20 30.5,-0.1\n"
                              "0.1s down 3 @Holder/#-1/#0 # held\n"
                              "1e-7s touch? @Canvas/Play\n"
                              "f40 move 3 1e9,3\n"
                              "1s up 3\n"
                              "f50 down 4 5,5\n1.5s cancel 4\n"
                              "2s snapshot @Canvas\n2.5s snapshot\n"
                              "f9 back\nf9 pause\nf10 resume\n3s ad fail video\n3s ad leave\n1000000s quit\n",
                              s, error))
        << error;
    // Numbers are printed with as many digits as it takes to read back the very same value: nine
    // for a position held as float, so -0.1 becomes -0.100000001, and seventeen for a time held as
    // double, so 0.1 becomes 0.10000000000000001.
    EXPECT_EQ(s.Text(), "f0 touch 10,20 30.5,-0.100000001\n"
                        "0.10000000000000001s down 3 @Holder/#-1/#0\n"
                        "9.9999999999999995e-08s touch? @Canvas/Play\n"
                        "f40 move 3 1e+09,3\n"
                        "1s up 3\n"
                        "f50 down 4 5,5\n1.5s cancel 4\n"
                        "2s snapshot @Canvas\n2.5s snapshot\n"
                        "f9 back\nf9 pause\nf10 resume\n3s ad fail video\n3s ad leave\n1000000s quit\n");
    Script again;
    ASSERT_TRUE(Script::Parse(s.Text(), again, error)) << error;
    ASSERT_EQ(again.Commands().size(), s.Commands().size());
    for (size_t i = 0; i < s.Commands().size(); ++i) {
        ScriptCommand c = s.Commands()[i];
        c.line = again.Commands()[i].line;
        EXPECT_EQ(c, again.Commands()[i]) << c.Text();
    }
}

TEST(Script, BadLineFailsWithItsLineNumber) {
    // A script text and the whole message it must fail with, line number included.
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string adUsage =
        "ad takes fill KIND, fail KIND (KIND: interstitial, video, banner), finish, close or leave";
    const Case cases[] = {
        {"f0 touch 1,2\nf1 tuch 1,2\n", "line 2: unknown command 'tuch'"},
        {"touch 1,2\n", "line 1: a line starts with its time, like 2.5s or f90, not 'touch'"},
        {"\n\nfx touch 1,2\n", "line 3: bad frame number 'fx'"},
        {"f1 touch 1\n", "line 1: bad touch point '1'"},
        {"f1 down 12 1,2\n", "line 1: down needs SLOT (0 to 9) and X,Y or @PATH"},
        {"f1 up\n", "line 1: up needs SLOT (0 to 9)"},
        {"f1 down 0 1,1\nf2 cancel 0 1,1\n", "line 2: cancel needs SLOT (0 to 9)"},
        {"f1 quit now\n", "line 1: quit takes no arguments"},
        {"-1s back\n", "line 1: bad time '-1s'"},
        {"f1\n", "line 1: missing command after the time"},
        {"f1 ad fill poster\n", "line 1: " + adUsage},
        {"f1 ad close now\n", "line 1: " + adUsage},
        {"f1 ad\n", "line 1: " + adUsage},
        // Held touches in the order the run meets them, frames and seconds alike (1 s is frame 59).
        {"f1 up 3\n", "line 1: up of slot 3, which is not down"},
        {"f1 move 4 1,1\n", "line 1: move of slot 4, which is not down"},
        {"f1 down 2 1,1\nf2 down 2 3,3\n", "line 2: down of slot 2, which is down already"},
        {"1s down 0 1,1\nf30 up 0\n", "line 2: up of slot 0, which is not down"},
        {"f1 down 1 1,1\nf2 up 1\nf3 up 1\n", "line 3: up of slot 1, which is not down"},
        {"f1 down 1 1,1\nf2 cancel 1\nf3 up 1\n", "line 3: up of slot 1, which is not down"},
        {"f1 cancel 6\n", "line 1: cancel of slot 6, which is not down"},
        // Moments past the longest run (a million seconds) would never come.
        {"f1 back\n1e30s quit\n", "line 2: 1e30s is past the longest run, 1000000 s"},
        {"1000000.001s quit\n", "line 1: 1000000.001s is past the longest run, 1000000 s"},
        {"f60000000 quit\n", "line 1: f60000000 is past the longest run, 60000000 frames at 60 fps"},
        {"f1 back\nf2 qu" + std::string(1, '\0') + "it\n",
         "line 2: a NUL byte at column 6, which no text script holds"},
        {"f1 back\n\xEF\xBB\xBF"
         "f2 quit\n",
         "line 2: a line starts with its time, like 2.5s or f90, not '\xEF\xBB\xBF"
         "f2'"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        // Parse stops at the first fault and reports that one alone.
        EXPECT_FALSE(Script::Parse(c.text, s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Keeps a copy of the touches for each frame. It is added before the first step, so the index in
// frames is the script's frame number.
struct TouchLog : Component {
    const char* TypeName() const override { return "TouchLog"; }
    std::vector<std::vector<Touch>> frames;
    void Update() override { frames.push_back(GetWorld().input.Touches()); }
};

TEST(HeadlessBackend, TapsBeginAndEndTheNextFrameHeldTouchesMove) {
    Script s;
    std::string error;
    // A tap takes finger numbers from 0 upward, here 0 and 1, while a held touch keeps the slot
    // the script names, here 5.
    ASSERT_TRUE(Script::Parse("f1 touch 1,1 2,2\nf1 down 5 9,9\nf3 move 5 8,8\nf4 up 5\n", s, error));
    World world{EngineConfig()};
    HeadlessBackend backend(std::move(s));
    world.SetBackend(&backend);
    auto& log = world.CreateObject("Log").AddComponent<TouchLog>();
    // Seven steps run frames 0 to 6, so the frames after the last touch are seen as well.
    for (int i = 0; i < 7; ++i)
        world.Step(1.0f / 60);
    ASSERT_EQ(log.frames.size(), 7u);
    auto phases = [&](size_t f) {
        std::vector<std::pair<int, TouchPhase>> out;
        for (auto& t : log.frames[f])
            out.emplace_back(t.fingerId, t.phase);
        return out;
    };
    using P = TouchPhase;
    EXPECT_TRUE(log.frames[0].empty());
    EXPECT_EQ(phases(1), (std::vector<std::pair<int, P>>{{0, P::Began}, {1, P::Began}, {5, P::Began}}));
    // A tap lasts one frame and ends in the next, whereas the held finger stays and reports
    // Stationary when no line moves it.
    EXPECT_EQ(phases(2), (std::vector<std::pair<int, P>>{{0, P::Ended}, {1, P::Ended}, {5, P::Stationary}}));
    EXPECT_EQ(phases(3), (std::vector<std::pair<int, P>>{{5, P::Moved}}));
    EXPECT_EQ(phases(4), (std::vector<std::pair<int, P>>{{5, P::Ended}}));
    // An ended touch is reported once and is gone from the next frame on.
    EXPECT_TRUE(log.frames[5].empty());
    // Finger 5 is the only touch left in frame 3, moved from 9 to 8.
    EXPECT_FLOAT_EQ(log.frames[3][0].position.x, 8);
}

// A cancelled touch ends as cancelled; one cancelled in the frame it went down never shows as begun.
TEST(HeadlessBackend, ACancelledTouchEndsCancelledAndNeverBeginsIfCancelledAtOnce) {
    Script s;
    std::string error;
    ASSERT_TRUE(
        Script::Parse("f1 down 0 1,1\nf2 cancel 0\nf1 down 1 2,2\nf1 cancel 1\nf3 down 1 3,3\n", s, error))
        << error;
    World world{EngineConfig()};
    HeadlessBackend backend(std::move(s));
    world.SetBackend(&backend);
    auto& log = world.CreateObject("Log").AddComponent<TouchLog>();
    for (int i = 0; i < 5; ++i)
        world.Step(1.0f / 60);
    auto phases = [&](size_t f) {
        std::vector<std::pair<int, TouchPhase>> out;
        for (auto& t : log.frames[f])
            out.emplace_back(t.fingerId, t.phase);
        return out;
    };
    using P = TouchPhase;
    // Slot 1 gives a single Cancelled in place of a Began, so a listener that acts on Began never
    // hears of it.
    EXPECT_EQ(phases(1), (std::vector<std::pair<int, P>>{{0, P::Began}, {1, P::Cancelled}}));
    EXPECT_EQ(phases(2), (std::vector<std::pair<int, P>>{{0, P::Cancelled}}));
    EXPECT_EQ(phases(3), (std::vector<std::pair<int, P>>{{1, P::Began}})) << "the slot is free again";
}

TEST(Script, HeldTouchesOutOfFileOrderFollowTheirTimes) {
    Script s;
    std::string error;
    // The up stands first in the file but comes last in time: down in frame 1, then the move at
    // 0.05 s, then up in frame 5. Checked in file order, this script would be refused.
    EXPECT_TRUE(Script::Parse("f5 up 1\nf1 down 1 1,1\n0.05s move 1 2,2\n", s, error)) << error;
    // A script without a quit has no quit frame.
    EXPECT_EQ(s.QuitFrame(60), std::nullopt);
    ASSERT_TRUE(Script::Parse("f700 quit\n12s quit\n", s, error));
    // The argument is the frame rate used to turn seconds into frames. At 60, 12 s lies near frame
    // 720, so the quit in frame 700 comes first and wins.
    EXPECT_EQ(s.QuitFrame(60), 700u);
}

TEST(HeadlessBackend, MissingPathSkipsThatTouch) {
    Script s;
    std::string error;
    // One line with two points: only the point whose object is missing is dropped, and the other
    // still lands.
    ASSERT_TRUE(Script::Parse("f0 touch @Nowhere 5,5\n", s, error));
    World world{EngineConfig()};
    HeadlessBackend backend(std::move(s));
    world.SetBackend(&backend);
    auto& log = world.CreateObject("Log").AddComponent<TouchLog>();
    world.Step(1.0f / 60);
    // A touch that finds nothing is not a failure of the run.
    EXPECT_TRUE(backend.Failure().empty());
    ASSERT_EQ(log.frames[0].size(), 1u);
    EXPECT_FLOAT_EQ(log.frames[0][0].position.x, 5);
}

TEST(HeadlessBackend, AHeldTouchWhoseDownIsSkippedIsSkippedWholeAndTheRunGoesOn) {
    Script s;
    std::string error;
    // The parser accepts this, because each slot goes down before it is moved or lifted; only the
    // run finds that one path is missing and that 9000 is off the screen. The later moves aim at
    // points on the screen, yet they must not bring the touch to life.
    ASSERT_TRUE(Script::Parse("f0 down 0 @Nowhere\nf0 down 1 9000,5\nf1 move 0 3,3\nf1 move 1 4,4\nf2 up 0\n"
                              "f2 up 1\nf3 touch 5,5\n",
                              s, error))
        << error;
    World world{EngineConfig()};
    HeadlessBackend backend(std::move(s));
    world.SetBackend(&backend);
    auto& log = world.CreateObject("Log").AddComponent<TouchLog>();
    for (int i = 0; i < 4; ++i)
        world.Step(1.0f / 60);
    EXPECT_EQ(backend.Failure(), "");
    ASSERT_EQ(log.frames.size(), 4u);
    EXPECT_TRUE(log.frames[0].empty() && log.frames[1].empty() && log.frames[2].empty());
    // The tap in frame 3 shows that the script plays on after the skipped touches.
    ASSERT_EQ(log.frames[3].size(), 1u);
    EXPECT_FLOAT_EQ(log.frames[3][0].position.x, 5);
}

// An example's test fails on a skipped touch; "touch?" is a touch the script expects may find nothing.
TEST(HeadlessBackend, AnOptionalTouchThatFindsNothingIsNoSkip) {
    TempDir dir;
    Script s;
    std::string error;
    ASSERT_TRUE(Script::Parse("f0 touch @Nowhere\nf0 touch? @Nowhere\nf0 touch? 9000,5\n", s, error));
    // Checked before the script is moved into the backend below.
    ASSERT_TRUE(s.Commands()[1].optional && !s.Commands()[0].optional);
    {
        // The trace is declared before the world that points to it, so it outlives the world. The
        // end of the block closes the file before it is read back.
        Trace trace((dir.path / "trace.jsonl").string());
        WorldConfig config = EngineConfig();
        config.trace = &trace;
        World world(config);
        HeadlessBackend backend(std::move(s));
        world.SetBackend(&backend);
        world.Step(1.0f / 60);
        EXPECT_TRUE(backend.Failure().empty());
    }
    std::vector<std::string> logged;
    for (const auto& line : LinesOfKind(ReadTrace(dir.path / "trace.jsonl"), "log"))
        logged.push_back(line.value("level", "") + ": " + line.value("text", ""));
    // The same missing object gives a warning for a plain touch and only an info line for an
    // optional one. A point off the screen is treated alike, and the message names it by its
    // coordinates.
    EXPECT_EQ(logged,
              (std::vector<std::string>{
                  "warning: Script line 1: no object at Nowhere, touch skipped",
                  "info: Script line 2: no object at Nowhere, optional touch not made",
                  "info: Script line 3: 9000.0,5.0 is off the 720x1280 screen, optional touch not made"}));
}

} // namespace
