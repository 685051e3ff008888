#pragma once

#include "engine/core/Scenes.h"

#include <vector>

// The app's scenes in build order.
std::vector<SceneInfo> AppScenes();
