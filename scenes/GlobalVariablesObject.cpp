/*
 * Puts GlobalVariables on its own object once, and gives it the leaderboard popup as a template,
 * not a built popup.
 */
#include "scenes/GlobalVariablesObject.h"

#include "engine/core/World.h"
#include "menus/GlobalVariables.h"
#include "scenes/LeaderboardPopUp.h"

void CreateGlobalVariablesObject(World& world) {
    if (world.FindObjectOfType<GlobalVariables>())
        return;
    world.CreateObject("GlobalVariables")
        .AddComponent<GlobalVariables>()
        .SetLeaderboardPopUp(LeaderboardPopUpTemplate());
}
