#include "gameplay/BaloonsDestroyer.h"

#include "platform/Physics2D.h"
#include "platform/World.h"

void BaloonsDestroyer::OnTriggerEnter2D(Collider2D& other) {
    SceneObject* baloon = other.Object().Parent();
    if (baloon && (baloon->tag == "Baloon" || baloon->tag == "InnerBaloon"))
        GetWorld().Destroy(*baloon);
}
