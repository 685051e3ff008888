/*
 * Runs whole app starts and checks the start count, the rate popup, the popups' opening and
 * closing, the back key and the scene changes. Each AppStart is one run of the app over a TempDir;
 * several in turn over the same directory act as later starts of one installation, so what one
 * stores the next reads. Between taps the tests let simulated time pass with Run, RunUntilScene or
 * RunSeconds. The waits fall just before or just after a delay or an animation ends, so changing
 * one in the app can mean changing the waits here.
 */
#include "menus/MenuManager.h"

#include "engine/animation/Animator.h"
#include "level/LevelManager.h"
#include "level/Timer.h"
#include "menus/GlobalVariables.h"
#include "menus/Menu.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// A whole start: intro, splash, main menu; answers whether the rate popup came up.
bool StartToMainMenu(const std::filesystem::path& dir, int& storedCount) {
    // The app lives only as long as this call, so the next call over the same directory is a fresh
    // start that sees only what was stored.
    AppStart app(dir);
    app.RunUntilScene("MainScene");
    app.Run(2);
    // The fallback of -1 tells a count that was never stored from one that was put back to 0.
    storedCount = app.world.settings.GetInt("appStartedNumber", -1);
    return app.Shown("PopUps/PopUpRate");
}

// A start count left by earlier starts.
void StoreStartCount(const std::filesystem::path& dir, int count) {
    // Starting right in MainScene passes by the splash, where the count grows, so the number
    // stored here is the one the next start finds.
    AppStart app(dir, "MainScene");
    app.world.settings.SetInt("appStartedNumber", count);
}

TEST(StartCount, GrowsEachStartAndTheSixthShowsTheRatePopup) {
    TempDir dir;
    struct Want {
        int count;
        bool ratePopup;
    };
    // The sixth start raises the count from 5 to 6, the menu shows the popup and puts the count
    // back to 0, so the seventh start stores 1 and the cycle begins again.
    const Want starts[] = {{1, false}, {2, false}, {3, false}, {4, false},
                           {5, false}, {0, true},  {1, false}, {2, false}};
    for (size_t i = 0; i < std::size(starts); ++i) {
        int count = -1;
        EXPECT_EQ(StartToMainMenu(dir.path, count), starts[i].ratePopup) << "start " << i + 1;
        EXPECT_EQ(count, starts[i].count) << "start " << i + 1;
    }
}

// One more than the largest int would overflow, and a count turned negative would keep the popup
// away. Seeing the popup and a count of 0 shows that the full count was still taken as six or
// more.
TEST(StartCount, AStoredCountAtTheTopOfItsRangeDoesNotWrapAndBringsTheRatePopup) {
    TempDir dir;
    StoreStartCount(dir.path, std::numeric_limits<int>::max());
    int count = -1;
    EXPECT_TRUE(StartToMainMenu(dir.path, count));
    EXPECT_EQ(count, 0);
}

TEST(StartCount, AStartThatNeverReachesTheSplashCountsNothing) {
    TempDir dir;
    {
        AppStart app(dir.path);
        // Still short of the intro's end, which the scene name below confirms before the app is
        // closed.
        app.RunSeconds(2.5f);
        EXPECT_EQ(app.world.scenes.ActiveName(), "Intro");
    }
    // A second start over the same directory sees what the first stored. It has not run past the
    // intro either, so it adds no count of its own.
    AppStart app(dir.path);
    EXPECT_FALSE(app.world.settings.HasKey("appStartedNumber"));
}

TEST(Splash, BarFillsToHalfInTenStepsThenFollowsTheLoad) {
    TempDir dir;
    AppStart app(dir.path, "Splash");
    Image& bar = *app.Obj("ProgressBar").GetComponent<Image>();
    std::vector<float> seen;
    // The scene is checked again after each frame, before the bar is read, because the bar belongs
    // to the splash. The 120 frames are only a limit, so that a load which never ends fails the
    // test instead of hanging it.
    for (int i = 0; i < 120 && app.world.scenes.ActiveName() == "Splash"; ++i) {
        // Only a changed fill is kept, so frames in which the bar stands still don't shift the
        // indexes checked below.
        if (bar.fillAmount > 0 && (seen.empty() || bar.fillAmount != seen.back()))
            seen.push_back(bar.fillAmount);
        app.Run(1);
    }
    EXPECT_EQ(app.world.scenes.ActiveName(), "MainScene");
    // Ten values for the steps up to half and at least one more that comes from the load.
    ASSERT_GE(seen.size(), 11u);
    EXPECT_FLOAT_EQ(seen[0], 0.05f);
    // Ten steps of 0.05 make 0.5 at index 9; the tolerance leaves room for rounding.
    EXPECT_NEAR(seen[9], 0.5f, 1e-5);
    EXPECT_GT(seen.back(), 0.5f);
    EXPECT_EQ(app.world.settings.GetInt("appStartedNumber"), 1);
}

