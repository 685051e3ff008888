/*
 * Checks the countdown: its arithmetic, its label, the moment of time-up and what follows from it.
 * Most tests set minutes, seconds and hundredths directly on a level fixture, run frames of 1/60 s
 * and read the label or the game-over state. Where the number of events matters, a trace is kept
 * and its lines are counted. That trace is declared outside the fixture's block, because the level
 * writes to it until it is destroyed.
 */
#include "ads/AdsManager.h"
#include "tests/support/LevelFixture.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>

namespace {

// Times before and after a single AddTime call; add is in seconds and is negative for a loss.
struct AddTimeCase {
    float minutes, seconds, add;
    float wantMinutes, wantSeconds;
};

class TimerAddTime : public testing::TestWithParam<AddTimeCase> {};

TEST_P(TimerAddTime, ChangesMinutesAndSecondsButNotTheHundredths) {
    LevelFixture f;
    Timer& timer = f.Countdown();
    const AddTimeCase& c = GetParam();
    timer.minutes = c.minutes;
    timer.seconds = c.seconds;
    // An odd value that would show any change. No frame runs between here and the checks, so the
    // countdown itself cannot alter it.
    timer.miliseconds = 57;
    timer.AddTime(c.add);
    EXPECT_FLOAT_EQ(timer.minutes, c.wantMinutes);
    EXPECT_FLOAT_EQ(timer.seconds, c.wantSeconds);
    EXPECT_FLOAT_EQ(timer.miliseconds, 57);
}

// Results stop at zero: 0:03 less 5 is 0:00, not a negative time. Several minutes can be crossed
// at once: 2:10 is 130 s, so -75 leaves 0:55 and +125 gives 255 s, or 4:15.
INSTANTIATE_TEST_SUITE_P(Cases, TimerAddTime,
                         testing::Values(AddTimeCase{0, 3, -5, 0, 0},  // runs out
                                         AddTimeCase{1, 3, -5, 0, 58}, // borrows from the minute
                                         AddTimeCase{1, 1, -5, 0, 56}, AddTimeCase{2, 10, -75, 0, 55},
                                         AddTimeCase{1, 0, -60, 0, 0}, AddTimeCase{0, 0, -5, 0, 0},
                                         AddTimeCase{0, 45, 30, 1, 15}, // carries into a minute
                                         AddTimeCase{0, 3, 5, 0, 8}, AddTimeCase{1, 59, 1, 2, 0},
                                         AddTimeCase{2, 10, 125, 4, 15}, AddTimeCase{0, 20, -20, 0, 0}));

// A 20-second game from its first label to the frame of time-up and after.
TEST(Timer, TwentySecondGameTimeline) {
    TraceFile traced;
    {
        LevelFixture f(1, &traced.trace);
        f.Countdown().minutes = 0;
        f.Countdown().seconds = 20;
        Text& label = f.TimerLabel();
        std::vector<std::string> texts;
        std::vector<Color> colors;
        int timeUpFrame = -1;
        // 1260 frames are 21 s, the 20 s game and one second more to see that the final label
        // stays.
        for (int frame = 0; frame < 1260; ++frame) {
            f.Run(1);
            texts.push_back(label.text);
            colors.push_back(label.color);
            if (timeUpFrame < 0 && LevelManager::In(f.world).gameOver)
                timeUpFrame = frame;
        }
        // Entry n is read after n + 1 frames. The first is thus 20 - 1/60 = 19.983 s, cut to 98
        // hundredths and not rounded.
        EXPECT_EQ(texts[0], "0:19:98");
        EXPECT_EQ(colors[0], Color::White());
        EXPECT_EQ(texts[1], "0:19:96");
        // After 900 frames, 15 s have gone and exactly 5 s remain, which is still white. The label
        // turns red only below 5 s, one frame later.
        EXPECT_EQ(texts[899], "0:05:00");
        EXPECT_EQ(colors[899], Color::White());
        EXPECT_EQ(texts[900], "0:04:98");
        EXPECT_EQ(colors[900], Color::Red());
        // The time left shows as zero here, but the game is not yet over; that takes one more
        // frame.
        EXPECT_EQ(texts[1199], "0:00:00");
        EXPECT_EQ(colors[1199], Color::Red());
        // The game lasts its 20 s of scaled time: time-up in the frame after the 1200th.
        EXPECT_EQ(timeUpFrame, 1200);
        EXPECT_EQ(texts[1200], "0:00");
        EXPECT_EQ(colors[1200], Color::White());
        EXPECT_EQ(texts.back(), "0:00");
        EXPECT_EQ(f.world.time.timeScale, 0);
        EXPECT_TRUE(f.Obj("Canvas/PopUpGameOver").ActiveSelf());
        EXPECT_TRUE(f.Countdown().gameoverCalled);
        EXPECT_FALSE(f.Obj("Canvas/PopUpGameOver/Panel/WatchVideoPanel").ActiveSelf());

        // Time running again while still over: "0:00" stays, the steps do not repeat.
        f.world.SetTimeScale(1);
        f.Run(120);
        EXPECT_EQ(label.text, "0:00");
        EXPECT_EQ(f.world.time.timeScale, 1);
    }
    auto scales = LinesOfKind(traced.Lines(), "timescale");
    // One line is from time-up and the other from the test's own SetTimeScale(1). A second stop by
    // the timer would add a third.
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0]["value"], 0);
    EXPECT_EQ(scales[0]["f"], 1200);
}

