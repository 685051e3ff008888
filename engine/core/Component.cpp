/*
 * Keeps a component's enabled flag in step with its object's collider count and the world, and
 * forwards routines and delayed calls to the world's scheduler.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

void Component::SetEnabled(bool value) {
    // Repeating the current value must stop here, or the collider count would drift.
    if (enabled == value)
        return;
    enabled = value;
    // Counted even while the object is inactive, unlike the notice to the world.
    if (isCollider)
        owner->CountEnabledColliders(value ? 1 : -1);
    if (awoken && owner->ActiveInHierarchy())
        GetWorld().ComponentEnabledChanged(*this, value);
}

void Component::StartRoutine(std::string_view name, Routine routine) {
    // Returning destroys the routine and its coroutine frame; its body never ran, since routines
    // begin suspended.
    if (destroyed)
        return;
    GetWorld().Routines().Start(*this, name, std::move(routine));
}

void Component::StopRoutines(std::string_view name) {
    GetWorld().Routines().Stop(*this, name);
}

void Component::StopAllRoutines() {
    GetWorld().Routines().StopAll(*this);
}

void Component::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    GetWorld().Routines().Invoke(*this, name, delay, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    GetWorld().Routines().CancelInvoke(*this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    return GetWorld().Routines().IsInvoking(*this, name);
}

int Component::RunningRoutineCount(std::string_view name) const {
    return GetWorld().Routines().CountRunning(*this, name);
}
