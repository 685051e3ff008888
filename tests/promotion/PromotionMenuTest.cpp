/*
 * Starts the app on its real main scene and checks how the promotion interstitial, the offer wall,
 * the ad banner and the back key work together there. The fixture loads the menu once, and
 * ReturnFromLevel goes through the level and back, since the interstitial belongs to a return and
 * not to the first arrival. Key presses come from a small backend that the world polls.
 */
#include "ads/AdsManager.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Backend.h"
#include "engine/ui/Ui.h"
#include "promotion/Crosspromotion.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Presses the back key in the next frame.
struct BackKey : Backend {
    void PollEvents(World& world) override {
        // Passed on before it is cleared, so one press is down for a single poll and the next poll
        // releases it.
        world.input.SetBackKeyDown(pressed);
        pressed = false;
    }
    bool pressed = false;
};

// The backend is declared before the world that points to it, so it is destroyed after it.
struct MainMenuPromotion : ::testing::Test {
    MainMenuPromotion() {
        t.world.SetBackend(&back);
        StartApp(t.world, "MainScene");
        t.RunSeconds(0.5f);
    }
    bool Shown(const char* panel) { return t.Obj(std::string("CanvasPromotion/") + panel).ActiveSelf(); }
    void ReturnFromLevel() {
        // Each load is only requested here; the half second of frames lets it take place before
        // the next request or check.
        t.world.scenes.LoadScene("Level");
        t.RunSeconds(0.5f);
        t.world.scenes.LoadScene("MainScene");
        t.RunSeconds(0.5f);
    }
    BackKey back;
    TestWorld t;
};

TEST_F(MainMenuPromotion, TheInterstitialShowsOnEachReturnAndTheBackKeyClosesIt) {
    EXPECT_FALSE(Shown("CrosspromotionInterstital")) << "not on the first arrival";
    for (int visit = 0; visit < 2; ++visit) {
        ReturnFromLevel();
        EXPECT_TRUE(Shown("CrosspromotionInterstital"));
        back.pressed = true;
        t.Run();
        EXPECT_FALSE(Shown("CrosspromotionInterstital"));
        // The key press is used up by closing the interstitial and must not also quit the app.
        EXPECT_FALSE(t.world.QuitRequested());
    }
}

// The banner steps aside for the interstitial on a return to the menu; when none opens, it
// must not stay away.
TEST_F(MainMenuPromotion, TheBannerComesBackWhenNoInterstitialOpensOnAReturn) {
    AdsManager::Instance(t.world)->Initialize();
    t.RunSeconds(1.5f);
    ASSERT_NE(t.world.Ads().VisibleBanner(), nullptr);
    // The height before any return is the reference: each case must end with the same height as
    // well as a visible banner.
    const float height = AdsManager::In(t.world).bannerHeight;
    ASSERT_GT(height, 0);
    Crosspromotion& loader = *Crosspromotion::Instance(t.world);
    struct Case {
        const char* name;
        std::function<void(CrosspromotionSettings&)> change;
    };
    const Case cases[] = {
        {"promotion off", [](CrosspromotionSettings& data) { data.promotionActive = promoActive::Off; }},
        {"only this app",
         [this](CrosspromotionSettings& data) {
             // Android reads its own list and other platforms the iOS one, so the cut must hit the
             // list in use. One entry carrying the running app's identifier leaves nothing to
             // promote.
             std::vector<AppPromotion>& apps =
                 data.Platform == Platforms::Android ? data.promotionGP : data.promotionIOS;
             apps.resize(1);
             apps[0].appBundle = Crosspromotion::In(t.world).appID;
         }},
    };
    for (const Case& c : cases) {
        // The change is made on a copy that then replaces the loader's catalogue as a whole.
        auto data = std::make_shared<CrosspromotionSettings>(*loader.promotionData);
        c.change(*data);
        loader.promotionData = data;
        ReturnFromLevel();
        EXPECT_FALSE(Shown("CrosspromotionInterstital")) << c.name;
        EXPECT_NE(t.world.Ads().VisibleBanner(), nullptr) << c.name;
        EXPECT_EQ(AdsManager::In(t.world).bannerHeight, height) << c.name;
    }
}

TEST_F(MainMenuPromotion, TheMoreGamesButtonOpensTheOfferWallAndTheBackKeyClosesIt) {
    t.Obj("ButtonScriptMoreGames").GetComponent<Button>()->Invoke();
    t.Run();
    EXPECT_TRUE(Shown("CrossPromotionOfferwall"));
    back.pressed = true;
    t.Run();
    EXPECT_FALSE(Shown("CrossPromotionOfferwall"));
    EXPECT_FALSE(t.world.QuitRequested());
}

} // namespace
