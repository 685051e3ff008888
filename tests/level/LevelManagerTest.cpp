/*
 * Plays the level scene through a fixture and checks score, countdown, pausing, restarting,
 * spawning and pooled effects. Flags such as gamePaused and gameOver belong to the world and
 * outlive a scene, while the score, multiplier and pools belong to the level component, which goes
 * away with its scene. Popups and restarts take effect over a number of frames, so the tests press
 * or call, run the world for a while, and only then look. Where the moment matters, they check on
 * both sides of it. Tests that loop over cases build a new world for each one, so nothing carries
 * over.
 */
#include "ads/AdsManager.h"
#include "engine/core/Camera.h"
#include "level/Baloon.h"
#include "level/BaloonParticle.h"
#include "level/FingerPower.h"
#include "level/PlayAreaFit.h"
#include "tests/support/LevelFixture.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelManager, CreationPreparesAFreshGame) {
    // A game left every flag of the world set; the level scene made next starts afresh.
    LevelFixture f;
    LevelManager::In(f.world).gamePaused = true;
    LevelManager::In(f.world).gameOver = true;
    LevelManager::In(f.world).doublePointsActive = true;
    LevelManager::In(f.world).alreadyContinuedWithVideo = true;
    AdsManager::In(f.world).videoReady = true;
    f.world.scenes.LoadNow("Level");
    // Fetched only after the load, because a reference taken earlier would belong to the scene
    // that was replaced.
    LevelManager& level = f.Level();
    EXPECT_FALSE(LevelManager::In(f.world).gamePaused);
    EXPECT_FALSE(LevelManager::In(f.world).gameOver);
    EXPECT_FALSE(LevelManager::In(f.world).doublePointsActive);
    EXPECT_FALSE(LevelManager::In(f.world).alreadyContinuedWithVideo);
    EXPECT_FALSE(AdsManager::In(f.world).videoReady);
    EXPECT_EQ(level.fallingSpeed, -600);
    EXPECT_EQ(level.pointsScored, 0);
    EXPECT_EQ(level.pointsMultiplier, 1);
    // Puts the end of the window, start plus duration, at -1. That is before the clock's zero, so
    // a new game can't find a window still open.
    EXPECT_FLOAT_EQ(level.doublePointsStartTime, -1 - level.doublePointsDuration);
    EXPECT_EQ(f.Countdown().minutes, 1);
    EXPECT_EQ(f.Countdown().seconds, 0);
    EXPECT_EQ(level.pauseButtonHolder->anchoredPosition, (Vec2{-90, -90}));
    EXPECT_EQ(level.timerHolder->anchoredPosition, (Vec2{20, 118}));
    EXPECT_EQ(level.pointsHolder->anchoredPosition, (Vec2{22, -142}));
    f.Run(1);
    EXPECT_EQ(f.world.Find("CloudBlocker"), nullptr);
    // A game begins with no balloons; the spawner waits first.
    EXPECT_EQ(f.Obj("BaloonsHolder").ChildCount(), 0);
    EXPECT_EQ(level.RunningRoutineCount("SpawnBaloon"), 1);
}

// Whole minutes are split off and the rest stays in seconds, fraction included: 90 gives 1 and 30,
// 60 gives 1 and 0 rather than 0 and 60, and 12.5 stays 12.5.
TEST(LevelManager, TimerSetUpFromGameTime) {
    struct Case {
        float gameTime, minutes, seconds;
    };
    for (Case c : {Case{20, 0, 20}, Case{90, 1, 30}, Case{60, 1, 0}, Case{12.5f, 0, 12.5f}}) {
        LevelFixture f;
        f.Run(1);
        LevelManager& level = f.Level();
        // The length is set before the restart because the restart is what fills the countdown
        // from it.
        level.gameTimeOrig = c.gameTime;
        level.RestartGame();
        f.RunUntilRestarted();
        EXPECT_EQ(f.Countdown().minutes, c.minutes) << c.gameTime;
        EXPECT_FLOAT_EQ(f.Countdown().seconds, c.seconds) << c.gameTime;
    }
}

