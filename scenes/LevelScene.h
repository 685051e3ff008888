#pragma once

class World;

// The level scene "Level": play area, balloons, countdown, HUD and the pause and game-over popups.
void BuildLevelScene(World& world);
