/*
 * Puts a Crosspromotion component on an object of its own, unless the world already holds one.
 */
#include "scenes/CrosspromotionObject.h"

#include "engine/core/World.h"
#include "promotion/Crosspromotion.h"

void CreateCrosspromotionObject(World& world) {
    if (world.FindObjectOfType<Crosspromotion>())
        return;
    world.CreateObject("Crosspromotion").AddComponent<Crosspromotion>();
}