TEST(Timer, SecondsAndHundredthsAlwaysShowTwoDigitsAndNoMinus) {
    LevelFixture f;
    Timer& timer = f.Countdown();
    timer.minutes = 0;
    timer.seconds = 9;
    // A frame takes 100/60, about 1.67 hundredths, so 7 becomes 5.33 and shows as 05. From 1 the
    // counter reaches -0.67, which must show as 00 while the seconds stay at 9.
    timer.miliseconds = 7;
    f.Run(1);
    EXPECT_EQ(f.TimerLabel().text, "0:09:05");
    // The counter dips just below zero in this frame.
    timer.miliseconds = 1;
    f.Run(1);
    EXPECT_EQ(timer.milisecondsString, "00");
    EXPECT_EQ(f.TimerLabel().text, "0:09:00");
}

TEST(Timer, LoseTimeNearTheEndRunsOutAfterTheHundredthsLeft) {
    LevelFixture f;
    Timer& timer = f.Countdown();
    timer.minutes = 0;
    timer.seconds = 3;
    // The extra 100/60 is what the next frame takes away, so the label shows exactly 40 after it.
    timer.miliseconds = 40 + 100 / 60.f;
    timer.AddTime(-5);
    f.Run(1);
    EXPECT_EQ(f.TimerLabel().text, "0:00:40");
    int frames = 1;
    // The limit of 100 frames keeps the test from hanging if the game never ends.
    while (!LevelManager::In(f.world).gameOver && frames < 100) {
        f.Run(1);
        ++frames;
    }
    // 0.4 s, to within a frame.
    EXPECT_NEAR(frames, 25, 1);
}

TEST(Timer, AsksTheAdsManagerOncePerGameAndTurnsWhiteWhenTimeIsAdded) {
    TraceFile traced;
    {
        LevelFixture f(1, &traced.trace);
        f.world.CreateObject("Ads").AddComponent<AdsManager>();
        Timer& timer = f.Countdown();
        timer.minutes = 0;
        timer.seconds = 4;
        f.Run(30);
        EXPECT_EQ(f.TimerLabel().color, Color::Red());
        EXPECT_TRUE(timer.videoAvailableChecked);
        // After 30 frames 3.5 s are left, so adding 5 gives 8.5 and the label turns white. Six
        // seconds later about 2.5 s are left and it is red again; that second drop below 5 s must
        // not bring a second question.
        timer.AddTime(5);
        f.Run(1);
        EXPECT_EQ(f.TimerLabel().color, Color::White());
        f.RunSeconds(6);
        EXPECT_EQ(f.TimerLabel().color, Color::Red());
    }
    auto logs = LinesOfKind(traced.Lines(), "log");
    int asked = 0;
    for (auto& line : logs)
        asked += line["text"] == "isVideoAvailable";
    EXPECT_EQ(asked, 1);
}

