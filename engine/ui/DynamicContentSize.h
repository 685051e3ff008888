#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// Lays its children out as a column or a row of equal items with a gap before, between and
// after them, and sizes its own layout rectangle to fit them.
class DynamicContentSize : public ComponentType<DynamicContentSize> {
public:
    const char* TypeName() const override { return "DynamicContentSize"; }
    void Describe(FieldWriter& w) const override;

    bool isVertical = true;
    float itemSpacing = 10.0f;
    // Item length along the list; taken from the first item at each layout.
    float itemSize = 0;

    // Lays the list out at the end of this frame; open for events.
    void SetSizeAndChildern();
    Routine SetSizeAndChildernRoutine();

private:
    void Layout();
};
