#pragma once

#include "engine/core/Math.h"

class SceneObject;
class World;

// Where an object shows on the screen in pixels: a canvas element's rectangle's centre, otherwise
// the main camera's view of its position. False when it needs a camera and there is none.
bool ScreenPointOf(World& world, SceneObject& target, Vec2& out);
