/*
 * Pairs each scene's index and name with the function that builds it, starting with the intro at
 * index 0.
 */
#include "content/AppScenes.h"

#include "content/IntroScene.h"
#include "content/LevelScene.h"
#include "content/MainScene.h"
#include "content/SplashScene.h"

std::vector<SceneInfo> AppScenes() {
    return {
        {0, "Intro", BuildIntroScene},
        {1, "Splash", BuildSplashScene},
        {2, "MainScene", BuildMainScene},
        {3, "Level", BuildLevelScene},
    };
}
