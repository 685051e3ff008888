/*
 * Tests the daily reward streak from the date rule up to the popup on the screen. Most tests start
 * the app several times on one temporary folder, each time with a set date, so the only link
 * between two starts is what the earlier one stored there. The streak check runs in the first
 * frames of the main menu, so a test runs at least one frame before it reads the stored day or an
 * animator. Collecting is then tested by button presses, by raw touches and by running the
 * counting routine directly.
 */
#include "menus/DailyRewards.h"

#include "engine/animation/Animator.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using Streak = DailyRewards::Streak;

TEST(DailyRewards, JudgesDatesByTheCalendar) {
    struct Case {
        year_month_day quit, today;
        Streak want;
    };
    // One calendar day on is NextDay, also over the end of a month or year: 28 February to 1 March
    // in 2026, but not in leap year 2028, where the 29th lies between. A longer absence is Gap
    // inside one month (10 to 13 March) and Reset once the month or year differs, even for two
    // days such as 29 April to 1 May. A date before the quit, as after a clock set back, counts as
    // SameDay.
    const Case cases[] = {
        {2026y / December / 31, 2027y / January / 1, Streak::NextDay},
        {2026y / December / 31, 2027y / January / 2, Streak::Reset},
        {2026y / December / 30, 2027y / January / 1, Streak::Reset},
        {2026y / February / 28, 2026y / March / 1, Streak::NextDay},
        {2026y / February / 27, 2026y / March / 1, Streak::Reset},
        {2028y / February / 28, 2028y / March / 1, Streak::Reset},
        {2028y / February / 28, 2028y / February / 29, Streak::NextDay},
        {2028y / February / 29, 2028y / March / 1, Streak::NextDay},
        {2026y / April / 30, 2026y / May / 1, Streak::NextDay},
        {2026y / April / 29, 2026y / May / 1, Streak::Reset},
        {2026y / January / 31, 2026y / February / 1, Streak::NextDay},
        {2026y / March / 10, 2026y / March / 11, Streak::NextDay},
        {2026y / March / 10, 2026y / March / 13, Streak::Gap},
        {2026y / March / 10, 2026y / March / 10, Streak::SameDay},
        {2026y / March / 10, 2026y / March / 2, Streak::SameDay},
        {2026y / March / 1, 2025y / December / 31, Streak::SameDay},
        {2025y / May / 10, 2026y / May / 11, Streak::Reset},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyRewards::Judge(c.quit, c.today), c.want)
            << int(c.quit.year()) << "-" << unsigned(c.quit.month()) << "-" << unsigned(c.quit.day())
            << " to " << int(c.today.year()) << "-" << unsigned(c.today.month()) << "-"
            << unsigned(c.today.day());
}

// Months run from 1 to 12 here, while tm_mon in the result counts from 0. Noon is the default
// hour, so a test names one only where it matters.
std::tm At(int year, int month, int day, int hour = 12) {
    return *LocalTime(year, month, day, hour, 0);
}

// One start of the main menu on a given day, with what the streak check did.
struct Visit {
    // -1 means that nothing was stored, which a stored 0 of a first run must not be confused with.
    int levelReward = -1;
    std::string arrival;  // the popup's state
    std::string animated; // the day object whose animation plays
};

// The app is destroyed on return, so the next visit to the same folder has to rely on stored data.
// One frame is enough for the streak check and for the animators to take their states.
Visit StartOn(const std::filesystem::path& dir, std::tm day) {
    AppStart app(dir, "MainScene", day);
    app.Run(1);
    Visit v;
    v.levelReward = app.world.settings.GetInt("LevelReward", -1);
    v.arrival = app.Obj("DailyReward").GetComponent<Animator>()->CurrentState();
    // DayOne is an object apart from Day1: it plays when the streak starts again after a gap.
    for (const char* name : {"Day1", "Day2", "Day3", "Day4", "Day5", "Day6", "DayOne"})
        if (app.Obj(name).GetComponent<Animator>()->CurrentState() == "DailyRewardDay")
            v.animated = name;
    return v;
}

// The visits build on each other: each is judged against the day of the one before, so their order
// cannot change and none can be left out.
TEST(DailyRewards, StreakRunsSixDaysThenStartsAgainAndAGapStartsAtDayOne) {
    TempDir dir;
    Visit first = StartOn(dir.path, At(2026, 12, 27));
    EXPECT_EQ(first.levelReward, 0);
    EXPECT_EQ(first.arrival, "");
    struct Want {
        std::tm day;
        int levelReward;
        const char* animated;
    };
    // The second start on 28 December leaves the count at 1. After day 6 the next day wraps to 1.
    // From 3 to 6 January is a gap within the month and plays DayOne, while 7 January to 9
    // February crosses a month, is a reset and plays Day1. Both store 1.
    const Want visits[] = {
        {At(2026, 12, 28), 1, "Day1"}, {At(2026, 12, 28, 20), 1, ""}, {At(2026, 12, 29), 2, "Day2"},
        {At(2026, 12, 30), 3, "Day3"}, {At(2026, 12, 31), 4, "Day4"}, {At(2027, 1, 1), 5, "Day5"},
        {At(2027, 1, 2), 6, "Day6"},   {At(2027, 1, 3), 1, "Day1"},   {At(2027, 1, 6), 1, "DayOne"},
        {At(2027, 1, 7), 2, "Day2"},   {At(2027, 2, 9), 1, "Day1"},
    };
    for (const Want& w : visits) {
        Visit v = StartOn(dir.path, w.day);
        const std::string when = std::to_string(w.day.tm_mon + 1) + "/" + std::to_string(w.day.tm_mday);
        EXPECT_EQ(v.levelReward, w.levelReward) << when;
        EXPECT_EQ(v.animated, w.animated) << when;
        EXPECT_EQ(v.arrival, *w.animated ? "DailyRewardArrival" : "") << when;
    }
}