TEST(RatePopUp, AtStartUpCountsAsNoPopupSoAnotherPopupMayOpen) {
    TempDir dir;
    StoreStartCount(dir.path, 6);
    AppStart app(dir.path, "MainScene");
    app.Run(1);
    EXPECT_TRUE(app.Shown("PopUps/PopUpRate"));
    // The rate popup is on screen, yet popupOpened stays false. Were it true, the message asked
    // for below would be turned away, as a second popup is while one opened through ShowPopUpMenu
    // is up.
    EXPECT_FALSE(app.Menus().popupOpened);
    EXPECT_EQ(app.world.settings.GetInt("appStartedNumber"), 0);
    app.Menus().ShowPopUpMessage("Hello", "There");
    EXPECT_TRUE(app.Shown("PopUps/PopUpMessage"));
}

// The popups a start brings up unasked: the back key sends each away as a child expects
// (the day's coins collected, the rating left for a later sixth start), and only a second
// press, with nothing left open, quits.
TEST(StartUpPopups, TheBackKeyClosesThemBeforeItQuits) {
    struct Case {
        const char* name;
        bool rate, daily;
    };
    for (const Case& c : {Case{"rate", true, false}, Case{"daily", false, true}, Case{"both", true, true}}) {
        TempDir dir;
        std::tm yesterday = *LocalTime(2026, 5, 4, 12, 0), today = *LocalTime(2026, 5, 5, 12, 0);
        {
            AppStart before(dir.path, "MainScene", yesterday);
            // Six is the count that brings the rate popup when the next start begins in MainScene;
            // zero keeps it away.
            before.world.settings.SetInt("appStartedNumber", c.rate ? 6 : 0);
        }
        // A start on the day after the first makes the daily reward due. A second start on the
        // same day does not, which leaves the rate popup alone in the "rate" case.
        AppStart app(dir.path, "MainScene", c.daily ? today : yesterday);
        app.Run(2);
        ASSERT_EQ(app.Shown("PopUps/PopUpRate"), c.rate) << c.name;
        Animator& daily = *app.Obj("DailyReward").GetComponent<Animator>();
        ASSERT_EQ(daily.CurrentState(), c.daily ? "DailyRewardArrival" : "") << c.name;
        // This press comes two frames into the start. These popups answer it that early, while one
        // opened through ShowPopUpMenu ignores the key until it is fully open.
        app.Back();
        app.RunSeconds(1.3f);
        EXPECT_FALSE(app.world.QuitRequested()) << c.name;
        if (c.daily) {
            EXPECT_EQ(daily.CurrentState(), "DailyRewardDeparting") << c.name;
            EXPECT_EQ(app.Obj("DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text")
                          .GetComponent<Text>()
                          ->text,
                      "100")
                << c.name;
        }
        if (c.rate) {
            // With both up, the first press goes to the daily reward and the rate popup is still
            // there to take the second. With the rate popup alone, the first press has already
            // closed it.
            EXPECT_EQ(app.Shown("PopUps/PopUpRate"), c.daily) << c.name;
            if (c.daily)
                app.Back();
            app.RunSeconds(1.3f);
            EXPECT_FALSE(app.world.QuitRequested()) << c.name;
            EXPECT_FALSE(app.Shown("PopUps/PopUpRate")) << c.name;
            // The back key leaves the question open; only an answer, a star or the no-thanks
            // button, stores this key.
            EXPECT_FALSE(app.world.settings.HasKey("alreadyRated")) << c.name;
        }
        // The press that quits is the second when one popup came up and the third when both did.
        app.Back();
        EXPECT_TRUE(app.world.QuitRequested()) << c.name;
    }
}

