/*
 * Sets up an object that outlives scene loads and records scores on the board through BestScores.
 * Awake publishes the object in the Shared slot. The entry posted last is remembered in memory
 * only, so a continued game can replace it within the same run.
 */
#include "menus/GlobalVariables.h"

#include "engine/core/World.h"
#include "menus/MenuManager.h"

#include <algorithm>

void GlobalVariables::Awake() {
    World& world = GetWorld();
    Shared& shared = In(world);
    shared.applicationID = world.system.StoreIdentifier();
    if (!world.settings.HasKey("ScoreOfTheHighes")) {
        world.settings.SetIntKeepHighest("ScoreOfTheHighes", 0);
        world.settings.Save();
    }
    shared.globalVariables = this;
    world.DontDestroyOnLoad(Object());
}

void GlobalVariables::PostScoreToLeaderboard(int score, bool continuesLastGame) {
    if (score <= 0)
        return;
    World& world = GetWorld();
    std::vector<BestScore> board = BestScores::Read(world);
    // The earlier entry goes before the new one is inserted: 300 continued to 450 leaves just the
    // 450. If it has dropped off the board, nothing is erased.
    if (continuesLastGame && lastPosted)
        if (auto earlier = std::find(board.begin(), board.end(), *lastPosted); earlier != board.end())
            board.erase(earlier);
    BestScore entry{score, BestScores::DateOf(world.system.LocalNow())};
    BestScores::Write(world, BestScores::Insert(std::move(board), entry));
    lastPosted = entry;
}

void GlobalVariables::ShowLeaderboard() {
    World& world = GetWorld();
    MenuManager* menus = MenuManager::OnCanvas(world);
    if (!menus || !leaderboardPopUp) {
        world.log.Warning("Leaderboard: no menu canvas in this scene to show the board on");
        return;
    }
    // The copy hangs under the scene's canvas, so it goes when the canvas does and is made anew
    // afterwards.
    if (!leaderboardShown)
        leaderboardShown = &world.Instantiate(leaderboardPopUp, {}, 0, &menus->Object());
    menus->ShowPopUpMenu(leaderboardShown.Get());
}

void GlobalVariables::DisableLog(std::string_view) {
    GetWorld().log.SetEnabled(false);
}
