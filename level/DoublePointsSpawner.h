#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

// Lets a double-points balloon rise now and then, about once per game length of play, beside
// the level's own spawner (whose kind roll never gives double points).
class DoublePointsSpawner : public ComponentType<DoublePointsSpawner> {
public:
    const char* TypeName() const override { return "DoublePointsSpawner"; }
    void Describe(FieldWriter& w) const override;
    void Start() override;

    // Created with a tag other than "Baloon" so that its creation keeps kind 6.
    Template doublePointsBaloonPrefab;
    // Waits as fractions of the level's game length: the first one, then every later one.
    float firstWaitMin = 0.25f, firstWaitMax = 0.75f;
    float laterWaitMin = 0.5f, laterWaitMax = 1.5f;

private:
    Routine DropDoublePointsBaloon(bool first);
    void Drop();
};