// The multiplier applies at the moment of scoring and leaves earlier points alone: 1 × 1 + 3 × 2 =
// 7.
TEST(LevelManager, ScoreCountsTimesTheMultiplier) {
    LevelFixture f;
    LevelManager& level = f.Level();
    level.ScorePoint(1);
    level.pointsMultiplier = 2;
    level.ScorePoint(3);
    EXPECT_EQ(level.pointsScored, 7);
    EXPECT_EQ(f.Obj("PointsText").GetComponent<Text>()->text, "7");
}

TEST(LevelManager, PauseFreezesTheGameBehindThePausePopup) {
    LevelFixture f;
    f.Run(5);
    f.Press("PauseButton");
    EXPECT_TRUE(LevelManager::In(f.world).gamePaused);
    EXPECT_TRUE(f.Countdown().gamePaused);
    EXPECT_EQ(f.world.time.timeScale, 0);
    EXPECT_TRUE(f.Obj("Canvas/PopUpPause").ActiveSelf());
    EXPECT_TRUE(f.Menus().popupOpened);

    f.Press("ResumeButton");
    EXPECT_EQ(f.world.time.timeScale, 1);
    // Touches and the countdown wait 0.1 s longer than the balloons.
    f.Run(3);
    EXPECT_TRUE(LevelManager::In(f.world).gamePaused);
    // At 60 frames a second, three frames are 0.05 s and seven are about 0.117 s, so the two
    // checks fall on either side of the 0.1 s wait.
    f.Run(4);
    EXPECT_FALSE(LevelManager::In(f.world).gamePaused);
    EXPECT_FALSE(f.Countdown().gamePaused);
    f.RunSeconds(0.2f);
    EXPECT_FALSE(f.Obj("Canvas/PopUpPause").ActiveSelf());
    EXPECT_FALSE(f.Menus().popupOpened);
}

TEST(LevelManager, PauseIsRefusedWhileOverOrWhileAPopupIsOpenOrClosing) {
    enum class Setup { Over, PopupOpen, PopupClosing };
    for (Setup setup : {Setup::Over, Setup::PopupOpen, Setup::PopupClosing}) {
        LevelFixture f;
        f.Run(2);
        LevelManager& level = f.Level();
        if (setup == Setup::Over) {
            f.EndTimeNow();
            f.Run(1);
        } else {
            f.Menus().ShowPopUpMenu(level.gameOverPopup.Get());
            if (setup == Setup::PopupClosing) {
                // Gives the popup time to open fully, so that the close below starts from a
                // settled popup and is still under way after half a second.
                f.RunSeconds(1.3f);
                f.Menus().ClosePopUpMenu(level.gameOverPopup.Get());
                f.RunSeconds(0.5f);
            }
        }
        // Remembered rather than assumed to be 1, since the setup may have changed it; a refused
        // pause must leave it as it was.
        float scale = f.world.time.timeScale;
        level.PauseGame();
        // The pause on leaving the app is a second way in and has to respect the same refusals as
        // the button.
        level.OnApplicationPause(true);
        EXPECT_FALSE(LevelManager::In(f.world).gamePaused) << static_cast<int>(setup);
        EXPECT_FALSE(f.Obj("Canvas/PopUpPause").ActiveSelf()) << static_cast<int>(setup);
        EXPECT_EQ(f.world.time.timeScale, scale);
    }
}

TEST(LevelManager, AppGoingToTheBackgroundPauses) {
    LevelFixture f;
    f.Run(2);
    f.world.SendApplicationPause(true);
    EXPECT_TRUE(LevelManager::In(f.world).gamePaused);
    // Coming back to the app does not resume the game. It stays paused behind the popup until the
    // player chooses to go on.
    f.world.SendApplicationPause(false);
    f.Run(10);
    EXPECT_TRUE(LevelManager::In(f.world).gamePaused);
    EXPECT_TRUE(f.Obj("Canvas/PopUpPause").ActiveSelf());
}

