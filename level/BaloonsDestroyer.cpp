/*
 * Destroys the parent of a collider that enters the trigger, provided that parent carries one of
 * the two balloon tags.
 */
#include "level/BaloonsDestroyer.h"

#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"

void BaloonsDestroyer::OnTriggerEnter2D(Collider2D& other) {
    SceneObject* baloon = other.Object().Parent();
    if (baloon && (baloon->tag == "Baloon" || baloon->tag == "InnerBaloon"))
        GetWorld().Destroy(*baloon);
}
