#pragma once

class World;

// For measurements and tests in the page: the running level's spawners stopped and its balloons
// replaced by `count` plain ones on a grid over the play area, each rising at `speed` (parent-frame
// units per second). Answers how many were placed: 0 outside the level.
int FillLevelWithCrowd(World& world, int count, float speed);
