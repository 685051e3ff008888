/*
 * Starts a real app scene, takes the JSON snapshot of one object and checks one field of one of
 * its components. The cases are rows of a table, and the parameterised test runs once per row in a
 * world of its own. The rows expect object references as scene paths, lists of references as
 * arrays, and strings and booleans as plain values.
 */
#include "engine/core/Snapshot.h"
#include "scenes/AppScenes.h"
#include "scenes/PersistentObjects.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace {

// One field of one component in a real scene, with the value its snapshot must show.
struct FieldCase {
    const char* scene;
    const char* object;
    const char* component;
    const char* field;
    // JSON text, not the bare value: a path needs its own quotes inside the raw string, while true
    // parses to a boolean.
    const char* expected;
};

// GoogleTest prints a failing case through this operator, which argument lookup finds because it
// shares the namespace of FieldCase.
std::ostream& operator<<(std::ostream& out, const FieldCase& c) {
    return out << c.scene << " " << c.object << " " << c.component << "." << c.field;
}

struct SnapshotFields : ::testing::TestWithParam<FieldCase> {};

TEST_P(SnapshotFields, ShowReferencesAsPathsAndEveryPublicField) {
    const FieldCase& c = GetParam();
    TestWorld t;
    StartApp(t.world, c.scene);
    t.Run(2);
    nlohmann::json node = nlohmann::json::parse(SnapshotJson(t.Obj(c.object)));
    ASSERT_TRUE(node.contains(c.component)) << node.dump();
    const nlohmann::json& fields = node[c.component];
    // fields is const, and indexing a const JSON object by an absent key is undefined, so this
    // check has to stop the test first.
    ASSERT_TRUE(fields.contains(c.field)) << fields.dump();
    // Both sides are parsed values, so spacing does not matter, but the order of an array's
    // entries does.
    EXPECT_EQ(fields[c.field], nlohmann::json::parse(c.expected));
}

const FieldCase fieldCases[] = {
    {"MainScene", "Canvas", "MenuManager", "ratePopUp", R"("Canvas/PopUps/PopUpRate")"},
    {"MainScene", "Canvas", "MenuManager", "cpmm", R"("CanvasPromotion")"},
    {"MainScene", "CanvasPromotion", "CrosspromotionMenuManager", "exitInterstitial",
     R"("CanvasPromotion/CrosspromotionInterstital/Panel/ExitButton")"},
    {"MainScene", "CanvasPromotion", "CrosspromotionMenuManager", "exitOfferwall",
     R"("CanvasPromotion/CrossPromotionOfferwall/Panel/ExitButton")"},
    {"MainScene", "CanvasPromotion", "CrosspromotionMenuManager", "disabledObjects",
     R"(["CanvasPromotion/CrosspromotionInterstital", "CanvasPromotion/CrossPromotionOfferwall"])"},
    {"MainScene", "CanvasPromotion/CrossPromotionOfferwall", "CrosspromotionOfferwall", "Next",
     R"("CanvasPromotion/CrossPromotionOfferwall/Panel/Next")"},
    {"MainScene", "AdsManager", "AdsManager", "bannerAdMobId", R"("sandbox-banner")"},
    {"MainScene", "AdsManager", "AdsManager", "adMobAppID", R"("sandbox-app-balloonpop")"},
    {"Splash", "AdsManager", "AdsManager", "rewardBasedAdMobVideo", "true"},
    {"Splash", "SplashScene", "SplashScene", "progressBar", R"("Canvas/Splash/ProgressBarBack/ProgressBar")"},
    {"Intro", "StartInterstitialIntro", "StartInterstitialIntro", "blackBg", R"("Canvas/BlackBg")"},
    {"Level", "LevelManager", "LevelManager", "timer", R"("Canvas/HUD/TopBar/TimerHolder/TimerText")"},
    {"Level", "LevelManager", "DoublePointsSpawner", "doublePointsBaloonPrefab", R"("DoublePointsBaloon")"},
    {"Level", "Canvas/PopUpGameOver", "GameOverScores", "scoreText",
     R"("Canvas/PopUpGameOver/Panel/ScoreText")"},
    {"Level", "Main Camera", "PlayAreaFit", "keepBelowTop",
     R"(["GameCanvas/GamePanel/Sun", "GameCanvas/EdgeTriggers/TopEdge"])"},
};

INSTANTIATE_TEST_SUITE_P(AppScenes, SnapshotFields, ::testing::ValuesIn(fieldCases));

} // namespace
