/*
 * Tests the board of best scores from the end of a game to the rows in the menu popup. Scores come
 * in either by playing the level to its time-up or by posting them through GlobalVariables, and
 * they are read back from the popup's rows or with BestScores::Read. Each start gets a fixed
 * December date, because the star depends on whether a score is from today. Popups need time to
 * open and close, so the helpers and tests run the app for a while after each press.
 */
#include "level/LevelManager.h"
#include "level/Timer.h"
#include "menus/BestScores.h"
#include "menus/GlobalVariables.h"
#include "menus/LeaderboardPopUp.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

namespace {

// Day 24 is the date that shows as 24.12. in a row and as 2026-12-24 in the stored board.
std::tm Day(int day) {
    return *LocalTime(2026, 12, day, 10, 0);
}

// Plays a game in the level to its time-up with that score, then restarts.
void PlayGame(AppStart& app, int score) {
    // The score goes in before the clock runs out, as the game that ends then is recorded with it.
    LevelManager::Instance(app.world)->pointsScored = score;
    Timer& timer = *app.Obj("TimerText").GetComponent<Timer>();
    // All three parts must be zero for the time to be up; the frames run next let the level notice
    // it.
    timer.minutes = 0;
    timer.seconds = 0;
    timer.miliseconds = 0;
    app.Run(3);
    LevelManager::Instance(app.world)->RestartGame();
    // Gives the restart time to finish, so that the next call finds a manager and a timer for a
    // new game.
    app.RunSeconds(1.5f);
}

// The board as its popup shows it: each shown row's score, and whether it is starred.
std::vector<std::string> ShownBoard(AppStart& app) {
    std::vector<std::string> rows;
    for (int i = 1; i <= 10; ++i) {
        const std::string row = "Canvas/PopUpLeaderboard/AnimationHolder/Body/Row" + std::to_string(i);
        // Unused rows are hidden, so the length of the result is the number of entries on the
        // board.
        if (!app.Shown(row))
            continue;
        std::string entry = app.Obj(row + "/Score").GetComponent<Text>()->text;
        if (app.Shown(row + "/NewBest"))
            entry += "*";
        rows.push_back(entry);
    }
    return rows;
}

void OpenBoard(AppStart& app) {
    app.Press("Canvas/MainMenu/BottomBar/LeaderboardButton");
    // Lets the popup finish opening, so rows are read and buttons pressed at rest.
    app.RunSeconds(1.3f);
}

TEST(Leaderboard, ThreeGamesShowBestFirstAfterARestartWithTodaysBestStarred) {
    TempDir dir;
    {
        AppStart level(dir.path, "Level", Day(24));
        level.Run(2);
        // The best game is neither first nor last, so the order on the board can only come from
        // sorting.
        for (int score : {12, 40, 25})
            PlayGame(level, score);
    }
    {
        AppStart menu(dir.path, "MainScene", Day(24));
        menu.Run(2);
        OpenBoard(menu);
        EXPECT_EQ(ShownBoard(menu), (std::vector<std::string>{"40*", "25", "12"}));
        EXPECT_EQ(
            menu.Obj("Canvas/PopUpLeaderboard/AnimationHolder/Body/Row1/Date").GetComponent<Text>()->text,
            "24.12.");
    }
    // A day later the best is no longer today's.
    AppStart later(dir.path, "MainScene", Day(25));
    later.Run(2);
    OpenBoard(later);
    EXPECT_EQ(ShownBoard(later), (std::vector<std::string>{"40", "25", "12"}));
    // The best score of the game itself stays its own.
    EXPECT_EQ(later.world.settings.GetInt("ScoreOfTheHighes", -1), 40);
}

// Before the first game the board is no blank card: balloons over a cloud, and a line telling a
// parent what will show there; the first game's score takes its place.
TEST(Leaderboard, AnEmptyBoardShowsAPictureAndALineForTheParent) {
    TempDir dir;
    AppStart app(dir.path, "MainScene", Day(24));
    app.Run(2);
    OpenBoard(app);
    const std::string empty = "Canvas/PopUpLeaderboard/AnimationHolder/Body/EmptyBoard";
    ASSERT_TRUE(app.Shown(empty));
    EXPECT_TRUE(ShownBoard(app).empty());
    for (const char* picture : {"Cloud", "BaloonRedHolder/BaloonRed", "BaloonYellowHolder/BaloonYellow"})
        EXPECT_TRUE(app.Obj(empty + "/" + picture).GetComponent<Image>()->sprite) << picture;
    EXPECT_FALSE(app.Obj(empty + "/Message").GetComponent<Text>()->text.empty());
    app.Press("Canvas/PopUpLeaderboard/AnimationHolder/Body/CloseButton");
    app.RunSeconds(1.3f);
    // Posted while the popup is closed; opening it again has to build the rows from the new board.
    GlobalVariables::In(app.world).globalVariables->PostScoreToLeaderboard(14);
    OpenBoard(app);
    EXPECT_FALSE(app.Shown(empty));
    EXPECT_EQ(ShownBoard(app), std::vector<std::string>{"14*"});
}

TEST(Leaderboard, KeepsTheTenBestAndAContinuedGameCountsOnce) {
    TempDir dir;
    AppStart app(dir.path, "MainScene", Day(24));
    app.Run(2);
    GlobalVariables& global = *GlobalVariables::In(app.world).globalVariables;
    // Thirteen games for ten places. The best ten of them end in 5 and 3, so 2, 1 and 0 are off
    // the board, and the two games with 30 each keep a row.
    for (int score : {5, 50, 0, 7, 30, 9, 30, 11, 2, 60, 8, 1, 3})
        global.PostScoreToLeaderboard(score);
    // The last game went on after a video and ended with more.
    global.PostScoreToLeaderboard(33, true);
    std::vector<int> scores;
    for (const BestScore& entry : BestScores::Read(app.world))
        scores.push_back(entry.score);
    // The 33 stands third and the 3 of the game it continues is gone, which leaves ten entries
    // with 5 as the last.
    EXPECT_EQ(scores, (std::vector<int>{60, 50, 33, 30, 30, 11, 9, 8, 7, 5}));
}

struct BadBoard {
    const char* why;
    std::optional<std::string> text; // nullopt: an integer under the key
};

// The entries run from 50 down to 40 and each is valid and in order, so their number is the only
// thing wrong with this board.
std::string ElevenEntries() {
    std::string list = "[";
    for (int i = 0; i < 11; ++i)
        list +=
            std::string(i ? "," : "") + R"({"score":)" + std::to_string(50 - i) + R"(,"date":"2026-12-24"})";
    return list + "]";
}

class LeaderboardBadData : public testing::TestWithParam<BadBoard> {};

// Every bad board is treated alike: it is dropped as a whole, with no attempt to keep its good
// entries.
TEST_P(LeaderboardBadData, ShowsAnEmptyBoardWithOneLogLineAndTheNextGameStartsAFreshOne) {
    TempDir dir;
    AppStart app(dir.path, "MainScene", Day(24));
    // The key is filled before the first frame, so whatever reads the board during the start
    // already meets the bad data.
    if (GetParam().text)
        app.world.settings.SetString(BestScores::key, *GetParam().text);
    else
        app.world.settings.SetInt(BestScores::key, 7);
    app.Run(2);
    OpenBoard(app);
    EXPECT_TRUE(app.Shown("Canvas/PopUpLeaderboard"));
    EXPECT_TRUE(ShownBoard(app).empty());
    // The start and the opening of the popup may both need the board, yet the message must appear
    // once in total.
    int lines = 0;
    std::fflush(nullptr);
    for (auto& line : app.Lines("log"))
        lines += line["text"].get<std::string>().starts_with("BestScores: the stored board is unreadable");
    EXPECT_EQ(lines, 1);
    GlobalVariables::In(app.world).globalVariables->PostScoreToLeaderboard(14);
    // A size of 1 shows that nothing of the bad board was carried over into the new one.
    ASSERT_EQ(BestScores::Read(app.world).size(), 1u);
    EXPECT_EQ(BestScores::Read(app.world)[0], (BestScore{14, "2026-12-24"}));
}

// The cases cover text that does not parse, a value of the wrong type, wrong field types, and
// well-formed lists that break a rule of the board: best first, no negative score, at most ten
// entries. The last is 100000 opening brackets, which a parser must refuse without running out of
// stack.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaderboardBadData,
    testing::Values(BadBoard{"not JSON", "40@2026-12-24"}, BadBoard{"an integer", std::nullopt},
                    BadBoard{"score not a number", R"([{"score":"40","date":"2026-12-24"}])"},
                    BadBoard{"date not a date", R"([{"score":40,"date":"yesterday"}])"},
                    BadBoard{"out of order",
                             R"([{"score":4,"date":"2026-12-24"},{"score":40,"date":"2026-12-24"}])"},
                    BadBoard{"negative", R"([{"score":-4,"date":"2026-12-24"}])"},
                    BadBoard{"eleven entries", ElevenEntries()}, BadBoard{"huge", std::string(100000, '[')}),
    [](const testing::TestParamInfo<BadBoard>& param) {
        // Test names may not contain spaces, so "not JSON" becomes notJSON.
        std::string name = param.param.why;
        std::erase(name, ' ');
        return name;
    });

