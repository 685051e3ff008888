#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class RectTransform;

// A horizontal scroll view: a touch or mouse press that begins inside this object's rectangle
// and moves sideways drags the content, kept so that it covers the view where it can and in its
// middle where it is narrower. A press that turns into a drag no longer clicks the button it
// began on.
class ScrollRect : public Component {
public:
    const char* TypeName() const override { return "ScrollRect"; }
    void Describe(FieldWriter& w) const override;
    void Update() override;
    void OnDisable() override;

    Ref<RectTransform> content;
    // Screen pixels a press moves before it counts as a drag.
    float dragThreshold = 12;

    bool Dragging() const { return dragging; }

private:
    void Clamp(RectTransform& view, RectTransform& moved) const;
    int finger = -1;
    bool dragging = false;
    float startX = 0;
    float contentStartX = 0;
};
