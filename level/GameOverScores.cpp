/*
 * Copies the level manager's running score and the stored best score into two labels every frame;
 * an unset label is skipped, and without a manager the score label keeps its last text.
 */
#include "level/GameOverScores.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "level/LevelManager.h"

#include <string>

void GameOverScores::Describe(FieldWriter& w) const {
    w.Field("scoreText", scoreText);
    w.Field("bestScoreText", bestScoreText);
}

void GameOverScores::Update() {
    if (LevelManager* level = LevelManager::Instance(GetWorld()); level && scoreText)
        scoreText->text = "Score: " + std::to_string(level->pointsScored);
    if (bestScoreText)
        bestScoreText->text = "Best: " + std::to_string(GetWorld().settings.GetInt("ScoreOfTheHighes", 0));
}
