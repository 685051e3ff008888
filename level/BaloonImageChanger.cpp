/*
 * Gives the Image on its own object a random sprite from the level manager's list on creation, or
 * logs and leaves it alone when there is nothing to choose from.
 */
#include "level/BaloonImageChanger.h"

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "level/LevelManager.h"

void BaloonImageChanger::Awake() {
    World& world = GetWorld();
    LevelManager* level = LevelManager::Instance(world);
    if (!level) {
        world.log.Warning("BaloonImageChanger: no level manager; the picture is kept");
        return;
    }
    if (level->baloonImages.empty()) {
        world.log.Error("BaloonImageChanger: baloonImages is empty; the picture is kept");
        return;
    }
    // Drawn before the Image is looked up, so the random sequence advances even without one.
    int i = world.random.Range(0, static_cast<int>(level->baloonImages.size()));
    if (Image* image = Object().GetComponent<Image>())
        image->sprite = level->baloonImages[static_cast<size_t>(i)];
}
