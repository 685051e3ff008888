#pragma once

#include "platform/core/Scenes.h"

#include <vector>

// The app's scenes in build order.
std::vector<SceneInfo> AppScenes();
