/*
 * Runs the games of a level: each SpawnBaloon run places one balloon and starts the next, while
 * the pause, resume, restart and continue paths switch the time scale and the flags in Shared.
 * Awake resets the state and publishes this manager, then Start begins the spawner chain. The
 * timer keeps its own paused and game-over marks, so a path that changes the shared flags also
 * updates the timer's. Effects are lent from fixed pools, each with a snapshot that spares
 * repeated scans while all its elements are busy.
 */
#include "level/LevelManager.h"

#include "ads/AdsManager.h"
#include "engine/core/Camera.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "level/BaloonParticle.h"
#include "level/LevelFingers.h"
#include "level/LevelPopups.h"
#include "level/PlayAreaFit.h"
#include "level/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// "+5s", "-2.5s": the shortest decimal form of the amount.
std::string TimeLabel(char sign, float seconds) {
    // %g gives at most six significant digits and drops trailing zeros, so 5 with '+' becomes
    // "+5s"; any float fits the buffer that way.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%g", static_cast<double>(seconds));
    return sign + std::string(digits) + "s";
}

} // namespace

void LevelManager::Describe(FieldWriter& w) const {
    Shared& shared = In(GetWorld());
    w.Field("minBaloonSpawnTime", minBaloonSpawnTime);
    w.Field("maxBaloonSpewnTime", maxBaloonSpewnTime);
    w.Field("minBaloonSpeed", minBaloonSpeed);
    w.Field("maxBaloonSpeed", maxBaloonSpeed);
    w.Field("fallingSpeed", fallingSpeed);
    w.Field("pointsTextHolder", pointsTextHolder);
    w.Field("baloonPrefab", baloonPrefab);
    w.Field("baloonsHolder", baloonsHolder);
    w.Field("toysHolder", toysHolder);
    w.Field("baloonParticlesPool", baloonParticlesPool);
    w.Field("bombParticlesPool", bombParticlesPool);
    w.Field("addTimeAnimationsPool", addTimeAnimationsPool);
    w.Field("loseTimeAnimationsPool", loseTimeAnimationsPool);
    w.Field("addPointsAnimationsPool", addPointsAnimationsPool);
    w.Field("listOfToys", listOfToys);
    w.Field("addTimeSprite", addTimeSprite);
    w.Field("loseTimeSprite", loseTimeSprite);
    w.Field("bombSprite", bombSprite);
    w.Field("doublePointsSprite", doublePointsSprite);
    w.Field("baloonImages", baloonImages);
    w.Field("addTimeAmount", addTimeAmount);
    w.Field("substractTimeAmount", substractTimeAmount);
    w.Field("gameTimeOrig", gameTimeOrig);
    w.Field("gameTime", gameTime);
    w.Field("timer", timer);
    w.Field("gameOverPopup", gameOverPopup);
    w.Field("pausePopup", pausePopup);
    w.Field("doublePointsDuration", doublePointsDuration);
    w.Field("doubleCoinsIndicator", doubleCoinsIndicator);
    w.Field("gamePanel", gamePanel);
    w.Field("pauseButtonHolder", pauseButtonHolder);
    w.Field("timerHolder", timerHolder);
    w.Field("pointsHolder", pointsHolder);
    w.Field("cloudBlocker", cloudBlocker);
    w.Field("watchVideoPanelHolder", watchVideoPanelHolder);
    w.Field("playArea", playArea);
    w.Field("pointsScored", pointsScored);
    w.Field("pointsMultiplier", pointsMultiplier);
    w.Field("doublePointsStartTime", doublePointsStartTime);
    // The last four values live in the world's Shared slot, not in this object, though they are
    // listed with its fields.
    w.Field("gamePaused", shared.gamePaused);
    w.Field("gameOver", shared.gameOver);
    w.Field("doublePointsActive", shared.doublePointsActive);
    w.Field("alreadyContinuedWithVideo", shared.alreadyContinuedWithVideo);
}

