#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "level/ScoreBoard.h"
#include "menus/BestScores.h"

#include <optional>
#include <string>
#include <string_view>

class SceneObject;

// The shared settings object that survives scene loads: the app's store identifier, the
// best-score key's first value, the best-scores board and its popup, and the log switch.
class GlobalVariables : public ComponentType<GlobalVariables, ScoreBoard> {
public:
    const char* TypeName() const override { return "GlobalVariables"; }
    void Awake() override;

    struct Shared {
        std::string applicationID;
        // The live object; reads null once it is gone.
        Ref<GlobalVariables> globalVariables;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }

    // Puts a game's score on the stored board of the ten best, dated today, and saves it. A
    // score that continues the game posted last (a continue after a video) takes that game's
    // place instead of counting as a game of its own. Scores of 0 are not kept.
    void PostScoreToLeaderboard(int score, bool continuesLastGame = false) override;
    // Opens the board's popup over the scene's "Canvas" as the menu manager's popup; nothing
    // where the scene has no menu manager or another popup is up.
    void ShowLeaderboard();
    // Switches the log off for the rest of the process.
    void DisableLog(std::string_view msg);

    // The board's popup, copied into a scene the first time it is asked for there.
    void SetLeaderboardPopUp(Template popUp) { leaderboardPopUp = std::move(popUp); }

private:
    Template leaderboardPopUp;
    Ref<SceneObject> leaderboardShown;
    std::optional<BestScore> lastPosted;
};
