/*
 * Lists the app's scenes, pairing each build index and name with the function that builds that
 * scene.
 */
#include "scenes/AppScenes.h"

#include "scenes/IntroScene.h"
#include "scenes/LevelScene.h"
#include "scenes/MainScene.h"
#include "scenes/SplashScene.h"

std::vector<SceneInfo> AppScenes() {
    return {
        {0, "Intro", BuildIntroScene},
        {1, "Splash", BuildSplashScene},
        {2, "MainScene", BuildMainScene},
        {3, "Level", BuildLevelScene},
    };
}
