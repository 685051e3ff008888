/*
 * Fills the loading bar in two halves while the main scene loads. Start counts the app start and
 * launches LoadingRoutine, which moves the bar to about half on a timer and only then begins the
 * load. From there Update copies the load's own progress to the bar.
 */
#include "menus/SplashScene.h"

#include "ads/AdsManager.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <limits>

namespace {
constexpr float fakeStep = 0.05f;
constexpr float fakeStepSeconds = 0.05f;
constexpr float fakeEnd = 0.5f;
// The load takes over the bar once it has passed the fake half.
constexpr float loadTakesOver = 0.49f;
} // namespace

void SplashScene::Describe(FieldWriter& w) const {
    w.Field("appStartedNumber", appStartedNumber);
    w.Field("progressBar", progressBar);
    w.Field("myProgress", myProgress);
    w.Field("sceneToLoad", sceneToLoad);
    w.Field("progress", progress ? progress->progress : 0.0f);
}

void SplashScene::Start() {
    World& world = GetWorld();
    sceneToLoad = "MainScene";
    SceneObject* bar = world.Find("ProgressBar");
    progressBar = bar ? bar->GetComponent<Image>() : nullptr;
    // A missing bar costs only the display; the load runs all the same.
    if (!progressBar)
        world.log.Warning("SplashScene: no image on ProgressBar");
    Settings& settings = world.settings;
    const int started = settings.HasKey("appStartedNumber") ? settings.GetInt("appStartedNumber") : 0;
    // A damaged count at the top of its range stays there rather than wrapping below zero.
    appStartedNumber = started < std::numeric_limits<int>::max() ? started + 1 : started;
    settings.SetInt("appStartedNumber", appStartedNumber);
    StartRoutine("LoadingRoutine", LoadingRoutine());
    if (AdsManager* ads = AdsManager::Instance(world))
        ads->Initialize();
}

Routine SplashScene::LoadingRoutine() {
    // Steps of 0.05 every 0.05 seconds reach 0.5 after about half a second.
    while (myProgress < fakeEnd) {
        myProgress += fakeStep;
        if (Image* bar = progressBar.Get())
            bar->fillAmount = myProgress;
        co_await WaitForSeconds(fakeStepSeconds);
    }
    progress = GetWorld().scenes.LoadSceneAsync(sceneToLoad);
    // Without a load there is nothing to wait for, and Update leaves the bar as it is.
    if (!progress)
        co_return;
    // The condition keeps its own share of the load, so it stays valid whatever happens to the
    // member.
    std::shared_ptr<AsyncLoad> load = progress;
    auto done = [load] { return load->isDone; };
    co_await WaitUntil(done);
}

void SplashScene::Update() {
    // A load at 0.3 leaves the bar at about 0.5 instead of pulling it back; at 0.6 the bar shows
    // 0.6.
    if (progress && progress->progress > loadTakesOver)
        if (Image* bar = progressBar.Get())
            bar->fillAmount = progress->progress;
}
