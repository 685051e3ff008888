#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "level/LevelFingers.h"

#include <vector>

class Baloon;
class Camera;
class Collider2D;
class LevelManager;
class SceneObject;

// The finger handler of one touch slot: pops what lies under a touch in the frame it begins,
// closes the double-points window when it has run out, and runs the bomb chains and inner-balloon
// releases of its pops. Slot 0 sits on the main camera's object; its TypeName is "FingerPower",
// the others "FingerPower1" to "FingerPower9".
class FingerPower : public ComponentType<FingerPower, LevelFingers> {
public:
    static constexpr int slotCount = 10;

    const char* TypeName() const override;
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void Start() override;
    void Update() override;

    std::vector<Ref<SceneObject>> listOfBombs;
    std::vector<Ref<SceneObject>> listOfObjectsThatNeedCallingClickOn;
    // Pierce mode resolves every collider under the touch, single-hit mode only the first.
    bool pierce = false;
    // Entry of the current touches this handler follows, 0 to 9; set in the scene.
    int slot = 0;

    // Resolves a touch that has just begun at a screen position in pixels (z is 0).
    void Click(Vec3 clickPosition);
    // Pops a balloon object by its kind without a physics hit: no sound, collider or particle.
    void ClickOnBaloonWithoutRaycast(SceneObject& baloon);
    // Destroys the object 0.1 s of game time later, unless it is gone by then.
    Routine DestroyObjectAfterDelay(Ref<SceneObject> go);
    // 0.17 s after a cluster's pop, moves its inner balloons under the balloon holder at a new
    // speed and removes what is left of the cluster.
    Routine ChangeParentForInnerBallonsToBaloonsHolder(Ref<SceneObject> baloon);
    // 0.05 s later, pops without a hit every holder child in blast range of the bomb.
    Routine CallDestroyBaloonsWithBombAfterDelay(Ref<SceneObject> bombBaloon);
    // Empties both lists; they keep their storage.
    void ClearAdditionalLists() override;

private:
    void ClickPierce(LevelManager& level, Vec2 point);
    void ClickSingleHit(LevelManager& level, Vec2 point);
    void PierceHit(LevelManager& level, Collider2D& collider);
    void PierceBaloonByKind(LevelManager& level, SceneObject& baloon, Baloon& kind, SceneObject& body);
    void PierceInnerBaloon(LevelManager& level, Collider2D& collider, SceneObject& baloon);
    void CatchToy(LevelManager& level, SceneObject& toy, SceneObject& baloon, bool disableCollider);
    void ToyDrop(LevelManager& level, SceneObject& baloon, Baloon& kind);
    void SingleHitBaloonByKind(LevelManager& level, SceneObject& baloon, Baloon& kind, SceneObject& body);
    void SingleHitInnerBaloon(LevelManager& level, SceneObject& baloon, Baloon& kind);
    void SingleHitToyDrop(LevelManager& level, SceneObject& baloon, Baloon& kind, int toyChild,
                          int removedChild);
    void OpenDoublePoints(LevelManager& level);
    void BombChain(LevelManager& level, SceneObject& bomb, bool pierceMode);
    void EndOfPop(LevelManager& level, SceneObject* target, SceneObject& baloon);
    void StartDelayedDestroy(SceneObject* target);
    void StartRelease(SceneObject& cluster);
    Camera* MainCamera();

    // The main camera as last found; a search over every component is too slow for each touch.
    Ref<Camera> mainCamera;
};
