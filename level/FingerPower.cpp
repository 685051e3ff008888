/*
 * Turns a touch that begins in this handler's slot into a world point and passes it to the pierce
 * or the single-hit resolver. It also holds the steps those resolvers share: colliders go off at
 * once, the object follows after a short delay, and a particle marks the place. Each frame the
 * touch is handled first, then the level gets its chance to end the double-points window.
 */
#include "level/FingerPower.h"

#include "engine/core/Camera.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/EventSystem.h"
#include "level/LevelManager.h"

#include <array>

namespace {
// Room for every balloon a chain can reach, so a chain never grows the lists.
constexpr size_t bombListCapacity = 64;
constexpr size_t targetListCapacity = 512;

// The index is the slot number, so the order must stay as it is: slot 3 gives "FingerPower3".
constexpr std::array<const char*, FingerPower::slotCount> slotTypeNames = {
    "FingerPower",  "FingerPower1", "FingerPower2", "FingerPower3", "FingerPower4",
    "FingerPower5", "FingerPower6", "FingerPower7", "FingerPower8", "FingerPower9"};
} // namespace

const char* FingerPower::TypeName() const {
    return slot >= 0 && slot < slotCount ? slotTypeNames[static_cast<size_t>(slot)] : "FingerPower";
}

void FingerPower::Describe(FieldWriter& w) const {
    w.Field("listOfBombs", listOfBombs);
    w.Field("listOfObjectsThatNeedCallingClickOn", listOfObjectsThatNeedCallingClickOn);
    w.Field("pierce", pierce);
    w.Field("slot", slot);
}

void FingerPower::Awake() {
    listOfBombs.clear();
    listOfObjectsThatNeedCallingClickOn.clear();
    listOfBombs.reserve(bombListCapacity);
    listOfObjectsThatNeedCallingClickOn.reserve(targetListCapacity);
}

// Found before the first frame, so that the first touch of each slot does not pay for the search.
void FingerPower::Start() {
    MainCamera();
}

void FingerPower::Update() {
    World& world = GetWorld();
    const LevelManager::Shared& game = LevelManager::In(world);
    const int touchCount = world.input.TouchCount();
    // A slot outside 0..9 never matches a touch.
    if (slot >= 0 && slot < slotCount && touchCount > slot) {
        const Touch& touch = world.input.GetTouch(slot);
        // Only the frame in which the touch begins counts, so a finger held down or dragged pops
        // nothing more.
        if (touch.phase == TouchPhase::Began && !game.gamePaused && !game.gameOver &&
            !world.Ui().TouchBeganOnButton(slot))
            Click({touch.position.x, touch.position.y, 0});
    }

    // Stands outside the touch test, so the window is also checked in frames without a touch.
    if (LevelManager* level = game.levelManager.Get())
        level->CloseDoublePointsWhenOver();
}

void FingerPower::Click(Vec3 clickPosition) {
    World& world = GetWorld();
    LevelManager* level = LevelManager::Instance(world);
    Camera* camera = MainCamera();
    if (!level || !camera) {
        world.log.Warning("FingerPower: touch ignored, no level manager or main camera");
        return;
    }
    Vec3 point = camera->ScreenToWorldPoint({clickPosition.x, clickPosition.y});
    if (pierce)
        ClickPierce(*level, point.XY());
    else
        ClickSingleHit(*level, point.XY());
}

// Reuses the remembered camera only while it exists, is active and still has its tag; otherwise it
// searches again. The result may be null, which Click handles by ignoring the touch.
Camera* FingerPower::MainCamera() {
    Camera* camera = mainCamera.Get();
    if (!camera || !camera->IsActiveAndEnabled() || camera->Object().tag != "MainCamera") {
        camera = Camera::Main(GetWorld());
        mainCamera = camera;
    }
    return camera;
}

Routine FingerPower::DestroyObjectAfterDelay(Ref<SceneObject> go) {
    co_await WaitForSeconds(0.1f);
    // Looked up again after the wait, because something else may have destroyed the object in the
    // meantime.
    if (SceneObject* target = go.Get())
        target->GetWorld().Destroy(*target);
}

void FingerPower::ClearAdditionalLists() {
    listOfBombs.clear();
    listOfObjectsThatNeedCallingClickOn.clear();
}

namespace {

// What is about to be removed can no longer be touched, so nothing pops twice.
void DisableColliders(SceneObject& object) {
    if (!object.HasEnabledColliders())
        return;
    if (object.HasColliders())
        for (auto& component : object.Components())
            if (auto* collider = ComponentCast<Collider2D>(component.get()))
                collider->SetEnabled(false);
    // Goes down the tree as well, since a balloon's colliders sit on its children rather than on
    // the balloon object.
    for (auto& child : object.Children())
        DisableColliders(*child);
}

} // namespace

// Null is accepted and does nothing, so callers can pass the result of a child lookup directly.
// The colliders go off now, while the object itself stays for the delay.
void FingerPower::StartDelayedDestroy(SceneObject* target) {
    if (!target)
        return;
    DisableColliders(*target);
    StartRoutine("DestroyObjectAfterDelay", DestroyObjectAfterDelay(target));
}

void FingerPower::StartRelease(SceneObject& cluster) {
    StartRoutine("ChangeParentForInnerBallonsToBaloonsHolder",
                 ChangeParentForInnerBallonsToBaloonsHolder(&cluster));
}

// The target may be just a part of the balloon, such as its body, or null. The particle always
// plays at the position of the balloon itself.
void FingerPower::EndOfPop(LevelManager& level, SceneObject* target, SceneObject& baloon) {
    StartDelayedDestroy(target);
    level.PlayParticleOnPosition(baloon.localPosition);
}

// Scores the point itself, so callers must not add one of their own for this kind.
void FingerPower::OpenDoublePoints(LevelManager& level) {
    // The balloon's own point counts once, before the window opens.
    level.ScorePoint(1);
    level.OpenDoublePoints();
}