// Continuing restores the time scale and closes the popup in any case, but gamePaused is not
// cleared once the game is over.
TEST(LevelManager, ResumeWhileOverLeavesBothFlagsButLetsTimeRun) {
    LevelFixture f;
    f.Run(2);
    f.Level().PauseGame();
    LevelManager::In(f.world).gameOver = true;
    f.Level().ContinueGame();
    f.RunSeconds(0.5f);
    EXPECT_EQ(f.world.time.timeScale, 1);
    EXPECT_TRUE(LevelManager::In(f.world).gamePaused);
    EXPECT_TRUE(LevelManager::In(f.world).gameOver);
    EXPECT_FALSE(f.Obj("Canvas/PopUpPause").ActiveSelf());
}

// Restart from either popup ends in the same fresh game.
TEST(LevelManager, RestartFromEitherPopupGivesOneSpawnerScoreZeroAndAFreshTimer) {
    for (bool fromGameOver : {false, true}) {
        LevelFixture f;
        LevelManager& level = f.Level();
        f.RunSeconds(3);
        level.ScorePoint(5);
        // There must be balloons to clear, or the empty holder checked after the restart would
        // prove nothing.
        ASSERT_GT(f.Obj("BaloonsHolder").ChildCount(), 0);
        const char* popup = fromGameOver ? "Canvas/PopUpGameOver" : "Canvas/PopUpPause";
        if (fromGameOver) {
            f.EndTimeNow();
            f.Run(1);
        } else {
            level.PauseGame();
        }
        f.Run(10);
        ASSERT_TRUE(f.Obj(popup).ActiveSelf());
        f.Press(std::string(popup) + "/Panel/RestartButton");
        EXPECT_EQ(f.world.time.timeScale, 1);
        // The old spawner stops at the press itself, well before the new one starts, so the two
        // can't overlap.
        EXPECT_EQ(level.RunningRoutineCount("SpawnBaloon"), 0);
        f.Run(1);
        EXPECT_EQ(f.Obj("BaloonsHolder").ChildCount(), 0);
        EXPECT_EQ(f.Obj("ToysHolder").ChildCount(), 0);
        f.RunSeconds(0.5f);
        // The old score stays up for a while after the press and drops to zero only when the new
        // game begins.
        EXPECT_EQ(level.pointsScored, 5);
        f.RunUntilRestarted();
        EXPECT_EQ(level.pointsScored, 0) << popup;
        EXPECT_EQ(f.Obj("PointsText").GetComponent<Text>()->text, "0");
        EXPECT_EQ(level.RunningRoutineCount("SpawnBaloon"), 1);
        EXPECT_FALSE(LevelManager::In(f.world).gamePaused);
        EXPECT_FALSE(LevelManager::In(f.world).gameOver);
        Timer& timer = f.Countdown();
        EXPECT_EQ(timer.minutes, 1);
        EXPECT_EQ(timer.seconds, 0);
        EXPECT_FALSE(timer.gameoverCalled);
        EXPECT_FALSE(timer.gamePaused);
        EXPECT_FALSE(timer.videoAvailableChecked);
        // The hundredths go on from where they stood.
        bool restOfASecond = timer.miliseconds > 0.001f;
        f.Run(1);
        // With hundredths left over, one frame only eats into them and the label still starts with
        // 1:00. With none left, the countdown has to borrow a second at once and shows 0:59.
        EXPECT_EQ(f.TimerLabel().text.substr(0, 5), restOfASecond ? "1:00:" : "0:59:") << f.TimerLabel().text;
        // The popup may still be closing when the new game starts. Once it has gone, there must
        // still be a single spawner.
        f.RunSeconds(1.5f);
        EXPECT_FALSE(f.Obj(popup).ActiveSelf());
        EXPECT_FALSE(f.Menus().popupOpened);
        EXPECT_EQ(level.RunningRoutineCount("SpawnBaloon"), 1);
    }
}

