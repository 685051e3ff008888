#include "content/AppScenes.h"
#include "content/PersistentObjects.h"
#include "platform/core/Backend.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Presses the back key in the next frame.
struct BackKey : Backend {
    void PollEvents(World& world) override {
        world.input.SetBackKeyDown(pressed);
        pressed = false;
    }
    bool pressed = false;
};

struct MainMenuPromotion : ::testing::Test {
    MainMenuPromotion() {
        t.world.SetBackend(&back);
        t.world.scenes.SetTable(AppScenes());
        CreatePersistentObjects(t.world);
        t.world.scenes.LoadNow("MainScene");
        t.RunSeconds(0.5f);
    }
    bool Shown(const char* panel) { return t.Obj(std::string("CanvasPromotion/") + panel).ActiveSelf(); }
    void ReturnFromLevel() {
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
        EXPECT_FALSE(t.world.QuitRequested());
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
