#pragma once

#include "gameplay/ScoreBoard.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <string_view>

// The shared settings object that survives scene loads: the app's store identifier, the
// best-score key's first value, the leaderboard hooks and the log switch.
class GlobalVariables : public ComponentType<GlobalVariables, ScoreBoard> {
public:
    const char* TypeName() const override { return "GlobalVariables"; }
    void Awake() override;

    static std::string applicationID;
    // The live object; reads null once it is gone.
    static Ref<GlobalVariables> globalVariables;

    // Hook for a leaderboard; this app keeps none.
    void PostScoreToLeaderboard(int score) override;
    // Hook for a leaderboard view; this app shows none.
    void ShowLeaderboard();
    // Switches the log off for the rest of the process.
    void DisableLog(std::string_view msg);
};