TEST(RatePopUp, OnceAnsweredNeverComesBack) {
    TempDir dir;
    StoreStartCount(dir.path, 6);
    {
        AppStart app(dir.path, "MainScene");
        app.Run(2);
        // Declining counts as an answer: it stores alreadyRated just as a star does, but opens no
        // link.
        app.Press("NoThanksButton");
        EXPECT_EQ(app.world.settings.GetInt("alreadyRated"), 1);
        EXPECT_TRUE(app.Lines("url").empty());
        app.RunSeconds(1.3f);
        EXPECT_FALSE(app.Shown("PopUps/PopUpRate"));
        // Twelve is well past six, so at the next start only alreadyRated can hold the popup back.
        app.world.settings.SetInt("appStartedNumber", 12);
    }
    AppStart app(dir.path, "MainScene");
    app.Run(2);
    EXPECT_FALSE(app.Shown("PopUps/PopUpRate"));
    // The count goes back to 0 only along with the popup being shown, so here it stays at 12.
    EXPECT_EQ(app.world.settings.GetInt("appStartedNumber"), 12);
}

TEST(RatePopUp, AStarLightsTheStarsUpToItOpensTheStoreAndCloses) {
    TempDir dir;
    StoreStartCount(dir.path, 6);
    AppStart app(dir.path, "MainScene");
    app.Run(2);
    const std::string stars = "PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG";
    app.Press(stars + "3");
    // The first star has already answered, so this tap must neither light stars 4 and 5 nor open
    // the store a second time.
    app.Press(stars + "5");
    EXPECT_EQ(app.world.settings.GetInt("alreadyRated"), 1);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(
            app.Obj(stars + std::to_string(i) + "/Star" + std::to_string(i)).GetComponent<Image>()->Enabled(),
            i <= 3)
            << i;
    auto urls = app.Lines("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"], "market://details?id=" + GlobalVariables::In(app.world).applicationID);
    // The popup stays for about half a second after the tap so the lit stars can be seen: it is
    // still open at 0.45 s and closing by 0.55 s.
    app.RunSeconds(0.45f);
    EXPECT_TRUE(app.Obj("PopUpRate").GetComponent<Menu>()->IsOpen());
    app.RunSeconds(0.1f);
    EXPECT_FALSE(app.Obj("PopUpRate").GetComponent<Menu>()->IsOpen());
}

TEST(RatePopUp, StoreLinkTakesTheQueryOfThePageAddress) {
    TempDir dir;
    AppStart app(dir.path, "MainScene");
    Rate& rate = *app.Obj("Canvas/PopUps/PopUpRate").GetComponent<Rate>();
    struct Case {
        std::string page, link;
    };
    // The link takes what lies between the first question mark and the next one, so "id=one?two"
    // gives "id=one". A page without a query falls back to the app's own id.
    for (const Case& c :
         {Case{"https://play.google.com/store/apps/details?id=com.a.b", "market://details?id=com.a.b"},
          Case{"https://x/details?id=one?two", "market://details?id=one"},
          Case{"https://x/details", "market://details?id=" + GlobalVariables::In(app.world).applicationID}}) {
        rate.rateUrlAndroid = c.page;
        // Start builds rateURL from rateUrlAndroid, so it has to run again after each change of
        // the page.
        rate.Start();
        EXPECT_EQ(rate.rateURL, c.link) << c.page;
    }
}

TEST(Popups, AreIgnoredWhileAnotherOpensOrCloses) {
    TempDir dir;
    AppStart app(dir.path, "MainScene");
    app.Run(2);
    MenuManager& menus = app.Menus();
    SceneObject& message = app.Obj("Canvas/PopUps/PopUpMessage");
    SceneObject& rate = app.Obj("Canvas/PopUps/PopUpRate");
    menus.ShowPopUpMenu(&message);
    // Asked for in the same frame, while the message is still opening, so it is dropped and not
    // queued: the rate popup does not turn up later by itself.
    menus.ShowPopUpMenu(&rate);
    EXPECT_EQ(&menus.currentPopUpMenu->Object(), &message);
    EXPECT_FALSE(rate.ActiveSelf());

    // Opening and closing a popup each take about 1.2 s, so 1.25 s is just past the end.
    app.RunSeconds(1.25f);
    EXPECT_TRUE(menus.popupFullyOpened);
    menus.ClosePopUpMenu(&message);
    app.RunSeconds(1.0f);
    // One second into the close the message still holds the place. A quarter of a second later it
    // is gone, popupOpened is false and the same request succeeds.
    menus.ShowPopUpMenu(&rate);
    EXPECT_FALSE(rate.ActiveSelf()) << "still closing";
    app.RunSeconds(0.25f);
    EXPECT_FALSE(message.ActiveSelf());
    EXPECT_FALSE(menus.popupOpened);
    menus.ShowPopUpMenu(&rate);
    EXPECT_TRUE(rate.ActiveSelf());
    EXPECT_EQ(&menus.currentPopUpMenu->Object(), &rate);
}