void LevelManager::Awake() {
    Shared& shared = In(GetWorld());
    // The default 500 becomes -500 for whoever reads the field afterwards; running this a second
    // time would flip it back.
    fallingSpeed = -fallingSpeed;
    pointsScored = 0;
    pointsMultiplier = 1;
    // Works whether or not the timer has woken yet, since Timer::Awake leaves minutes and seconds
    // alone.
    SetUpTimer();
    // The shared flags belong to the world rather than to this object, so they are reset here
    // instead of relying on their initial values.
    shared.doublePointsActive = false;
    // With a duration of 10 this is -11, so the window's end lies at -1, before any game time from
    // zero on.
    doublePointsStartTime = -1 - doublePointsDuration;
    shared.gamePaused = false;
    shared.gameOver = false;
    AdsManager::In(GetWorld()).videoReady = false;
    shared.alreadyContinuedWithVideo = false;
    if (pauseButtonHolder)
        pauseButtonHolder->anchoredPosition = {-90, -90};
    if (timerHolder)
        timerHolder->anchoredPosition = {20, 118};
    if (pointsHolder)
        pointsHolder->anchoredPosition = {22, -142};
    if (cloudBlocker)
        GetWorld().Destroy(*cloudBlocker);
    shared.levelManager = this;
}

void LevelManager::Start() {
    // The routine's name matters: RestartGameCoroutine stops the chain by it.
    StartRoutine("SpawnBaloon", SpawnBaloon());
}

void LevelManager::OnApplicationPause(bool paused) {
    // Only leaving the app acts; coming back does not resume, so the game stays paused until it is
    // continued or restarted.
    if (paused)
        PauseGame();
}

void LevelManager::SetUpTimer() {
    if (!timer) {
        GetWorld().log.Warning("LevelManager: no timer to set up");
        return;
    }
    // A gameTime of 90 gives 1 minute and 30 seconds. The timer's hundredths are left as they are.
    timer->minutes = std::floor(gameTime / 60);
    timer->seconds = std::fmod(gameTime, 60.0f);
}

void LevelManager::ShowScore() {
    if (pointsTextHolder)
        pointsTextHolder->text = std::to_string(pointsScored);
}

void LevelManager::OpenDoublePoints() {
    In(GetWorld()).doublePointsActive = true;
    doublePointsStartTime = static_cast<float>(GetWorld().time.time);
    // Set, not multiplied: opening the window again while it is open restarts its duration but
    // keeps the factor at 2.
    pointsMultiplier = 2;
    if (SceneObject* indicator = doubleCoinsIndicator.Get(); indicator && !indicator->ActiveSelf())
        indicator->SetActive(true);
}

void LevelManager::CloseDoublePointsWhenOver() {
    Shared& shared = In(GetWorld());
    // Opened at 12 with a duration of 10, the window still counts at 22 and closes on the first
    // frame after it. The flag is tested first, so the closing steps run once per window.
    if (!shared.doublePointsActive ||
        static_cast<float>(GetWorld().time.time) <= doublePointsStartTime + doublePointsDuration)
        return;
    shared.doublePointsActive = false;
    pointsMultiplier = 1;
    if (SceneObject* indicator = doubleCoinsIndicator.Get())
        indicator->SetActive(false);
}

void LevelManager::ScorePoint(int points) {
    // The multiplier counts at the moment of scoring: 3 points add 6 in an open window, and
    // earlier points are not recalculated.
    pointsScored += points * pointsMultiplier;
    ShowScore();
}

void LevelManager::PauseGame() {
    Shared& shared = In(GetWorld());
    // When time runs out, Timer::GameOver has already frozen the game and asked for its own popup,
    // so pausing must not put another over it.
    if (shared.gamePaused || shared.gameOver)
        return;
    LevelPopups* menus = LevelPopups::OnCanvas(GetWorld());
    if (menus && menus->PopupOpened())
        return;
    // Without a menu manager the game still freezes, only with no popup to show for it.
    if (menus)
        menus->ShowPopUpMenu(pausePopup.Get());
    GetWorld().SetTimeScale(0);
    // The shared flag tells the other handlers; the timer checks only its own copy, so both must
    // be set.
    shared.gamePaused = true;
    if (timer)
        timer->gamePaused = true;
}

void LevelManager::ContinueGame() {
    StartRoutine("UnpauseGameCoroutine", UnpauseGameCoroutine());
}

Routine LevelManager::UnpauseGameCoroutine() {
    Shared& shared = In(GetWorld());
    if (LevelPopups* menus = LevelPopups::OnCanvas(GetWorld()))
        menus->ClosePopUpMenu(pausePopup.Get());
    // Time runs again before the wait while both paused flags stay set, so the countdown does not
    // move until the 0.1 s have passed.
    GetWorld().SetTimeScale(1);
    co_await WaitForSeconds(0.1f);
    // Checked anew because the state may have changed during the wait; a lost game must not be
    // marked as running.
    if (shared.gamePaused && !shared.gameOver) {
        shared.gamePaused = false;
        if (timer)
            timer->gamePaused = false;
    }
}