// The second press lands 0.3 s after the first, while the popup is still closing. If each press
// started its own spawner, balloons would come twice as often.
TEST(LevelManager, RestartPressedTwiceWhileThePopupClosesStillGivesOneSpawner) {
    LevelFixture f;
    LevelManager& level = f.Level();
    f.EndTimeNow();
    f.Run(1);
    f.Press("PopUpGameOver/Panel/RestartButton");
    f.RunSeconds(0.3f);
    f.Press("PopUpGameOver/Panel/RestartButton");
    f.RunSeconds(3);
    EXPECT_EQ(level.RunningRoutineCount("SpawnBaloon"), 1);
}

// Checked without running a frame: the lists must be empty as soon as RestartGame returns, so that
// no handler goes on to use objects of the old game.
TEST(LevelManager, RestartClearsTheFingerHandlersLists) {
    LevelFixture f;
    auto& finger = *f.Obj("Main Camera").GetComponent<FingerPower>();
    finger.listOfBombs.emplace_back(&f.Obj("Clouds"));
    finger.listOfObjectsThatNeedCallingClickOn.emplace_back(&f.Obj("Clouds"));
    f.Level().RestartGame();
    EXPECT_TRUE(finger.listOfBombs.empty());
    EXPECT_TRUE(finger.listOfObjectsThatNeedCallingClickOn.empty());
}

TEST(LevelManager, RestartKeepsAnOpenDoublePointsWindow) {
    LevelFixture f;
    f.Run(1);
    LevelManager& level = f.Level();
    // The window is opened by hand, so flag, start time, multiplier and indicator are set together
    // to agree with each other.
    LevelManager::In(f.world).doublePointsActive = true;
    level.doublePointsStartTime = static_cast<float>(f.world.time.time);
    level.pointsMultiplier = 2;
    level.doubleCoinsIndicator->SetActive(true);
    level.RestartGame();
    f.RunSeconds(1);
    EXPECT_TRUE(LevelManager::In(f.world).doublePointsActive);
    EXPECT_EQ(level.pointsMultiplier, 2);
    EXPECT_TRUE(level.doubleCoinsIndicator->ActiveSelf());
}

// Leaving through the popup must set the time scale back to 1, or the menu and the next game would
// start frozen. The level instance is empty in the menu and set again once the level loads.
TEST(LevelManager, HomeWhilePausedReachesTheMainMenuWithTimeRunning) {
    LevelFixture f;
    f.Run(2);
    f.Press("PauseButton");
    f.Press("PopUpPause/Panel/HomeButton");
    f.Run(1);
    EXPECT_EQ(f.world.scenes.ActiveName(), "MainScene");
    EXPECT_EQ(f.world.time.timeScale, 1);
    EXPECT_FALSE(LevelManager::Instance(f.world));
    f.Press("PlayButton");
    f.Run(1);
    EXPECT_EQ(f.world.scenes.ActiveName(), "Level");
    EXPECT_TRUE(LevelManager::Instance(f.world));
}

TEST(LevelManager, SpawnerKeepsItsIntervalAndPutsEachNewBaloonFirst) {
    LevelFixture f;
    f.Run(1);
    LevelManager& level = f.Level();
    // Equal bounds take the chance out of the interval: 0.5 s is 30 frames.
    level.minBaloonSpawnTime = 0.5f;
    level.maxBaloonSpewnTime = 0.5f;
    level.RestartGame();
    f.RunUntilRestarted();
    SceneObject& holder = f.Obj("BaloonsHolder");
    std::vector<int> spawnFrames;
    const SceneObject* first = nullptr;
    // Six intervals take 180 frames and the other five are slack, too few for a seventh balloon.
    for (int frame = 0; frame < 185; ++frame) {
        f.Run(1);
        // A new balloon goes in as the first child, so a change of that child marks a spawn.
        if (holder.ChildCount() > 0 && holder.GetChild(0) != first) {
            first = holder.GetChild(0);
            spawnFrames.push_back(frame);
            EXPECT_EQ(first->localScale, (Vec3{1, 1, 1}));
            // The tolerance leaves room for the little a balloon may move in the frame it appears.
            EXPECT_NEAR(first->WorldPosition().y, -6, 0.06);
            EXPECT_LE(std::abs(first->WorldPosition().x), 3.0f);
        }
    }
    ASSERT_EQ(spawnFrames.size(), 6u);
    for (size_t i = 1; i < spawnFrames.size(); ++i)
        EXPECT_EQ(spawnFrames[i] - spawnFrames[i - 1], 30);
}

