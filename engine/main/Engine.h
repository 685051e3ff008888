#pragma once

#include "engine/core/WorldConfig.h"

// A world's first config with the engine's services above the core (physics, UI, animation,
// particles, sound and the ads SDK); the fields are the defaults, for the caller to change.
WorldConfig EngineConfig();
