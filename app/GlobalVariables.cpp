/*
 * Sets up the app-wide object: store identifier, initial best score and the static reference to
 * itself.
 */
#include "app/GlobalVariables.h"

#include "platform/core/World.h"

std::string GlobalVariables::applicationID;
Ref<GlobalVariables> GlobalVariables::globalVariables;

void GlobalVariables::Awake() {
    World& world = GetWorld();
    applicationID = world.system.StoreIdentifier();
    // Writes the starting 0 only when the key is missing, so a stored best score survives later
    // starts.
    if (!world.settings.HasKey("ScoreOfTheHighes")) {
        world.settings.SetIntKeepHighest("ScoreOfTheHighes", 0);
        world.settings.Save();
    }
    globalVariables = this;
    world.DontDestroyOnLoad(Object());
}

void GlobalVariables::PostScoreToLeaderboard(int) {}

void GlobalVariables::ShowLeaderboard() {}

void GlobalVariables::DisableLog(std::string_view) {
    GetWorld().log.SetEnabled(false);
}