TEST(DailyRewards, ComingBackToTheMenuTheSameDayDoesNotMoveTheStreakAgain) {
    TempDir dir;
    StartOn(dir.path, At(2026, 5, 4));
    // The first menu visit moves the streak from 0 to 1. Loading the menu again in the same run
    // builds its objects anew, and a second check must not make it 2.
    AppStart app(dir.path, "MainScene", At(2026, 5, 5));
    app.Run(1);
    EXPECT_EQ(DailyRewards::In(app.world).LevelReward, 1);
    app.Press("PlayButton");
    app.Run(2);
    app.world.scenes.LoadScene("MainScene");
    app.Run(2);
    EXPECT_EQ(app.world.settings.GetInt("LevelReward"), 1);
    EXPECT_EQ(app.Obj("DailyReward").GetComponent<Animator>()->CurrentState(), "");
}

TEST(DailyRewards, UnreadableQuitTimeCountsAsAFirstRun) {
    TempDir dir;
    {
        AppStart app(dir.path, "MainScene", At(2026, 5, 4));
        // A 3 is stored so that the 0 expected below can only come from a reset.
        app.world.settings.SetInt("LevelReward", 3);
        app.world.SendApplicationQuit();
        // Written after the quit, since leaving the app stores a proper time under this key and
        // would overwrite the text.
        app.world.settings.SetString("VremeQuit", "yesterday, more or less");
        app.world.settings.Save();
    }
    AppStart app(dir.path, "MainScene", At(2026, 5, 5));
    app.Run(1);
    EXPECT_EQ(app.world.settings.GetInt("LevelReward"), 0);
    EXPECT_EQ(app.Obj("DailyReward").GetComponent<Animator>()->CurrentState(), "");
    bool logged = false;
    for (auto& line : app.Lines("log"))
        logged |= line["text"].get<std::string>().find("VremeQuit") != std::string::npos;
    EXPECT_TRUE(logged);
}

// A stored streak day no popup can show would leave one that Collect cannot send away.
TEST(DailyRewards, AStoredDayOutsideTheStreakStartsAfresh) {
    // The values are one below the range, the first above the six days, and the largest 32-bit
    // int, to which 1 cannot be added without overflow.
    for (int stored : {-3, 7, 2147483647}) {
        TempDir dir;
        {
            AppStart app(dir.path, "MainScene", At(2026, 5, 4));
            app.world.SendApplicationQuit();
            app.world.settings.SetInt("LevelReward", stored);
            app.world.settings.Save();
        }
        // This is the day after the quit, so by the dates alone the streak would go on. The 0
        // therefore comes from the rejected value.
        AppStart app(dir.path, "MainScene", At(2026, 5, 5));
        app.Run(1);
        EXPECT_EQ(DailyRewards::In(app.world).LevelReward, 0) << stored;
        EXPECT_EQ(app.world.settings.GetInt("LevelReward"), 0) << stored;
        EXPECT_EQ(app.Obj("DailyReward").GetComponent<Animator>()->CurrentState(), "") << stored;
        bool logged = false;
        for (auto& line : app.Lines("log"))
            logged |= line["text"].get<std::string>().find("LevelReward " + std::to_string(stored)) !=
                      std::string::npos;
        EXPECT_TRUE(logged) << stored;
        app.world.settings.Flush(); // what the next day's start reads is on the disk
        EXPECT_EQ(StartOn(dir.path, At(2026, 5, 6)).animated, "Day1") << stored;
    }
}

// The run ends in the level, away from the menu and its popup, yet 4 May must still be known as
// the last day.
TEST(DailyRewards, AFirstDayThatEndsInTheLevelStartsTheStreakNextDay) {
    TempDir dir;
    {
        AppStart app(dir.path, "MainScene", At(2026, 5, 4));
        app.Run(1);
        app.Press("PlayButton");
        app.RunUntilScene("Level");
    }
    Visit next = StartOn(dir.path, At(2026, 5, 5));
    EXPECT_EQ(next.levelReward, 1);
    EXPECT_EQ(next.animated, "Day1");
}

