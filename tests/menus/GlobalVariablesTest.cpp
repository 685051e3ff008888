/*
 * Tests the object that holds app-wide values and the stored best score. Most tests create it
 * directly in a bare world, and the scene test goes through the normal start. Calling Start again
 * on the same AppWorld replaces the world but keeps the data folder, which stands for a restart of
 * the app.
 */
#include "menus/GlobalVariables.h"

#include "scenes/AppScenes.h"
#include "scenes/GlobalVariablesObject.h"
#include "tests/support/AppFixture.h"

#include <gtest/gtest.h>

TEST(GlobalVariables, FirstStartStoresABestScoreOfZeroAndLaterStartsKeepTheStoredOne) {
    AppWorld app;
    CreateGlobalVariablesObject(*app.world);
    EXPECT_TRUE(app.world->settings.HasKey("ScoreOfTheHighes"));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(app.world->settings.GetInt("ScoreOfTheHighes", -1), 0);
    app.world->settings.SetInt("ScoreOfTheHighes", 42);
    app.world->settings.Save();
    // This destroys the old world, so nothing obtained from it may be used afterwards.
    app.Start();
    EXPECT_EQ(app.world->settings.GetInt("ScoreOfTheHighes", -1), 42);
    CreateGlobalVariablesObject(*app.world);
    EXPECT_EQ(app.world->settings.GetInt("ScoreOfTheHighes", -1), 42);
}

TEST(GlobalVariables, ZeroIsSavedAtOnceSoAKilledFirstRunKeepsIt) {
    AppWorld app;
    CreateGlobalVariablesObject(*app.world);
    // Handed to the writer at once; it shows as saved once on the disk.
    app.world->settings.Flush();
    bool saved = false;
    // The trace is the evidence: it must hold a save record although the test never called Save.
    for (const auto& line : ReadTrace(app.tracePath))
        saved = saved || line.value("kind", "") == "save";
    EXPECT_TRUE(saved);
}

TEST(GlobalVariables, ApplicationIdIsTheStoreIdentifier) {
    AppWorld app;
    CreateGlobalVariablesObject(*app.world);
    EXPECT_EQ(GlobalVariables::In(*app.world).applicationID, "com.Quillomir.Vesperine");
    EXPECT_EQ(app.world->system.StoreIdentifier(), GlobalVariables::In(*app.world).applicationID);
}

TEST(GlobalVariables, OneObjectSurvivesSceneLoadsAndItsHooksAreReachable) {
    AppWorld app;
    app.StartInMainMenu();
    app.world->scenes.LoadNow("Level");
    app.Step();
    app.world->scenes.LoadNow("MainScene");
    app.Step();
    EXPECT_EQ(app.world->FindObjectsOfType<GlobalVariables>().size(), 1u);
    GlobalVariables* global = GlobalVariables::In(*app.world).globalVariables.Get();
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->Object().IsPersistent());
    // These two calls only have to return; nothing is checked after them.
    global->PostScoreToLeaderboard(12);
    global->ShowLeaderboard();
}

TEST(GlobalVariables, DisableLogSilencesTheLogForTheRestOfTheRun) {
    AppWorld app;
    CreateGlobalVariablesObject(*app.world);
    app.world->log.Info("before");
    // The argument has no influence on the result. The expected list holds just the line logged
    // before this call.
    GlobalVariables::In(*app.world).globalVariables->DisableLog("ignored");
    app.world->log.Warning("after");
    app.world->scenes.LoadScene("NoSuchScene");
    EXPECT_EQ(app.LogTexts(), std::vector<std::string>{"before"});
}
