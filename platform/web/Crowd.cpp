#include "platform/web/Crowd.h"

#include "engine/core/World.h"
#include "level/Baloon.h"
#include "level/BaloonKind.h"
#include "level/DoublePointsSpawner.h"
#include "level/LevelManager.h"

#include <algorithm>
#include <cmath>

int FillLevelWithCrowd(World& world, int count, float speed) {
    LevelManager* level = LevelManager::Instance(world);
    if (!level || !level->baloonsHolder || !level->toysHolder)
        return 0;
    level->StopRoutines("SpawnBaloon");
    if (auto* doubler = world.FindObjectOfType<DoublePointsSpawner>())
        doubler->StopRoutines("DropDoublePointsBaloon");
    for (SceneObject* holder : {level->baloonsHolder.Get(), level->toysHolder.Get()})
        for (auto& child : holder->Children())
            world.Destroy(*child);
    // On a grid over the holder's frame (the reference screen's, 720 by 1280, centred), so that a
    // few balloons stand apart and many crowd together, as the level's own do at its busiest.
    constexpr float width = 600, height = 1000;
    const int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(count * width / height))));
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i % columns) + 0.5f) / static_cast<float>(columns) - 0.5f;
        const float y = (static_cast<float>(i / columns) + 0.5f) / static_cast<float>(rows) - 0.5f;
        SceneObject& b = world.Instantiate(level->baloonPrefab, {}, 0, level->baloonsHolder.Get());
        b.localPosition = {x * width, y * height, 0};
        auto* baloon = b.GetComponent<Baloon>();
        baloon->SetKind(BaloonKind::Plain);
        baloon->movingSpeed = speed;
    }
    return count;
}