TEST(DailyRewards, CollectingCountsTheCoinsInTenStepsOnceAndTheSixthDayCountsNone) {
    TempDir dir;
    StartOn(dir.path, At(2026, 5, 4));
    {
        AppStart app(dir.path, "MainScene", At(2026, 5, 5));
        app.Run(1);
        Text& coins = *app.Obj("DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text")
                           .GetComponent<Text>();
        std::vector<std::string> shown;
        app.Press("CollectButton");
        // The second press comes while the first count is running and must not start another.
        app.Press("CollectButton");
        // Only changes are recorded, so the size of the list is the number of different texts in a
        // row, including the one standing right after the presses.
        for (int i = 0; i < 60; ++i) {
            if (shown.empty() || shown.back() != coins.text)
                shown.push_back(coins.text);
            app.Run(1);
        }
        EXPECT_EQ(shown.size(), 10u);
        EXPECT_EQ(coins.text, "100");
        app.RunSeconds(0.3f);
        EXPECT_EQ(app.Obj("DailyReward").GetComponent<Animator>()->CurrentState(), "DailyRewardDeparting");
    }
    AppStart app(dir.path, "MainScene", At(2026, 5, 6));
    app.Run(1);
    // By the dates this start is on day 2. The 6 is written after the first frame, because the
    // streak check there sets the value itself.
    DailyRewards::In(app.world).LevelReward = 6;
    app.Press("CollectButton");
    app.RunSeconds(1);
    EXPECT_EQ(app.Obj("DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text")
                  .GetComponent<Text>()
                  ->text,
              "0");
    // Its card promises what it gives.
    EXPECT_EQ(app.Obj("Day6/Amount").GetComponent<Text>()->text, "0");
    EXPECT_EQ(app.Obj("DailyReward").GetComponent<Animator>()->CurrentState(), "DailyRewardDeparting");
}

// The popup slides in over half a second; a child taps Collect where it is drawn, on its way up.
// Each such tap collects, from the first frame the button shows whole on the screen.
TEST(DailyRewards, CollectTappedWhileThePopupArrivesCollects) {
    TempDir yesterday;
    StartOn(yesterday.path, At(2026, 5, 4));
    // Tries the tap after 1 frame, then 2, and so on, until one lands on the popup at rest. The
    // limit of 60 frames keeps the loop from running forever if it never gets there.
    for (int frames = 1;; ++frames) {
        ASSERT_LT(frames, 60) << "the popup never arrived";
        // Each tap on a start of its own the day after, as the popup comes only once a day.
        TempDir dir;
        // The copy leaves the original folder untouched, so 4 May stays the last day for every
        // try.
        std::filesystem::copy(yesterday.path, dir.path, std::filesystem::copy_options::recursive);
        AppStart app(dir.path, "MainScene", At(2026, 5, 5));
        app.Run(frames);
        const Rect drawn = app.Obj("DailyReward/AnimationHolder/Body/CollectButton")
                               .GetComponent<RectTransform>()
                               ->ScreenRect();
        // Screen y grows downwards, so this skips the frames in which the button's lower edge is
        // still below the screen.
        if (drawn.y + drawn.height > static_cast<float>(app.world.ScreenHeight()))
            continue;
        // Read before the tap, because the two frames of the tap move the popup on.
        const bool arrived =
            app.Obj("DailyReward/AnimationHolder").GetComponent<RectTransform>()->anchoredPosition.y == 0;
        app.world.input.EditTouches() = {{0, TouchPhase::Began, drawn.Center()}};
        app.Run(1);
        // The finger lifts where it came down, although the button may have moved since.
        app.world.input.EditTouches() = {{0, TouchPhase::Ended, drawn.Center()}};
        app.Run(1);
        app.world.input.EditTouches().clear();
        EXPECT_TRUE(app.Obj("DailyReward").GetComponent<DailyRewards>()->rewardCompleted)
            << "tapped after " << frames << " frames";
        if (arrived)
            break;
    }
}

TEST(DailyRewards, AnAmountNotAMultipleOfTenStillEndsOnItsTarget) {
    TempDir dir;
    AppStart app(dir.path, "MainScene", At(2026, 5, 4));
    auto& rewards = *app.Obj("DailyReward").GetComponent<DailyRewards>();
    // 95 leaves a rest of 5 when split into ten steps, and 7 is smaller than the number of steps,
    // so a whole-number step would be 0.
    for (int amount : {95, 7}) {
        Text& coins = *rewards.moneyText;
        coins.text = "0";
        rewards.StartRoutine("CountCoins", rewards.CountCoins(amount));
        // The time allowed grows with the amount: 7.6 seconds for 95 and 0.56 for 7.
        app.RunSeconds(amount * 0.08f);
        EXPECT_EQ(coins.text, std::to_string(amount));
    }
}

TEST(DailyRewards, LeavingTheAppStoresTheLocalTime) {
    TempDir dir;
    AppStart app(dir.path, "MainScene", At(2026, 7, 9, 18));
    app.RunSeconds(2);
    app.world.SendApplicationPause(true);
    // The start at 18:00 plus the two seconds run, in local time with padded fields, the form the
    // next start has to read back.
    EXPECT_EQ(app.world.settings.GetString("VremeQuit"), "2026-07-09 18:00:02");
}

} // namespace
