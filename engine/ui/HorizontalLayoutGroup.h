#pragma once

#include "engine/core/Component.h"

// Lays its active children out left to right in cells of cellWidth canvas units, each centred
// in its cell and on the object's vertical middle; runs after each frame's updates.
class HorizontalLayoutGroup : public Component {
public:
    const char* TypeName() const override { return "HorizontalLayoutGroup"; }
    void Describe(FieldWriter& w) const override;
    void Start() override { Arrange(); }
    void LateUpdate() override { Arrange(); }
    void Arrange();

    float cellWidth = 100;
};
