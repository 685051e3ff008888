#pragma once

#include "platform/core/Component.h"

// Where a game's new best score goes when the timer runs out; the app's shared settings object
// implements it.
class ScoreBoard : public ComponentType<ScoreBoard> {
public:
    virtual void PostScoreToLeaderboard(int score) = 0;
};