void LevelManager::RestartGame() {
    if (LevelPopups* menus = LevelPopups::OnCanvas(GetWorld())) {
        // At most one popup is closed, and the pause popup is asked first.
        if (pausePopup && pausePopup->ActiveInHierarchy())
            menus->ClosePopUpMenu(pausePopup.Get());
        else if (gameOverPopup && gameOverPopup->ActiveInHierarchy())
            menus->ClosePopUpMenu(gameOverPopup.Get());
    }
    // A second press while the popup closes would otherwise leave two spawner chains.
    StopRoutines("RestartGameCoroutine");
    StartRoutine("RestartGameCoroutine", RestartGameCoroutine());
}

Routine LevelManager::RestartGameCoroutine() {
    World& world = GetWorld();
    Shared& shared = In(world);
    world.SetTimeScale(1);
    // Stopped before the clearing, or a run already waiting could drop a balloon into the emptied
    // area before the new game begins.
    StopRoutines("SpawnBaloon");
    if (Camera* camera = Camera::Main(world))
        if (auto* finger = camera->Object().GetComponent<LevelFingers>())
            finger->ClearAdditionalLists();
    for (SceneObject* holder : {baloonsHolder.Get(), toysHolder.Get()})
        if (holder)
            for (auto& child : holder->Children())
                world.Destroy(*child);
    co_await WaitForSeconds(0.1f);
    world.log.Info("Trebalo bi da se pozove interstitial");
    co_await WaitForSeconds(0.5f);
    // ContinueCoroutine leaves gameTime at 20, so without this a game restarted after a continue
    // would last 20 seconds instead of its full time. It must come before SetUpTimer, which reads
    // it.
    gameTime = gameTimeOrig;
    shared.gamePaused = false;
    if (timer)
        timer->gamePaused = false;
    AdsManager::In(world).videoReady = false;
    pointsScored = 0;
    ShowScore();
    SetUpTimer();
    if (timer) {
        // Timer::Update skips GameOver while this is set, so the new game's countdown would reach
        // 0:00 and never end it.
        timer->gameoverCalled = false;
        timer->gamePaused = false;
    }
    shared.gameOver = false;
    shared.alreadyContinuedWithVideo = false;
    // Lets the timer ask for a rewarded video again; it asks once, when under 5 seconds remain.
    if (SceneObject* timerText = world.Find("TimerText"))
        if (auto* found = timerText->GetComponent<Timer>())
            found->videoAvailableChecked = false;
    StartRoutine("SpawnBaloon", SpawnBaloon());
}

void LevelManager::HomeButtonPressed() {
    // The pause and game-over popups are shown with time at 0, so it is restored before the menu
    // scene loads.
    GetWorld().SetTimeScale(1);
    GetWorld().scenes.LoadScene("MainScene");
}

void LevelManager::WatchVideoForContinue() {
    if (!AdsManager::In(GetWorld()).videoReady)
        return;
    // This only shows the video; the game resumes later, when the reward calls
    // ContinueGameAfterVideoIsWatched.
    if (AdsManager* ads = AdsManager::Instance(GetWorld()))
        ads->ShowVideoReward();
}

void LevelManager::ContinueGameAfterVideoIsWatched() {
    StartRoutine("ContinueCoroutine", ContinueCoroutine());
}

Routine LevelManager::ContinueCoroutine() {
    World& world = GetWorld();
    Shared& shared = In(world);
    if (LevelPopups* menus = LevelPopups::OnCanvas(world))
        menus->ClosePopUpMenu(gameOverPopup.Get());
    world.SetTimeScale(1);
    // The timer reads this twice: it no longer asks for or offers a video, and the next time-up
    // posts its score as a replacement for the last one.
    shared.alreadyContinuedWithVideo = true;
    co_await WaitForSeconds(0.4f);
    // Timer::GameOver shows this panel but never hides it, so it is put away here.
    if (watchVideoPanelHolder)
        watchVideoPanelHolder->SetActive(false);
    shared.gameOver = false;
    shared.gamePaused = false;
    // SetUpTimer turns this into 0 minutes and 20 seconds. pointsScored is not touched, so the
    // score goes on from where it stood.
    gameTime = 20;
    SetUpTimer();
    if (timer) {
        timer->gameoverCalled = false;
        timer->gamePaused = false;
    }
    StartRoutine("SpawnBaloon", SpawnBaloon());
}

