#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Text;

// Shows the game's score and the stored best score on the game-over popup while it is up.
class GameOverScores : public ComponentType<GameOverScores> {
public:
    const char* TypeName() const override { return "GameOverScores"; }
    void Describe(FieldWriter& w) const override;
    void Update() override;

    Ref<Text> scoreText;
    Ref<Text> bestScoreText;
};