TEST(Timer, NoQuestionToTheAdsManagerAfterAContinue) {
    LevelFixture f;
    auto& ads = f.world.CreateObject("Ads").AddComponent<AdsManager>();
    (void)ads;
    LevelManager::In(f.world).alreadyContinuedWithVideo = true;
    f.Countdown().minutes = 0;
    f.Countdown().seconds = 3;
    f.Run(2);
    // The check is used up for this game even though nothing was asked.
    EXPECT_TRUE(f.Countdown().videoAvailableChecked);
}

TEST(Timer, PausedLabelKeepsItsTextAndColour) {
    LevelFixture f;
    f.Countdown().minutes = 0;
    f.Countdown().seconds = 4;
    // Starting below 5 s makes the label red, so a reset to white during the pause would be
    // noticed.
    f.Run(10);
    std::string before = f.TimerLabel().text;
    f.Level().PauseGame();
    f.world.SetTimeScale(1); // even with time running, the paused countdown stands
    f.Run(60);
    EXPECT_EQ(f.TimerLabel().text, before);
    EXPECT_EQ(f.TimerLabel().color, Color::Red());
}

TEST(Timer, WatchVideoPanelShowsOnlyWhenAVideoIsReadyAndNotYetUsed) {
    struct Case {
        bool videoReady, continued, wantPanel;
    };
    // Each case gets a fresh level. The last one shows that an earlier continue hides the panel
    // even when a video is ready.
    for (Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        LevelFixture f;
        AdsManager::In(f.world).videoReady = c.videoReady;
        LevelManager::In(f.world).alreadyContinuedWithVideo = c.continued;
        f.EndTimeNow();
        f.Run(1);
        EXPECT_TRUE(LevelManager::In(f.world).gameOver);
        EXPECT_EQ(f.Obj("Canvas/PopUpGameOver/Panel/WatchVideoPanel").ActiveSelf(), c.wantPanel)
            << c.videoReady << c.continued;
    }
}

// A best score before the game, if stored is true, and what must remain after it; best is ignored
// when stored is false. The written flag says whether the game itself must save a new value.
struct BestCase {
    bool stored;
    int best, score, want;
    bool written;
};

class TimerBestScore : public testing::TestWithParam<BestCase> {};

TEST_P(TimerBestScore, KeptOnlyWhenBeaten) {
    const BestCase& c = GetParam();
    TraceFile traced;
    // The folder is named here so that a second settings object can open the same data later.
    const std::filesystem::path data = traced.dir.path / "data";
    {
        LevelFixture f(1, &traced.trace, AdMode::Fill, data);
        if (c.stored)
            f.world.settings.SetInt("ScoreOfTheHighes", c.best);
        f.Level().pointsScored = c.score;
        f.EndTimeNow();
        f.Run(3);
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(f.world.settings.GetInt("ScoreOfTheHighes", -1), c.want);
        if (c.written) {
            // What a copy killed once the save shows leaves on disk.
            f.world.settings.Flush();
            EXPECT_FALSE(LinesOfKind(traced.Lines(), "save").empty());
            Log quiet;
            quiet.SetEnabled(false);
            // A separate object that reads the folder afresh, so the value comes from disk and not
            // from the level's memory.
            Settings disk(quiet, nullptr);
            disk.Open(data);
            EXPECT_EQ(disk.GetInt("ScoreOfTheHighes", -1), c.want);
        }
    }
    int writes = 0;
    for (auto& line : LinesOfKind(traced.Lines(), "setting"))
        writes += line["key"] == "ScoreOfTheHighes";
    // The shared settings object creates the key as 0 at start-up.
    EXPECT_EQ(writes, 1 + (c.stored ? 1 : 0) + (c.written ? 1 : 0));
}

// Covers a score above, equal to and below the stored best, then a game without one. An equal
// score writes nothing, and neither does 0 when no best was stored, since the key already holds 0.
INSTANTIATE_TEST_SUITE_P(Cases, TimerBestScore,
                         testing::Values(BestCase{true, 10, 12, 12, true}, BestCase{true, 10, 10, 10, false},
                                         BestCase{true, 10, 3, 10, false}, BestCase{false, 0, 4, 4, true},
                                         BestCase{false, 0, 0, 0, false}));

} // namespace
