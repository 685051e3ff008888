/*
 * Finds the popups by object name on every call, caching nothing.
 */
#include "level/LevelPopups.h"

#include "engine/core/World.h"

LevelPopups* LevelPopups::OnCanvas(World& world) {
    SceneObject* canvas = world.Find("Canvas");
    return canvas ? canvas->GetComponent<LevelPopups>() : nullptr;
}
