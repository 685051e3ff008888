#pragma once

#include "engine/core/Component.h"

// Where a game's score goes when the timer runs out; the app's shared settings object keeps the
// board.
class ScoreBoard : public ComponentType<ScoreBoard> {
public:
    // continuesLastGame: the score replaces the one posted last (a continue after a video).
    virtual void PostScoreToLeaderboard(int score, bool continuesLastGame = false) = 0;
};
