#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class SceneObject;

// The best-scores board's popup: each time it opens it shows the stored board, one row a score
// in big digits with its day, the best one starred when it was made today. Closed by its ×, a
// tap beside the panel and the back key, all through the scene's menu manager.
class LeaderboardPopUp : public ComponentType<LeaderboardPopUp> {
public:
    const char* TypeName() const override { return "LeaderboardPopUp"; }
    void Describe(FieldWriter& w) const override;
    void OnEnable() override;

    // Ten rows, best first, each with the labels "Rank", "Score" and "Date" and the image "NewBest".
    std::vector<Ref<SceneObject>> rows;
    // Shown in place of the rows while the board holds no score: a picture, and a line for a parent.
    Ref<SceneObject> emptyBoard;

    // Fills the rows from the stored board; rows beyond it are hidden, and an empty board shows
    // its picture.
    void Refresh();
    // Asks the scene's menu manager to close this popup.
    void Close();
};
