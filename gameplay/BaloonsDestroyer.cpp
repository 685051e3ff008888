/*
 * Destroys the parent of an entering collider if that parent is tagged as a balloon.
 */
#include "gameplay/BaloonsDestroyer.h"

#include "platform/core/World.h"
#include "platform/physics/Physics2D.h"

void BaloonsDestroyer::OnTriggerEnter2D(Collider2D& other) {
    SceneObject* baloon = other.Object().Parent();
    if (baloon && (baloon->tag == "Baloon" || baloon->tag == "InnerBaloon"))
        GetWorld().Destroy(*baloon);
}
