#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

class RectTransform;

// Fits the level's view to the screen's shape, on the main camera it sits on: the view is always
// as wide as the spawner's range with a whole balloon at either end and never less high than
// minOrthographicSize allows, and its bottom stays where balloons come in. The sky covers the
// view and the objects kept near the top or the sides move with the view's edges. Refits
// whenever the screen size changes.
class PlayAreaFit : public ComponentType<PlayAreaFit> {
public:
    static constexpr ScriptOrder scriptOrder{-50};

    const char* TypeName() const override { return "PlayAreaFit"; }
    void Describe(FieldWriter& w) const override;
    void Start() override;
    void Update() override;

    // World units that must be seen on either side of x = 0.
    float minHalfWidth = 3.6f;
    // Half the view's height on screens wide enough for minHalfWidth.
    float minOrthographicSize = 5;
    // Lowest world y in view; balloons are born below it.
    float bottom = -5;
    // The sky: stretched evenly from its art size until it covers the view.
    Ref<RectTransform> background;
    Vec2 backgroundSize{760, 1350};
    // Kept at the distance below the view's top that they have in the smallest view (the sun,
    // the trigger above the play area).
    std::vector<Ref<SceneObject>> keepBelowTop;
    // Kept at the distance beyond the view's sides that they have in a square view.
    Ref<SceneObject> leftEdge;
    Ref<SceneObject> rightEdge;

    // Places the camera, the sky and the edges for the current screen size.
    void Fit();
    // Half the width of the view as last fitted, in world units.
    float ViewHalfWidth() const { return viewHalfWidth; }

private:
    struct Kept {
        Ref<SceneObject> object;
        Vec3 designed;
    };
    std::vector<Kept> designedTop;
    std::vector<Kept> designedSides;
    float viewHalfWidth = 0;
    int fittedWidth = 0;
    int fittedHeight = 0;
};
