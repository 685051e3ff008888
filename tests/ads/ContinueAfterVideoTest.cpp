/*
 * Plays a lost game into the offer of a rewarded video and checks what watching it gives back.
 * LostGame starts the ads, sets a score and lets the countdown run out, so a test begins with the
 * game over and the panel shown. From there the tests press the watch button and end the ad
 * through Sdk(), or call the reward handlers of Ads() directly, and step frames until the continue
 * has taken effect. The outcome is read from the level, from LevelManager's flags and from the log
 * and trace lines.
 */
#include "AdsFixture.h"
#include "engine/ads/RewardedVideoAd.h"
#include "menus/FakeLoading.h"

#include <gtest/gtest.h>

namespace {

// A lost game with the watch-video panel up, its video loaded.
struct LostGame : AdsFixture {
    // The ads start before the time runs out, because the panel is offered at time-up only if a
    // video is ready by then.
    LostGame() {
        StartAds();
        level->Level().pointsScored = 37;
        RunOut();
    }
    // The last seconds of a game: the timer asks for a video, then the time is up.
    void RunOut() {
        level->Countdown().minutes = 0;
        level->Countdown().seconds = 2;
        // The field counts hundredths, so the countdown stands at 2.5 s and the 3 s run below
        // passes its end by half a second.
        level->Countdown().miliseconds = 50;
        RunSeconds(3);
    }
    bool PanelShown() { return level->Obj("Canvas/PopUpGameOver/Panel/WatchVideoPanel").ActiveSelf(); }
    // The frame after the press is enough for the ad to be on show, which the tests that watch
    // rely on.
    void Watch() {
        level->Press("PopUpGameOver/Panel/WatchVideoPanel/WatchVideoButton");
        Run(1);
    }
};

TEST(ContinueAfterVideo, OfferedAtTimeUpWhenTheVideoIsLoaded) {
    LostGame f;
    EXPECT_TRUE(LevelManager::In(f.W()).gameOver);
    EXPECT_TRUE(AdsManager::In(f.W()).videoReady);
    EXPECT_TRUE(f.PanelShown());
}

TEST(ContinueAfterVideo, NotOfferedWhenTheVideoFailedToLoad) {
    AdsFixture f;
    // Has to come before StartAds, since it decides the outcome of the next load and that load
    // goes out during the start.
    f.Sdk().SetNextLoad(AdKind::RewardedVideo, false);
    f.StartAds();
    f.level->Countdown().minutes = 0;
    f.level->Countdown().seconds = 2;
    f.RunSeconds(3);
    EXPECT_TRUE(LevelManager::In(f.W()).gameOver);
    EXPECT_FALSE(f.level->Obj("Canvas/PopUpGameOver/Panel/WatchVideoPanel").ActiveSelf());
    // The panel's button does nothing while no video is ready.
    f.level->Obj("PopUpGameOver/Panel/WatchVideoPanel/WatchVideoButton").GetComponent<Button>()->Invoke();
    f.Run(1);
    EXPECT_EQ(f.Sdk().Shown(), nullptr);
}

// The field continued is the expected outcome. It drives the checks of the flags, the popup, the
// panel and the number of reward lines alike.
struct CloseCase {
    const char* name;
    bool watchToTheEnd;
    bool continued;
};

class VideoClosed : public ::testing::TestWithParam<CloseCase> {};

TEST_P(VideoClosed, ContinuesOnlyAfterTheRewardAndLoadsTheNextVideo) {
    const CloseCase& c = GetParam();
    LostGame f;
    f.Watch();
    ASSERT_NE(f.Sdk().Shown(), nullptr);
    // A tenth of a second past videoSeconds the reward has been granted, while 2 s leaves the
    // video unfinished.
    f.RunSeconds(c.watchToTheEnd ? MobileAds::videoSeconds + 0.1f : 2);
    f.Sdk().CloseShownAd();
    // A rewarded continue waits 0.4 s before the game runs again, so the flags may be read only
    // after that wait; 1.5 s covers it.
    f.RunSeconds(1.5f);
    EXPECT_EQ(f.Sdk().Shown(), nullptr);
    EXPECT_EQ(LevelManager::In(f.W()).alreadyContinuedWithVideo, c.continued);
    EXPECT_EQ(LevelManager::In(f.W()).gameOver, !c.continued);
    EXPECT_EQ(f.level->Obj("Canvas/PopUpGameOver").ActiveSelf(), !c.continued);
    EXPECT_EQ(f.PanelShown(), !c.continued);
    auto logs = f.LogTexts();
    EXPECT_EQ(f.Count(logs, "HandleRewardBasedVideoRewarded event received for 20 seconds"),
              c.continued ? 1 : 0);
    EXPECT_EQ(f.Count(logs, "HandleRewardBasedVideoClosed event received"), 1);
    // One load belongs to the start and one follows the closed video. Both cases expect two, so
    // the next video is requested with or without a reward.
    EXPECT_EQ(f.Count(f.AdLines(), "call LoadAd video"), 2);
    // The app was away while the video played and is back.
    auto app = f.Lines("app");
    // Asserted rather than expected, because the next two lines index both entries.
    ASSERT_EQ(app.size(), 2u);
    EXPECT_EQ(app[0]["event"], "pause");
    EXPECT_EQ(app[1]["event"], "resume");
}

// The name becomes the last part of the test's name, so it must be unique and hold just letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(ContinueAfterVideo, VideoClosed,
                         ::testing::Values(CloseCase{"AfterItsReward", true, true},
                                           CloseCase{"BeforeItsReward", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContinueAfterVideo, GoesOnForTwentySecondsWithTheScoreAndTwoSpawners) {
    LostGame f;
    // Read again after the restart further down, so the level object has to stay the same one
    // through a restart.
    LevelManager& level = f.level->Level();
    f.Watch();
    f.Sdk().FinishShownAd();
    f.Run(1);
    // Touches are still ignored during the 0.4 s before the game runs again.
    EXPECT_TRUE(LevelManager::In(f.W()).gameOver);
    EXPECT_EQ(f.level->TimerLabel().text, "0:00");
    // Together with the frame above this is just over the 0.4 s wait: the game runs, but only a
    // few frames of the 20 seconds are spent and the countdown still reads 20.
    f.RunSeconds(0.45f);
    EXPECT_FALSE(LevelManager::In(f.W()).gameOver);
    EXPECT_FALSE(LevelManager::In(f.W()).gamePaused);
    EXPECT_EQ(f.W().time.timeScale, 1);
    EXPECT_EQ(level.pointsScored, 37);
    EXPECT_EQ(level.gameTime, 20);
    EXPECT_EQ(level.RunningRoutineCount("SpawnBaloon"), 2);
    EXPECT_FALSE(f.PanelShown());
    EXPECT_EQ(f.level->Countdown().minutes, 0);
    EXPECT_EQ(f.level->Countdown().seconds, 20);

    // The second time-up ends the game without the offer, and scores again.
    level.pointsScored = 45;
    // The stretch is 20 s plus the hundredths left on the counter, less than a second, so 21.2 s
    // passes its end whatever that rest is.
    f.RunSeconds(21.2f);
    EXPECT_TRUE(LevelManager::In(f.W()).gameOver);
    EXPECT_FALSE(f.PanelShown());
    // The score went from 37 to 45 after the continue, so 45 can only have been stored by the
    // second time-up.
    EXPECT_EQ(f.W().settings.GetInt("ScoreOfTheHighes", 0), 45);

    // A restart gives one spawner again and allows a new continue.
    f.level->Press("PopUpGameOver/Panel/RestartButton");
    f.level->RunUntilRestarted();
    EXPECT_FALSE(LevelManager::In(f.W()).alreadyContinuedWithVideo);
    EXPECT_EQ(level.RunningRoutineCount("SpawnBaloon"), 1);
    f.RunOut();
    EXPECT_TRUE(f.PanelShown());
}

// Taps under the overlay would pop balloons blind while the bonus seconds run.
TEST(ContinueAfterVideo, TheLoadingOverlayIsGoneWhenTheBonusSecondsStart) {
    LostGame f;
    // Lets a pause of the app bring up the overlay, so that the video does so here.
    FakeLoading::In(f.W()).showFakeLoading = true;
    f.Watch();
    f.Run(2);
    SceneObject& overlay = *FakeLoading::Instance(f.W())->Object().GetChild(0);
    // If the overlay had not come up, the last check would pass without proving anything.
    ASSERT_TRUE(overlay.ActiveSelf()) << "the video sent the app away";
    f.Sdk().FinishShownAd();
    f.RunSeconds(0.45f);
    ASSERT_FALSE(LevelManager::In(f.W()).gameOver);
    EXPECT_FALSE(overlay.ActiveSelf());
}

TEST(ContinueAfterVideo, StretchLastsTwentySecondsPlusTheHundredthsRest) {
    LostGame f;
    // The counter goes on during the continue's 0.4 s wait: 97 hundredths become about 57.
    f.level->Countdown().miliseconds = 97;
    f.Watch();
    f.Sdk().FinishShownAd();
    // Goes frame by frame to stop at the first running frame, where the rest is still unspent. The
    // limit of 60 frames ends the loop if the continue does not come.
    for (int frames = 0; LevelManager::In(f.W()).gameOver && frames < 60; ++frames)
        f.Run(1);
    const float rest = f.level->Countdown().miliseconds;
    // The 0.4 s wait takes 40 hundredths from 97. The tolerance of 2 covers one frame, which is
    // about 1.7 hundredths.
    EXPECT_NEAR(rest, 57, 2);
    f.Run(1);
    // One more frame brings 57 down to about 55, so the first digit of the hundredths is still 5.
    EXPECT_TRUE(f.level->TimerLabel().text.starts_with("0:20:5")) << f.level->TimerLabel().text;
    // With a rest of 57 the stretch lasts 20.57 s: the game must still run after 20.47 s and be
    // over 0.2 s later.
    f.RunSeconds(20 + rest / 100 - 0.1f);
    EXPECT_FALSE(LevelManager::In(f.W()).gameOver);
    f.RunSeconds(0.2f);
    EXPECT_TRUE(LevelManager::In(f.W()).gameOver);
}

TEST(ContinueAfterVideo, ARewardArrivingTwiceContinuesOnce) {
    LostGame f;
    // The handlers are called without an ad on show, which lets the same reward arrive twice in
    // one frame.
    f.Ads().HandleRewardBasedVideoOpenedAdMob();
    f.Ads().HandleRewardBasedVideoRewardedAdMob(Reward{"seconds", 20});
    f.Ads().HandleRewardBasedVideoRewardedAdMob(Reward{"seconds", 20});
    // Counted at once, while the first continue is still in its 0.4 s wait; a second one started
    // by the repeat would make this 2.
    EXPECT_EQ(f.level->Level().RunningRoutineCount("ContinueCoroutine"), 1);
    f.RunSeconds(0.5f);
    EXPECT_EQ(f.level->Level().RunningRoutineCount("SpawnBaloon"), 2);
}

TEST(ContinueAfterVideo, ARewardAfterTheLevelIsGoneIsOnlyLogged) {
    LostGame f;
    f.W().scenes.LoadScene("MainScene");
    f.Run(1);
    ASSERT_FALSE(LevelManager::Instance(f.W()));
    f.Ads().HandleRewardBasedVideoOpenedAdMob();
    // A fractional amount and another type show that the log line takes both from the reward
    // instead of assuming 20 seconds.
    f.Ads().HandleRewardBasedVideoRewardedAdMob(Reward{"coins", 2.5});
    auto logs = f.LogTexts();
    EXPECT_EQ(f.Count(logs, "HandleRewardBasedVideoRewarded event received for 2.5 coins"), 1);
    EXPECT_EQ(f.Count(logs, "Video reward: no level is loaded, nothing to continue"), 1);
}

} // namespace
