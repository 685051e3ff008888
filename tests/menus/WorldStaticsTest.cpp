/*
 * Checks that making a World puts static members of the game's classes back to their first values.
 * A played world changes them, some by hand and some by starting the main menu. Then a bare World
 * is made twice, once beside the played one and once after that is destroyed, and the statics are
 * read straight away.
 */
#include "ads/AdsManager.h"
#include "ads/StartInterstitial.h"
#include "ads/StartInterstitialIntro.h"
#include "level/LevelManager.h"
#include "menus/FakeLoading.h"
#include "menus/GlobalVariables.h"
#include "menus/MenuManager.h"
#include "menus/Rate.h"
#include "promotion/Crosspromotion.h"
#include "sound/SoundManager.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

namespace {

// A world that played finds its statics changed; the next world, made after it or while it
// lives, starts every one from its first value.
TEST(WorldStatics, EachWorldStartsThemAfresh) {
    AppWorld first;
    first.StartInMainMenu();
    LevelManager::gameOver = true;
    AdsManager::videoReady = true;
    StartInterstitial::appStart = false;
    FakeLoading::showFakeLoading = true;
    SoundManager::soundOn = 0;
    ASSERT_TRUE(MenuManager::mainSceneLoaded);
    ASSERT_TRUE(SoundManager::instance);
    ASSERT_TRUE(GlobalVariables::globalVariables);

    // The order matters: the first pass needs the played world alive, and the second destroys it
    // before making the next.
    for (bool whileTheFirstLives : {true, false}) {
        if (!whileTheFirstLives)
            first.world.reset();
        // No scene is started in it, so the values read below come from construction alone.
        World next(TestConfig());
        EXPECT_FALSE(LevelManager::gameOver) << whileTheFirstLives;
        EXPECT_FALSE(AdsManager::videoReady);
        EXPECT_TRUE(StartInterstitial::appStart);
        EXPECT_FALSE(FakeLoading::showFakeLoading);
        EXPECT_EQ(SoundManager::soundOn, 1);
        EXPECT_FALSE(MenuManager::mainSceneLoaded);
        EXPECT_EQ(Rate::appStartedNumber, 0);
        EXPECT_FALSE(SoundManager::instance);
        EXPECT_FALSE(GlobalVariables::globalVariables);
        EXPECT_FALSE(LevelManager::levelManager);
        EXPECT_FALSE(Crosspromotion::crossPromoLoaded);
        EXPECT_EQ(StartInterstitialIntro::timeout, 15.0f);
    }
}

} // namespace
