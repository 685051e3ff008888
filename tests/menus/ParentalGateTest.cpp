#include "menus/ParentalGate.h"

#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>
#include <set>

namespace {

const std::string rateLink = "market://details?id=com.Quillomir.Vesperine";
const char* const starsPath = "PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG";

// A main-menu start over a data folder whose stored settings are set first.
struct GatedStart {
    explicit GatedStart(bool gateOn, int startCount = 0) {
        {
            AppStart before(dir.path, "MainScene");
            before.world.settings.SetInt("parentalGate", gateOn ? 1 : 0);
            before.world.settings.SetInt("appStartedNumber", startCount);
            before.world.settings.Save();
        }
        app.emplace(dir.path, "MainScene");
        app->Run(2);
    }
    ParentalGate* Gate() { return app->world.FindObjectOfType<ParentalGate>(); }
    // The button showing the digit asked for, or one showing another.
    void Tap(bool right) {
        ParentalGate& gate = *Gate();
        for (int i = 0; i < ParentalGate::choices; ++i)
            if ((gate.DigitOn(i) == gate.Answer()) == right) {
                app->Press("ParentalGate/Gate/Panel/Digits/Digit" + std::to_string(i + 1));
                return;
            }
        FAIL() << "no such digit";
    }
    std::vector<std::string> Urls() {
        std::fflush(nullptr);
        std::vector<std::string> urls;
        for (auto& line : app->Lines("url"))
            urls.push_back(line["url"]);
        return urls;
    }
    bool StarLit(int i) {
        const std::string n = std::to_string(i);
        return app->Obj(starsPath + n + "/Star" + n).GetComponent<Image>()->Enabled();
    }
    TempDir dir;
    std::optional<AppStart> app;
};

TEST(ParentalGate, OffByDefaultTheAppHasNoGateAndLinksOpenAtOnce) {
    TempDir dir;
    AppStart app(dir.path, "MainScene");
    app.Run(2);
    EXPECT_EQ(app.world.FindObjectOfType<ParentalGate>(), nullptr);
    EXPECT_EQ(app.world.system.GetLinkGate(), nullptr);
    app.Press("Canvas/MainMenu/BottomBar/RateButton");
    std::fflush(nullptr);
    ASSERT_EQ(app.Lines("url").size(), 1u);
    EXPECT_TRUE(app.Lines("gate").empty());
}

TEST(ParentalGate, AStarCountsOnlyOnceTheGateIsPassed) {
    GatedStart s(true, 6);
    AppStart& app = *s.app;
    ASSERT_TRUE(app.Shown("PopUps/PopUpRate"));
    // Refused by the ×, then by a wrong digit: no store, no rating, no star lit, the popup stays.
    for (bool byCross : {true, false}) {
        app.Press(std::string(starsPath) + "3");
        ASSERT_TRUE(s.Gate()->IsOpen());
        EXPECT_TRUE(app.Shown("ParentalGate/Gate"));
        if (byCross)
            app.Press("ParentalGate/Gate/Panel/CloseButton");
        else
            s.Tap(false);
        app.RunSeconds(1.2f);
        EXPECT_FALSE(app.Shown("ParentalGate/Gate"));
        EXPECT_TRUE(s.Urls().empty());
        EXPECT_FALSE(app.world.settings.HasKey("alreadyRated"));
        EXPECT_FALSE(s.StarLit(1));
        EXPECT_TRUE(app.Shown("PopUps/PopUpRate"));
    }
    app.Press(std::string(starsPath) + "3");
    s.Tap(true);
    EXPECT_EQ(s.Urls(), std::vector<std::string>{rateLink});
    EXPECT_EQ(app.world.settings.GetInt("alreadyRated"), 1);
    EXPECT_TRUE(s.StarLit(3));
    EXPECT_FALSE(s.StarLit(4));
    app.RunSeconds(2);
    EXPECT_FALSE(app.Shown("PopUps/PopUpRate"));
    std::fflush(nullptr);
    std::vector<std::string> events;
    for (auto& line : app.Lines("gate"))
        events.push_back(line["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"open", "refused", "open", "refused", "open", "passed"}));
}

TEST(ParentalGate, TheBackKeyRefusesAndReachesNothingUnderTheGate) {
    GatedStart s(true);
    AppStart& app = *s.app;
    app.Press("Canvas/MainMenu/BottomBar/PrivacyPolicyButton");
    ASSERT_TRUE(s.Gate()->IsOpen());
    app.Back();
    EXPECT_FALSE(s.Gate()->IsOpen());
    EXPECT_FALSE(app.world.QuitRequested());
    EXPECT_TRUE(s.Urls().empty());
    // With the gate closed the key is the menu's again.
    app.Back();
    EXPECT_TRUE(app.world.QuitRequested());
}

TEST(ParentalGate, EachQuestionNamesItsDigitInWordsAndChangesFromOneToTheNext) {
    GatedStart s(true);
    AppStart& app = *s.app;
    const char* const words[] = {"zero", "one", "two",   "three", "four",
                                 "five", "six", "seven", "eight", "nine"};
    std::set<int> answers;
    std::set<std::vector<int>> layouts;
    for (int ask = 0; ask < 20; ++ask) {
        app.Press("Canvas/MainMenu/BottomBar/RateButton");
        ParentalGate& gate = *s.Gate();
        const int answer = gate.Answer();
        ASSERT_GE(answer, 1);
        ASSERT_LE(answer, 9);
        EXPECT_EQ(app.Obj("ParentalGate/Gate/Panel/Question").GetComponent<Text>()->text,
                  std::string("Tap the number ") + words[answer]);
        std::vector<int> shown;
        for (int i = 0; i < ParentalGate::choices; ++i) {
            shown.push_back(gate.DigitOn(i));
            EXPECT_EQ(app.Obj("ParentalGate/Gate/Panel/Digits/Digit" + std::to_string(i + 1) + "/Label")
                          .GetComponent<Text>()
                          ->text,
                      std::to_string(shown.back()));
        }
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), shown.size());
        EXPECT_EQ(std::count(shown.begin(), shown.end(), answer), 1);
        answers.insert(answer);
        layouts.insert(shown);
        app.Press("ParentalGate/Gate/Panel/CloseButton");
    }
    EXPECT_GE(answers.size(), 5u);
    EXPECT_GE(layouts.size(), 15u);
}

} // namespace
