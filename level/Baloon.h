#pragma once

#include "engine/core/Component.h"
#include "level/BaloonKind.h"

class LevelManager;

// A balloon or inner balloon: rolls its kind (BaloonKind) and dresses for it on creation, then
// moves vertically in its parent's frame after every frame.
class Baloon : public ComponentType<Baloon> {
public:
    const char* TypeName() const override { return "Baloon"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void LateUpdate() override;

    int baloonType = 0;
    BaloonKind Kind() const { return static_cast<BaloonKind>(baloonType); }
    void SetKind(BaloonKind kind) { baloonType = static_cast<int>(kind); }
    // Parent-frame units per second; positive rises.
    float movingSpeed = 0;
    // Puts the inner-balloon group in a balloon's tree at child 1; set by the template, run only
    // by a balloon that rolls the cluster kind, so the others never build what they would drop.
    void (*addInnerBaloons)(SceneObject& baloon) = nullptr;
    static constexpr int innerBaloonCount = 3;

    // The kind for one outcome of the roll, 0 to 59.
    static BaloonKind KindForRoll(int roll);

private:
    void AddRandomToy();
    void AddInnerBaloons();
    void DrawAsInnerBaloons(const LevelManager& level);
};