TEST(Popups, ASecondTapOnAClosingPopupLeavesItOpenOnceOpenedAgain) {
    TempDir dir;
    AppStart app(dir.path, "MainScene");
    app.Run(2);
    MenuManager& menus = app.Menus();
    SceneObject& message = app.Obj("Canvas/PopUps/PopUpMessage");
    menus.ShowPopUpMenu(&message);
    app.RunSeconds(1.25f);
    menus.ClosePopUpMenu(&message);
    app.RunSeconds(0.5f);
    // If this second tap began a close of its own, that close would end about 1.7 s after the
    // first tap, when the popup has been opened again.
    menus.ClosePopUpMenu(&message);
    // The first close ends at about 1.2 s and this wait reaches 1.3 s, so the popup is gone before
    // it is opened again.
    app.RunSeconds(0.8f);
    ASSERT_FALSE(message.ActiveSelf());
    menus.ShowPopUpMenu(&message);
    // This reaches 1.9 s after the first tap, past the 1.7 s at which a leftover close would have
    // hidden the popup.
    app.RunSeconds(0.6f);
    EXPECT_TRUE(message.ActiveSelf());
    EXPECT_TRUE(menus.popupOpened);
    // The popup is only 0.6 s into its opening, so the key does nothing; above all it must not
    // reach the menu and quit.
    app.Back();
    EXPECT_FALSE(app.world.QuitRequested());
}

// After a rewarded video the game-over popup takes 1.2 s to close while the game already runs
// (from 0.4 s on): a back key in that time is taken, the popup goes at once and the game pauses as
// soon as it runs.
TEST(BackKey, WhileTheGameOverPopupClosesAfterARewardPausesTheGame) {
    // One press falls before the game runs again at 0.4 s and one after it, both within the 1.2 s
    // the popup needs to close.
    for (float pressedAt : {0.2f, 0.6f}) {
        TempDir dir;
        AppStart app(dir.path, "Level");
        app.Run(2);
        // Takes off more time than the level has left, so the game ends and its popup opens; the
        // wait after it lets the popup open fully.
        app.Obj("TimerText").GetComponent<Timer>()->AddTime(-100);
        app.RunSeconds(1.3f);
        LevelManager::Instance(app.world)->ContinueGameAfterVideoIsWatched();
        app.RunSeconds(pressedAt);
        ASSERT_TRUE(app.Shown("PopUpGameOver"));
        ASSERT_TRUE(app.Menus().popupOpened);
        app.Back();
        EXPECT_FALSE(app.Shown("PopUpGameOver")) << pressedAt;
        // The early press is at 0.2 s, before the game runs, so its pause has to wait. By 0.5 s
        // the game has started and the pause must have followed.
        app.RunSeconds(0.3f);
        EXPECT_TRUE(LevelManager::In(app.world).gamePaused) << pressedAt;
        EXPECT_FALSE(LevelManager::In(app.world).gameOver) << pressedAt;
        EXPECT_TRUE(app.Shown("PopUpPause")) << pressedAt;
        EXPECT_EQ(app.world.time.timeScale, 0) << pressedAt;
        // The pause popup answers the key as ever.
        app.Back();
        app.RunSeconds(0.3f);
        EXPECT_FALSE(LevelManager::In(app.world).gamePaused) << pressedAt;
        EXPECT_FALSE(app.Shown("PopUpPause")) << pressedAt;
    }
}

// What one press of the back key should lead to. GameOverStays also picks the setup: the test lets
// the time run out for it, where other level rows with a popup pause the game.
enum class Expect { Quit, Pause, Close, Unpause, GameOverStays, Nothing };

struct BackCase {
    const char* name;
    const char* scene;
    float popupSeconds; // < 0: no popup open
    Expect expect;
};

// The rows run as the suite Scenes/BackKey, apart from the plain BackKey test above.
class BackKey : public testing::TestWithParam<BackCase> {};