Routine LevelManager::SpawnBaloon() {
    World& world = GetWorld();
    const float spread = SpawnSpread();
    // A wider view gets shorter waits: at a spread of 2 the default 0.4 to 0.7 s become 0.2 to
    // 0.35 s.
    co_await WaitForSeconds(world.random.Range(minBaloonSpawnTime, maxBaloonSpewnTime) / spread);
    // Measured again: the screen may have turned during the wait.
    const float x = world.random.Range(-spawnHalfRange, spawnHalfRange) * SpawnSpread();
    // Returning without starting the next run ends the chain; it stays ended until another path
    // starts SpawnBaloon again.
    if (!baloonPrefab || !baloonsHolder) {
        world.log.Error("LevelManager: no balloon template or holder; the spawner stops");
        co_return;
    }
    // With PlayAreaFit's default bottom of -5, y = -6 is one unit below the view, so the balloon
    // is not born in plain sight.
    SceneObject& baloon = world.Instantiate(baloonPrefab, {x, -6, 90}, baloonPrefab.rotation);
    baloon.SetParent(baloonsHolder.Get(), true);
    // The scale is local to the holder, so it is set after the parent.
    baloon.localScale = {1, 1, 1};
    baloon.SetAsFirstSibling();
    // Each run starts its successor under the same name, so stopping "SpawnBaloon" breaks the
    // chain wherever it waits.
    StartRoutine("SpawnBaloon", SpawnBaloon());
}

float LevelManager::SpawnSpread() const {
    const PlayAreaFit* fit = playArea.Get();
    if (!fit)
        return 1;
    // The view keeps minHalfWidth for the range and a balloon's room at its ends; what is wider
    // goes to the range.
    const float margin = fit->minHalfWidth - spawnHalfRange;
    // With the default minHalfWidth of 3.6 the margin is 0.6: a half width of 3.6 gives 1, and 6.6
    // gives 2, so x runs from -6 to 6. Before the first fit the half width is 0, and the lower
    // bound still yields 1.
    return std::max(1.0f, (fit->ViewHalfWidth() - margin) / spawnHalfRange);
}

// Takes the first element that has an inactive BaloonParticle, moves it and calls play on it. If
// none is free, the pool's state is noted in busy, and later calls return at once until an element
// is freed or the vector changes.
template <class Play>
void LevelManager::LendFromPool(std::vector<Ref<SceneObject>>& pool, BusyPool& busy, Vec3 position,
                                Play play) {
    const unsigned long long freed = BaloonParticle::In(GetWorld()).freed;
    // The storage address is compared as well as the size, so a reallocated list of equal length
    // is scanned again.
    if (busy.freed == freed && busy.size == pool.size() && busy.data == pool.data())
        return;
    for (auto& element : pool) {
        SceneObject* object = element.Get();
        BaloonParticle* particle = object ? object->GetComponent<BaloonParticle>() : nullptr;
        // Elements that are gone or carry no particle are passed over like busy ones.
        if (!particle || particle->active)
            continue;
        // Moved before playing, so the effect does not start at the place of its last use.
        object->localPosition = position;
        play(*particle);
        return;
    }
    // Reached only when the whole scan found nothing to lend.
    busy = {pool.size(), pool.data(), freed};
}

void LevelManager::PlayParticleOnPosition(Vec3 position) {
    LendFromPool(baloonParticlesPool, busyBaloonParticles, position,
                 [](BaloonParticle& p) { p.PlayBaloonParticle(); });
}

void LevelManager::PlayBombParticleOnPosition(Vec3 position) {
    // Bombs start the same particle method as balloons; only the pool and its snapshot differ.
    LendFromPool(bombParticlesPool, busyBombParticles, position,
                 [](BaloonParticle& p) { p.PlayBaloonParticle(); });
}

void LevelManager::PlayAddTimeOnPosition(Vec3 position) {
    LendFromPool(addTimeAnimationsPool, busyAddTime, position, [this](BaloonParticle& p) {
        // The label is written at each lend, so it follows the current addTimeAmount.
        p.ShowLabelText(TimeLabel('+', addTimeAmount));
        p.PlayAddTimeAnimation();
    });
}

void LevelManager::PlayLoseTimeOnPosition(Vec3 position) {
    LendFromPool(loseTimeAnimationsPool, busyLoseTime, position, [this](BaloonParticle& p) {
        p.ShowLabelText(TimeLabel('-', substractTimeAmount));
        p.PlayLoseTimeAnimation();
    });
}

void LevelManager::PlayAddPointOnPosition(Vec3 position, int points) {
    // The points are handed on as given; pointsMultiplier is not applied here.
    LendFromPool(addPointsAnimationsPool, busyAddPoints, position,
                 [points](BaloonParticle& p) { p.PlayAddPointAnimation(points); });
}
