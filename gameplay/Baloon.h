#pragma once

#include "platform/Component.h"

// A balloon or inner balloon: rolls its kind and dresses for it on creation, then moves
// vertically in its parent's frame after every frame. Kinds: 0 plain, 1 toy, 2 cluster,
// 3 add time, 4 lose time, 5 bomb, 6 double points.
class Baloon : public ComponentType<Baloon> {
public:
    const char* TypeName() const override { return "Baloon"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void LateUpdate() override;

    int baloonType = 0;
    // Parent-frame units per second; positive rises.
    float movingSpeed = 0;

    // The kind for one outcome of the roll, 0 to 59.
    static int KindForRoll(int roll);

private:
    void AddRandomToy();
};