struct CloseCase {
    const char* name;
    int way; // 0 the ×, 1 a tap beside the panel, 2 the back key
};

class LeaderboardClose : public testing::TestWithParam<CloseCase> {};

TEST_P(LeaderboardClose, ClosesAndTheMenuWorksAgain) {
    TempDir dir;
    AppStart app(dir.path, "MainScene", Day(24));
    app.Run(2);
    OpenBoard(app);
    ASSERT_TRUE(app.Shown("Canvas/PopUpLeaderboard"));
    if (GetParam().way == 0)
        app.Press("Canvas/PopUpLeaderboard/AnimationHolder/Body/CloseButton");
    else if (GetParam().way == 1)
        app.Press("Canvas/PopUpLeaderboard");
    else
        app.Back();
    app.RunSeconds(1.3f);
    EXPECT_FALSE(app.Shown("Canvas/PopUpLeaderboard"));
    // The back key has to be used up by the popup; the menu below must not take it as a wish to
    // quit.
    EXPECT_FALSE(app.world.QuitRequested());
    EXPECT_FALSE(app.Menus().popupOpened);
    // It opens again, once.
    OpenBoard(app);
    EXPECT_TRUE(app.Shown("Canvas/PopUpLeaderboard"));
    // Opening a second time must reuse or replace the popup, not add another beside it.
    EXPECT_EQ(app.world.FindObjectsOfType<LeaderboardPopUp>().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaderboardClose,
                         testing::Values(CloseCase{"Cross", 0}, CloseCase{"TapOutside", 1},
                                         CloseCase{"Back", 2}),
                         [](const testing::TestParamInfo<CloseCase>& param) { return param.param.name; });

} // namespace
