/*
 * Removes a whole piece from an animation event on its child, by destroying the child's parent.
 */
#include "menus/AnimationEvents.h"

#include "engine/core/World.h"

void AnimationEvents::DestroyParentObject() {
    World& world = GetWorld();
    if (SceneObject* parent = Object().Parent())
        world.Destroy(*parent);
    else
        world.log.Warning("AnimationEvents: " + Object().name + " has no parent to destroy");
}