TEST(LevelManager, SpawnsAboutTwoBaloonsASecondForAMinute) {
    LevelFixture f;
    int spawned = 0;
    SceneObject& holder = f.Obj("BaloonsHolder");
    const SceneObject* first = nullptr;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        f.Run(1);
        // The name check passes over a first child that is not a plain balloon, so only those
        // called Baloon are counted.
        if (holder.ChildCount() > 0 && holder.GetChild(0) != first && holder.GetChild(0)->name == "Baloon") {
            first = holder.GetChild(0);
            ++spawned;
        }
    }
    // A mean wait of 0.55 s gives about 109 balloons in 60 s. The waits are random, so anything
    // from about 94 to 124 passes.
    EXPECT_NEAR(spawned, 60 / 0.55, 15);
}

// Balloons rise over the whole width the screen shows, from a phone held upright to a tablet
// on its side, and come as many to each stretch of sky: a wider view gets them more often. On a
// portrait phone the range stays -3 to 3.
TEST(LevelManager, TheSpawnerSpreadsOverTheVisibleWidthAtTheSameDensity) {
    struct Shape {
        const char* name;
        int width, height;
    } shapes[] = {{"phone", 720, 1280}, {"tall phone", 1080, 2520}, {"tablet", 1536, 2048},
                  {"square", 700, 700}, {"landscape", 1280, 720},   {"landscape tablet", 2048, 1536}};
    for (const Shape& shape : shapes) {
        WorldConfig config = TestConfig();
        config.screenWidth = shape.width;
        config.screenHeight = shape.height;
        // The screen size has to be in the config before the world exists, so the scene table and
        // the persistent objects are set up by hand before the level is loaded.
        TestWorld f(config);
        f.world.scenes.SetTable(AppScenes());
        CreatePersistentObjects(f.world);
        f.world.scenes.LoadNow("Level");
        f.Run(1);
        const PlayAreaFit& fit = *Camera::Main(f.world)->Object().GetComponent<PlayAreaFit>();
        // The margin between minHalfWidth and the spawn range is kept at any width. With a range
        // of 3, a view one unit wider on each side than the minimum gives a reach of 4.
        const float reach = fit.ViewHalfWidth() - (fit.minHalfWidth - LevelManager::spawnHalfRange);
        SceneObject& holder = f.Obj("BaloonsHolder");
        const SceneObject* first = nullptr;
        int spawned = 0;
        float widest = 0;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            f.Run(1);
            if (holder.ChildCount() > 0 && holder.GetChild(0) != first &&
                holder.GetChild(0)->name == "Baloon") {
                first = holder.GetChild(0);
                ++spawned;
                widest = std::max(widest, std::abs(first->WorldPosition().x));
            }
        }
        // A wider view spreads the spawns in proportion, 4 / 3 in that example, while a narrower
        // one never shrinks them below the basic range.
        const float spread = std::max(1.0f, reach / LevelManager::spawnHalfRange);
        EXPECT_FLOAT_EQ(LevelManager::Instance(f.world)->SpawnSpread(), spread) << shape.name;
        EXPECT_LE(widest, std::max(LevelManager::spawnHalfRange, reach) + 1e-4f) << shape.name;
        // With a hundred or more random positions, at least one almost certainly falls in the
        // outer tenth, which shows that the whole width is used.
        EXPECT_GE(widest, 0.9f * std::max(LevelManager::spawnHalfRange, reach)) << shape.name;
        // Dividing by the spread brings every screen back to the same count: at 4 / 3, some 145
        // balloons come down to about 109.
        EXPECT_NEAR(spawned / spread, 60 / 0.55, 15) << shape.name;
        if (shape.width == 720) {
            EXPECT_EQ(spread, 1) << "a portrait phone plays as it always has";
        }
    }
}

