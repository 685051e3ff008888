#include "content/AppScenes.h"

#include "content/DemoScene.h"
#include "content/LevelScene.h"
#include "content/MainScene.h"

std::vector<SceneInfo> AppScenes() {
    return {
        {0, "Demo", BuildDemoScene},
        {2, "MainScene", BuildMainScene},
        {3, "Level", BuildLevelScene},
    };
}
