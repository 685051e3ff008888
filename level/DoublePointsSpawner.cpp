/*
 * Keeps one timed routine going that waits a random share of the game length, drops one balloon
 * and then starts its own successor. Start launches it with the first range of waits, and each
 * successor uses the later range. A drop copies the template, sets it up as an ordinary rising
 * balloon and puts it under the level's balloon holder.
 */
#include "level/DoublePointsSpawner.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "level/Baloon.h"
#include "level/LevelManager.h"

void DoublePointsSpawner::Describe(FieldWriter& w) const {
    w.Field("doublePointsBaloonPrefab", doublePointsBaloonPrefab);
    w.Field("firstWaitMin", firstWaitMin);
    w.Field("firstWaitMax", firstWaitMax);
    w.Field("laterWaitMin", laterWaitMin);
    w.Field("laterWaitMax", laterWaitMax);
}

void DoublePointsSpawner::Start() {
    StartRoutine("DropDoublePointsBaloon", DropDoublePointsBaloon(true));
}

Routine DoublePointsSpawner::DropDoublePointsBaloon(bool first) {
    World& world = GetWorld();
    LevelManager* level = LevelManager::Instance(world);
    // Without a level the waits are scaled to 60 s: with the default fractions the first lasts 15
    // to 45 s, later ones 30 to 90 s.
    float game = level ? level->gameTimeOrig : 60.0f;
    co_await WaitForSeconds(first ? world.random.Range(firstWaitMin * game, firstWaitMax * game)
                                  : world.random.Range(laterWaitMin * game, laterWaitMax * game));
    // A drop that fails only logs a warning, so the next wait starts regardless and a later drop
    // can still succeed.
    Drop();
    StartRoutine("DropDoublePointsBaloon", DropDoublePointsBaloon(false));
}

void DoublePointsSpawner::Drop() {
    World& world = GetWorld();
    LevelManager* level = LevelManager::Instance(world);
    if (!level || !level->baloonsHolder || !doublePointsBaloonPrefab) {
        world.log.Warning("DoublePointsSpawner: no level, holder or template; nothing dropped");
        return;
    }
    // Across the same share of a wider screen as of a portrait one.
    const float x = world.random.Range(-2.5f, 2.5f) * level->SpawnSpread();
    SceneObject& baloon =
        world.Instantiate(doublePointsBaloonPrefab, {x, -6, 90}, doublePointsBaloonPrefab.rotation);
    // From here on it is a balloon like any other for touches and edge triggers.
    baloon.tag = "Baloon";
    if (auto* kind = baloon.GetComponent<Baloon>())
        kind->movingSpeed = world.random.Range(level->minBaloonSpeed, level->maxBaloonSpeed);
    // The icon is looked up at child 1; a template without it, or without an Image there, still
    // rises, only without the sprite.
    SceneObject* icon = baloon.GetChild(1);
    if (Image* image = icon ? icon->GetComponent<Image>() : nullptr) {
        image->sprite = level->doublePointsSprite;
        image->color = Color::White();
    }
    baloon.SetParent(level->baloonsHolder.Get(), true);
    baloon.localScale = {1, 1, 1};
    baloon.SetAsFirstSibling();
}
