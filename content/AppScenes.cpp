#include "content/AppScenes.h"

#include "content/DemoScene.h"

std::vector<SceneInfo> AppScenes() {
    return {
        {0, "Demo", BuildDemoScene},
    };
}
