/*
 * Creates the shared-settings object once and hands it the leaderboard popup's template, from
 * which the popup can be made later.
 */
#include "content/GlobalVariablesObject.h"

#include "app/GlobalVariables.h"
#include "content/LeaderboardPopUp.h"
#include "platform/core/World.h"

void CreateGlobalVariablesObject(World& world) {
    if (world.FindObjectOfType<GlobalVariables>())
        return;
    world.CreateObject("GlobalVariables")
        .AddComponent<GlobalVariables>()
        .SetLeaderboardPopUp(LeaderboardPopUpTemplate());
}
