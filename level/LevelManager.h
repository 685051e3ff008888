#pragma once

#include "ads/VideoRewardReceiver.h"
#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

#include <vector>

class SceneObject;
class Text;
class PlayAreaFit;
class RectTransform;
class Timer;

// The level scene's settings, the score of the current game and the flags shared by the timer,
// the finger handlers, the menu manager and the ads manager; runs the spawner, pause, resume,
// restart and home, and lends the effect pools' elements.
class LevelManager : public ComponentType<LevelManager, VideoRewardReceiver> {
public:
    const char* TypeName() const override { return "LevelManager"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // The spawner draws x from -spawnHalfRange to spawnHalfRange world units on a portrait screen.
    static constexpr float spawnHalfRange = 3;

    // Settings, from the scene.
    float minBaloonSpawnTime = 0.4f;
    float maxBaloonSpewnTime = 0.7f;
    float minBaloonSpeed = 250;
    float maxBaloonSpeed = 400;
    // Entered as a positive magnitude; negated once on creation.
    float fallingSpeed = 500;
    Ref<Text> pointsTextHolder;
    Template baloonPrefab;
    Ref<SceneObject> baloonsHolder;
    Ref<SceneObject> toysHolder;
    std::vector<Ref<SceneObject>> baloonParticlesPool;
    std::vector<Ref<SceneObject>> bombParticlesPool;
    std::vector<Ref<SceneObject>> addTimeAnimationsPool;
    std::vector<Ref<SceneObject>> loseTimeAnimationsPool;
    std::vector<Ref<SceneObject>> addPointsAnimationsPool;
    std::vector<Template> listOfToys;
    Sprite addTimeSprite;
    Sprite loseTimeSprite;
    Sprite bombSprite;
    Sprite doublePointsSprite;
    std::vector<Sprite> baloonImages;
    float addTimeAmount = 5;
    float substractTimeAmount = 5;
    float gameTimeOrig = 60;
    float gameTime = 60;
    Ref<Timer> timer;
    Ref<SceneObject> gameOverPopup;
    Ref<SceneObject> pausePopup;
    float doublePointsDuration = 10;
    Ref<SceneObject> doubleCoinsIndicator;
    Ref<SceneObject> gamePanel;
    Ref<RectTransform> pauseButtonHolder;
    Ref<RectTransform> timerHolder;
    Ref<RectTransform> pointsHolder;
    Ref<SceneObject> cloudBlocker;
    Ref<SceneObject> watchVideoPanelHolder;
    // The view's fit to the screen; on a screen wider than the portrait play area the spawner
    // spreads over the whole width.
    Ref<PlayAreaFit> playArea;

    // State of the current game.
    int pointsScored = 0;
    int pointsMultiplier = 1;
    float doublePointsStartTime = -1;

    // The flags the timer, the fingers, the menus and the ads share, one copy for each world.
    struct Shared {
        bool gamePaused = false;
        bool gameOver = false;
        bool doublePointsActive = false;
        bool alreadyContinuedWithVideo = false;
        // The level scene's manager; reads null once its scene is gone.
        Ref<LevelManager> levelManager;
    };
    static Shared& In(World& world) { return world.Slot<Shared>(); }
    // The level scene's manager of that world, or null.
    static LevelManager* Instance(World& world) { return In(world).levelManager.Get(); }

    // Adds points times the multiplier and shows the new score.
    void ScorePoint(int points);
    // Opens the double-points window from now on: points count twice and the indicator shows.
    void OpenDoublePoints();
    // Closes the window once its duration has passed; called every frame.
    void CloseDoublePointsWhenOver();
    // Shows the pause popup and freezes the game, unless paused, over or a popup is open.
    void PauseGame();
    // Starts the resume routine.
    void ContinueGame();
    // Closes the pause popup, unfreezes time and, 0.1 s later, lets the game run again.
    Routine UnpauseGameCoroutine();
    // Closes the open popup and starts the restart routine.
    void RestartGame();
    // Clears the play area and, 0.6 s later, begins a fresh game with one spawner.
    Routine RestartGameCoroutine();
    // Leaves for the main menu at once.
    void HomeButtonPressed();
    // The watch-video panel's button: shows the rewarded video while one is ready.
    void WatchVideoForContinue();
    // The rewarded video's reward: the lost game goes on for 20 seconds.
    void ContinueGameAfterVideoIsWatched() override;
    // Closes the game-over popup and, 0.4 s later, runs the game again with 20 seconds.
    Routine ContinueCoroutine();
    // One run of the spawner chain: waits, places one balloon, starts the next run.
    Routine SpawnBaloon();
    // How many times wider than the portrait play area (x from -3 to 3) the balloons may rise:
    // 1 on a portrait screen, more on a wider one, where they come that much more often so each
    // stretch of sky sees as many as in portrait.
    float SpawnSpread() const;

    // Lend the first free element of a pool at a local position; a busy pool drops the effect.
    void PlayParticleOnPosition(Vec3 position);
    void PlayBombParticleOnPosition(Vec3 position);
    void PlayAddTimeOnPosition(Vec3 position);
    void PlayLoseTimeOnPosition(Vec3 position);
    void PlayAddPointOnPosition(Vec3 position, int points);

private:
    // A pool last found all busy: its size, storage and the free count then. With none of them
    // changed since, a pop needs not ask every element again.
    struct BusyPool {
        size_t size = 0;
        const Ref<SceneObject>* data = nullptr;
        unsigned long long freed = ~0ULL;
    };
    template <class Play>
    void LendFromPool(std::vector<Ref<SceneObject>>& pool, BusyPool& busy, Vec3 position, Play play);
    void SetUpTimer();
    void ShowScore();
    BusyPool busyBaloonParticles, busyBombParticles, busyAddTime, busyLoseTime, busyAddPoints;
};