TEST_P(BackKey, ActsByTheSceneAndThePopupState) {
    const BackCase& c = GetParam();
    TempDir dir;
    AppStart app(dir.path, c.scene);
    app.Run(2);
    const bool level = std::string(c.scene) == "Level";
    if (c.popupSeconds >= 0) {
        if (c.expect == Expect::GameOverStays)
            app.Obj("TimerText").GetComponent<Timer>()->AddTime(-100);
        else if (level)
            LevelManager::Instance(app.world)->PauseGame();
        else
            app.Menus().ShowPopUpMessage("Title", "Message");
        // How long the popup has been up decides the outcome in the menu: at 0.5 s it is still
        // opening and ignores the key, at 1.3 s it closes. The pause popup answers even at 0.2 s.
        app.RunSeconds(c.popupSeconds);
    }
    app.Back();
    // The unpause lets the game run again 0.1 s after it starts.
    app.RunSeconds(0.15f);
    EXPECT_EQ(app.world.QuitRequested(), c.expect == Expect::Quit);
    // The game-over row is left out because its time stands still through the end of the game,
    // which is checked by its own block below.
    if (level && c.expect != Expect::GameOverStays) {
        EXPECT_EQ(LevelManager::In(app.world).gamePaused, c.expect == Expect::Pause);
    }
    if (c.expect == Expect::GameOverStays) {
        EXPECT_EQ(app.world.time.timeScale, 0);
        EXPECT_TRUE(app.Obj("PopUpGameOver").GetComponent<Menu>()->IsOpen());
    }
    if (!level && c.popupSeconds >= 0) {
        // IsOpen turns false as soon as the close begins, so 0.15 s is enough to see it although
        // the popup takes longer to leave the screen.
        EXPECT_EQ(app.Obj("PopUpMessage").GetComponent<Menu>()->IsOpen(), c.expect != Expect::Close);
    }
    if (c.expect == Expect::Unpause) {
        EXPECT_EQ(app.world.time.timeScale, 1);
    }
}

// For the splash and the intro the only check that applies is that the key does not quit.
INSTANTIATE_TEST_SUITE_P(Scenes, BackKey,
                         testing::Values(BackCase{"MenuQuits", "MainScene", -1, Expect::Quit},
                                         BackCase{"MenuOpeningPopupIgnores", "MainScene", 0.5f,
                                                  Expect::Nothing},
                                         BackCase{"MenuOpenPopupCloses", "MainScene", 1.3f, Expect::Close},
                                         BackCase{"LevelPauses", "Level", -1, Expect::Pause},
                                         BackCase{"LevelUnpausesAtOnce", "Level", 0.2f, Expect::Unpause},
                                         BackCase{"LevelGameOverStays", "Level", 1.3f, Expect::GameOverStays},
                                         BackCase{"SplashNothing", "Splash", -1, Expect::Nothing},
                                         BackCase{"IntroNothing", "Intro", -1, Expect::Nothing}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadingOverlay, CoversTheMenuAndLoadsTwoSecondsLaterAlsoWhileTimeStands) {
    // With a time scale of 0 a delay counted in game time would never end, so the second pass
    // shows that the two seconds run on real time.
    for (float scale : {1.0f, 0.0f}) {
        TempDir dir;
        AppStart app(dir.path, "MainScene");
        app.Run(2);
        app.world.SetTimeScale(scale);
        app.Menus().LoadSceneWithLoading("Level");
        auto& group = *app.Obj("LoadingHolder").GetComponent<CanvasGroup>();
        EXPECT_TRUE(group.blocksRaycasts);
        EXPECT_EQ(app.Obj("LoadingHolder/Loading").GetComponent<Animator>()->CurrentState(),
                  "LoadingArriving");
        // 1.9 s is just short of the two seconds and the 0.2 s after it just past them, so the
        // load can come neither early nor late.
        app.RunSeconds(1.9f);
        EXPECT_EQ(app.world.scenes.ActiveName(), "MainScene") << scale;
        app.RunSeconds(0.2f);
        EXPECT_EQ(app.world.scenes.ActiveName(), "Level") << scale;
    }
}

TEST(SceneChanges, UnreachedOrEmptyNamesLogAndChangeNothing) {
    TempDir dir;
    AppStart app(dir.path, "MainScene");
    app.Run(2);
    MenuManager& menus = app.Menus();
    menus.NextPatientPressed();
    menus.LoadScene("");
    menus.LoadScene("MapScene");
    menus.LoadSceneAsync("HospitalSelect");
    menus.OpenLevelScene("Loading");
    // A refused scene must not bring up the overlay, which would block every tap with no load to
    // end it.
    EXPECT_FALSE(app.Obj("LoadingHolder").GetComponent<CanvasGroup>()->blocksRaycasts);
    // Longer than the overlay's two-second delay, so a load that was only put off would show here.
    app.RunSeconds(2.5f);
    EXPECT_EQ(app.world.scenes.ActiveName(), "MainScene");
    int refusals = 0;
    for (auto& line : app.Lines("log"))
        refusals += line["text"].get<std::string>().starts_with("Can't load scene: ");
    // Five calls were made above, and each has to leave one line.
    EXPECT_EQ(refusals, 5);
}

TEST(MainMenu, ButtonsReachTheirHandlers) {
    TempDir dir;
    AppStart app(dir.path, "MainScene");
    app.Run(2);
    app.Press("RateButton");
    // The parental gate is off unless its setting is stored, so the link opens on the tap itself.
    auto urls = app.Lines("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"], "market://details?id=" + GlobalVariables::In(app.world).applicationID);

    app.Press("SoundButton");
    EXPECT_EQ(SoundManager::In(app.world).soundOn, 0);
    EXPECT_EQ(app.Obj("SoundButton").GetComponent<Image>()->sprite.name, "ButtonFaceSoundOff");
    EXPECT_EQ(app.Obj("SoundButton/Icon").GetComponent<Image>()->sprite.name, "IconSoundOff");

    app.Press("PlayButton");
    // One frame is enough because the play button changes the scene without the two-second
    // overlay.
    app.Run(1);
    EXPECT_EQ(app.world.scenes.ActiveName(), "Level");
}

