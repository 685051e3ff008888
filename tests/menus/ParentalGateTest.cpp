/*
 * Checks that with the parental gate switched on, a link or a star goes through only after three
 * digits named in words are tapped in order on a shuffled pad, and that with the gate off links
 * open at once. GatedStart stores the settings in one start and runs a second over the same
 * folder. Its helpers read the question and the pad from the gate to find which key to press, and
 * read back the logged links and gate events. A refusal ends the question, so each new try has to
 * open the gate again.
 */
#include "menus/ParentalGate.h"

#include "tests/support/AppFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

const std::string rateLink = "market://details?id=com.Quillomir.Vesperine";
// A star's number is appended to this path, and its lit image is a child that carries the same
// number.
const char* const starsPath = "PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG";
// Key objects are numbered from 1 while DigitOn counts from 0, so key index 0 is "Key1".
const std::string keysPath = "ParentalGate/Gate/Panel/Keys/Key";

// A main-menu start over a data folder whose stored settings are set first.
struct GatedStart {
    // The inner block ends the first start before the second begins, so the settings are in place
    // when the menu loads. A startCount of 6 brings up the rate popup.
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
    ParentalGate& Gate() { return *app->world.FindObjectOfType<ParentalGate>(); }
    // The key showing a digit.
    std::string KeyOf(int digit) {
        // The pad is shuffled at each opening, so a key's place has to be looked up anew and can't
        // be kept from one question to the next.
        for (int i = 0; i < ParentalGate::keyCount; ++i)
            if (Gate().DigitOn(i) == digit)
                return keysPath + std::to_string(i + 1);
        ADD_FAILURE() << "no key shows " << digit;
        return {};
    }
    // The digit asked for next, or (wrong) one that is not.
    void TapNext(bool right) {
        // Entered is the number of digits already tapped and so the index of the next one. It is a
        // valid index only while the question is open.
        const int next = Gate().Asked()[static_cast<size_t>(Gate().Entered())];
        // The next digit up is always a different one, and the remainder keeps it on the pad: for
        // an asked 9 the wrong tap is 0.
        app->Press(KeyOf(right ? next : (next + 1) % 10));
    }
    void Answer() {
        for (int i = 0; i < ParentalGate::askedCount; ++i)
            TapNext(true);
    }
    std::vector<std::string> Urls() {
        // A null argument flushes every open output stream, so lines still held in a buffer are
        // written before the log is read back.
        std::fflush(nullptr);
        std::vector<std::string> urls;
        for (auto& line : app->Lines("url"))
            urls.push_back(line["url"]);
        return urls;
    }
    std::vector<std::string> Events() {
        std::fflush(nullptr);
        std::vector<std::string> events;
        for (auto& line : app->Lines("gate"))
            events.push_back(line["event"]);
        return events;
    }
    bool StarLit(int i) {
        const std::string n = std::to_string(i);
        return app->Obj(starsPath + n + "/Star" + n).GetComponent<Image>()->Enabled();
    }
    // Declared before app, so the folder exists before the app starts and outlasts it when both
    // are destroyed.
    TempDir dir;
    std::optional<AppStart> app;
};

TEST(ParentalGate, OffByDefaultLinksOpenAtOnceWithoutAQuestion) {
    TempDir dir;
    AppStart app(dir.path, "MainScene");
    app.Run(2);
    app.Press("Canvas/MainMenu/BottomBar/RateButton");
    EXPECT_FALSE(app.Shown("ParentalGate/Gate"));
    std::fflush(nullptr);
    ASSERT_EQ(app.Lines("url").size(), 1u);
    // With the gate off nothing may be logged for it either, not even an opening that passes by
    // itself.
    EXPECT_TRUE(app.Lines("gate").empty());
}

// Every way of not answering whole refuses at once, and the star that asked does nothing.
TEST(ParentalGate, AStarCountsOnlyOnceTheWholeAnswerIsTapped) {
    GatedStart s(true, 6);
    AppStart& app = *s.app;
    ASSERT_TRUE(app.Shown("PopUps/PopUpRate"));
    // The ways run one after another in the same app, so each must also leave the rate popup fit
    // for the next star.
    struct Refusal {
        const char* name;
        void (*act)(GatedStart&);
    } refusals[] = {
        {"the ×", [](GatedStart& g) { g.app->Press("ParentalGate/Gate/Panel/CloseButton"); }},
        {"a tap beside the panel", [](GatedStart& g) { g.app->Press("ParentalGate/Gate"); }},
        {"a wrong first digit", [](GatedStart& g) { g.TapNext(false); }},
        {"a wrong last digit",
         [](GatedStart& g) {
             g.TapNext(true);
             g.TapNext(true);
             g.TapNext(false);
         }},
        {"a right digit tapped twice",
         [](GatedStart& g) {
             g.TapNext(true);
             // The three asked digits differ, so the first can't also be the second. Asked for 4,
             // 7, 1, tapping 4 and then 4 again is a wrong answer.
             g.app->Press(g.KeyOf(g.Gate().Asked()[0]));
         }},
    };
    for (const Refusal& r : refusals) {
        app.Press(std::string(starsPath) + "3");
        ASSERT_TRUE(s.Gate().IsOpen()) << r.name;
        EXPECT_TRUE(app.Shown("ParentalGate/Gate"));
        r.act(s);
        EXPECT_FALSE(s.Gate().IsOpen()) << r.name;
        // IsOpen turns false with the refusal itself, but the gate may stay visible a little
        // longer, so its object is checked only after this wait.
        app.RunSeconds(1.2f);
        EXPECT_FALSE(app.Shown("ParentalGate/Gate")) << r.name;
        EXPECT_TRUE(s.Urls().empty()) << r.name;
        EXPECT_FALSE(app.world.settings.HasKey("alreadyRated")) << r.name;
        EXPECT_FALSE(s.StarLit(1)) << r.name;
        EXPECT_TRUE(app.Shown("PopUps/PopUpRate")) << r.name;
    }
    app.Press(std::string(starsPath) + "3");
    s.TapNext(true);
    s.TapNext(true);
    // Two right digits must have no effect yet; the link goes out with the third tap, without a
    // further button.
    EXPECT_TRUE(s.Urls().empty()) << "two of three digits open nothing";
    s.TapNext(true);
    EXPECT_EQ(s.Urls(), std::vector<std::string>{rateLink});
    EXPECT_EQ(app.world.settings.GetInt("alreadyRated"), 1);
    EXPECT_TRUE(s.StarLit(3));
    EXPECT_FALSE(s.StarLit(4));
    app.RunSeconds(2);
    EXPECT_FALSE(app.Shown("PopUps/PopUpRate"));
    std::vector<std::string> want;
    // Each of the five refusals logs "open" and "refused"; the answered question adds "open" and
    // "passed", twelve events in all.
    for (size_t i = 0; i < std::size(refusals); ++i)
        want.insert(want.end(), {"open", "refused"});
    want.insert(want.end(), {"open", "passed"});
    EXPECT_EQ(s.Events(), want);
}

