/*
 * Adds the cross-promotion object once per world; a repeat call finds its component and returns.
 */
#include "content/CrosspromotionObject.h"

#include "platform/World.h"
#include "promotion/Crosspromotion.h"

void CreateCrosspromotionObject(World& world) {
    if (world.FindObjectOfType<Crosspromotion>())
        return;
    world.CreateObject("Crosspromotion").AddComponent<Crosspromotion>();
}
