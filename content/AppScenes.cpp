#include "content/AppScenes.h"

#include "content/LevelScene.h"
#include "content/MainScene.h"

std::vector<SceneInfo> AppScenes() {
    return {
        {2, "MainScene", BuildMainScene},
        {3, "Level", BuildLevelScene},
    };
}