TEST(LevelManager, PoolsLendTheFirstFreeElementAndDropWhenBusy) {
    LevelFixture f;
    LevelManager& level = f.Level();
    // Counts the elements still playing, which are the ones a pool can't lend.
    auto busy = [&](std::vector<Ref<SceneObject>>& pool) {
        int n = 0;
        for (auto& e : pool)
            n += e->GetComponent<BaloonParticle>()->active;
        return n;
    };
    level.PlayParticleOnPosition({10, 20, 0});
    // The first element is still playing, so this call must take the second.
    level.PlayParticleOnPosition({30, 40, 0});
    EXPECT_EQ(level.baloonParticlesPool[0]->localPosition, (Vec3{10, 20, 0}));
    EXPECT_EQ(level.baloonParticlesPool[1]->localPosition, (Vec3{30, 40, 0}));
    EXPECT_EQ(busy(level.baloonParticlesPool), 2);
    f.RunSeconds(1.5f);
    EXPECT_EQ(busy(level.baloonParticlesPool), 0);
    // The search starts from the front each time, so a freed first element is lent again before
    // those never used.
    level.PlayParticleOnPosition({50, 60, 0});
    EXPECT_EQ(level.baloonParticlesPool[0]->localPosition, (Vec3{50, 60, 0}));

    const size_t size = level.addPointsAnimationsPool.size();
    // Three calls more than the pool can serve. They must be dropped, not take over an element in
    // use, so the last element keeps the position given by the last call that fitted.
    for (size_t i = 0; i < size + 3; ++i)
        level.PlayAddPointOnPosition({static_cast<float>(i), 0, 0}, 3);
    EXPECT_EQ(busy(level.addPointsAnimationsPool), static_cast<int>(size));
    EXPECT_EQ(level.addPointsAnimationsPool[size - 1]->localPosition.x, static_cast<float>(size - 1));
    EXPECT_EQ(level.addPointsAnimationsPool[0]->GetChild(0)->GetChild(0)->GetComponent<Text>()->text, "+3");
    f.RunSeconds(0.4f);
    EXPECT_EQ(busy(level.addPointsAnimationsPool), 0);
    // A pool found all busy lends again once its elements are done, or once it has a new one.
    level.PlayAddPointOnPosition({99, 0, 0}, 1);
    EXPECT_EQ(level.addPointsAnimationsPool[0]->localPosition.x, 99);
    // The first element is already busy with 99, so these calls fill the others and the last one
    // is dropped.
    for (size_t i = 0; i < size; ++i)
        level.PlayAddPointOnPosition({-1, 0, 0}, 1);
    EXPECT_EQ(busy(level.addPointsAnimationsPool), static_cast<int>(size));
    SceneObject& extra = f.world.CreateObject("ExtraLabel");
    extra.AddComponent<BaloonParticle>();
    // Every other element is busy, so the new one at the end is the only one the next call can
    // get.
    level.addPointsAnimationsPool.emplace_back(&extra);
    level.PlayAddPointOnPosition({77, 0, 0}, 1);
    EXPECT_EQ(extra.localPosition.x, 77);
    f.RunSeconds(0.4f);

    // Each kind of effect has a pool of its own, so one call to each leaves exactly one busy
    // element in each.
    level.PlayAddTimeOnPosition({1, 2, 0});
    level.PlayLoseTimeOnPosition({3, 4, 0});
    level.PlayBombParticleOnPosition({5, 6, 0});
    EXPECT_EQ(busy(level.addTimeAnimationsPool), 1);
    EXPECT_EQ(busy(level.loseTimeAnimationsPool), 1);
    EXPECT_EQ(busy(level.bombParticlesPool), 1);
}

} // namespace
