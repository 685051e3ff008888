/*
 * Finds the popup component on "Canvas" afresh at each call, caching nothing.
 */
#include "gameplay/LevelPopups.h"

#include "platform/core/World.h"

LevelPopups* LevelPopups::OnCanvas(World& world) {
    SceneObject* canvas = world.Find("Canvas");
    return canvas ? canvas->GetComponent<LevelPopups>() : nullptr;
}