TEST(ParentalGate, TheBackKeyRefusesAndReachesNothingUnderTheGate) {
    GatedStart s(true);
    AppStart& app = *s.app;
    app.Press("Canvas/MainMenu/BottomBar/PrivacyPolicyButton");
    ASSERT_TRUE(s.Gate().IsOpen());
    // One right digit is in, so the back key has to throw away a half-given answer as well.
    s.TapNext(true);
    app.Back();
    EXPECT_FALSE(s.Gate().IsOpen());
    EXPECT_FALSE(app.world.QuitRequested());
    EXPECT_TRUE(s.Urls().empty());
    // With the gate closed the key is the menu's again.
    app.Back();
    EXPECT_TRUE(app.world.QuitRequested());
}

// The question names three different digits in words, the pad shows each digit once, and both
// change from one opening to the next, so there is no answer to learn by heart.
TEST(ParentalGate, EachQuestionNamesThreeDigitsInWordsOnAFreshlyShuffledPad) {
    GatedStart s(true);
    AppStart& app = *s.app;
    const char* const words[] = {"zero", "one", "two",   "three", "four",
                                 "five", "six", "seven", "eight", "nine"};
    std::set<std::vector<int>> questions;
    std::set<std::vector<int>> pads;
    for (int ask = 0; ask < 20; ++ask) {
        app.Press("Canvas/MainMenu/BottomBar/RateButton");
        const std::vector<int> asked = s.Gate().Asked();
        ASSERT_EQ(asked.size(), static_cast<size_t>(ParentalGate::askedCount));
        // A set drops repeats, so equal sizes mean that no digit is asked twice.
        EXPECT_EQ(std::set<int>(asked.begin(), asked.end()).size(), asked.size());
        std::string said;
        for (int digit : asked)
            said += (said.empty() ? "" : ", ") + std::string(words[digit]);
        EXPECT_EQ(app.Obj("ParentalGate/Gate/Panel/Question").GetComponent<Text>()->text, said);
        std::vector<int> pad;
        for (int i = 0; i < ParentalGate::keyCount; ++i) {
            pad.push_back(s.Gate().DigitOn(i));
            EXPECT_EQ(app.Obj(keysPath + std::to_string(i + 1) + "/Label").GetComponent<Text>()->text,
                      std::to_string(pad.back()));
        }
        std::vector<int> sorted = pad;
        std::sort(sorted.begin(), sorted.end());
        // Sorting the pad must give 0 to 9, which shows that no digit is missing or doubled.
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        questions.insert(asked);
        pads.insert(pad);
        app.Press("ParentalGate/Gate/Panel/CloseButton");
    }
    // Three different digits in order can be drawn in 10 × 9 × 8 = 720 ways, so a chance repeat
    // within 20 questions is possible; the bound allows two.
    EXPECT_GE(questions.size(), 18u);
    EXPECT_GE(pads.size(), 18u);
}

// A child who only ever hits keys, at random, is the best a random tapper can do: taps beside the
// keys refuse or do nothing. A hundred thousand such openings pass about one in a thousand.
TEST(ParentalGate, KeysTappedAtRandomPassAboutOnceInAThousandOpenings) {
    GatedStart s(true);
    ParentalGate& gate = s.Gate();
    // A fixed seed makes the child's taps the same in every run.
    Random child(7);
    constexpr int openings = 100000;
    int passed = 0;
    for (int i = 0; i < openings; ++i) {
        bool went = false;
        // The callback writes to a local of this pass, which is sound because the loop below ends
        // only once the gate has closed.
        gate.Ask("https://example.org/", [&went] { went = true; });
        // Ends after at most three presses: a wrong key closes the gate, and so does the third
        // right one.
        while (gate.IsOpen())
            gate.PressKey(child.Range(0, ParentalGate::keyCount));
        passed += went;
    }
    // Each tap is right one time in ten, so three in a row succeed one time in 1000, or about 100
    // of the 100000 openings. The bounds of 70 and 130 lie about three standard deviations to
    // either side.
    const double chance = static_cast<double>(passed) / openings;
    EXPECT_LE(chance, 0.0013) << passed << " of " << openings;
    EXPECT_GE(chance, 0.0007) << passed << " of " << openings;
}

} // namespace