TEST(MainMenu, ShowsTheSoundOffSwitchWhenSoundIsOff) {
    TempDir dir;
    {
        AppStart app(dir.path, "MainScene");
        app.world.settings.SetInt("SoundOn", 0);
    }
    // The switch must be right both after the intro and splash and when the menu is the first
    // scene.
    for (const char* start : {"Intro", "MainScene"}) {
        AppStart app(dir.path, start);
        app.RunUntilScene("MainScene");
        EXPECT_EQ(app.Obj("SoundButton").GetComponent<Image>()->sprite.name, "ButtonFaceSoundOff") << start;
        EXPECT_EQ(app.Obj("SoundButton/Icon").GetComponent<Image>()->sprite.name, "IconSoundOff") << start;
    }
}

TEST(MainMenu, PromotionComesOnReturnsNeverOnTheFirstArrivalAndTheBackKeyClosesIt) {
    TempDir dir;
    AppStart app(dir.path);
    const std::string interstitial = "CanvasPromotion/CrosspromotionInterstital";
    app.RunUntilScene("MainScene");
    app.Run(2);
    EXPECT_TRUE(MenuManager::In(app.world).mainSceneLoaded);
    EXPECT_FALSE(app.Shown(interstitial));

    // Going round twice shows that the promotion comes on each return, not just on the first.
    for (int visit = 0; visit < 2; ++visit) {
        app.Press("PlayButton");
        app.Run(2);
        LevelManager::Instance(app.world)->HomeButtonPressed();
        app.Run(2);
        ASSERT_EQ(app.world.scenes.ActiveName(), "MainScene");
        EXPECT_TRUE(app.Shown(interstitial)) << visit;
        app.Back();
        app.Run(1);
        EXPECT_FALSE(app.world.QuitRequested()) << visit;
        EXPECT_FALSE(app.Shown(interstitial)) << visit;
    }
    // A sixth start on the way back brings the rate popup in place of the promotion.
    app.world.settings.SetInt("appStartedNumber", 6);
    app.Press("PlayButton");
    app.Run(2);
    LevelManager::Instance(app.world)->HomeButtonPressed();
    app.Run(2);
    EXPECT_TRUE(app.Shown("PopUps/PopUpRate"));
    EXPECT_FALSE(app.Shown(interstitial));
    app.Back();
    EXPECT_FALSE(app.world.QuitRequested());
    // The press starts the close at once, so IsOpen is already false here while the popup may
    // still be on screen.
    EXPECT_FALSE(app.Obj("PopUpRate").GetComponent<Menu>()->IsOpen());
}

} // namespace
