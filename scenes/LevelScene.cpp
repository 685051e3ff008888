/*
 * Builds the level in three steps: the LevelManager with its settings, the play area on a canvas
 * in world space, and the HUD with its popups on a screen overlay. The manager is made first
 * because both builders write pointers to what they make into its fields. The play area builder
 * fills the camera's PlayAreaFit in the same way. Buttons reach the manager through a Ref and a
 * member function, so the rules of the game stay out of the scene. All of it happens between
 * BeginBuild and EndBuild, so the pointers are in place when the build closes.
 */
#include "scenes/LevelScene.h"

#include "ads/BannerSafeArea.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Ui.h"
#include "level/BaloonParticle.h"
#include "level/BaloonsDestroyer.h"
#include "level/DoublePointsSpawner.h"
#include "level/FingerPower.h"
#include "level/GameOverScores.h"
#include "level/LevelManager.h"
#include "level/PlayAreaFit.h"
#include "level/Timer.h"
#include "menus/Menu.h"
#include "menus/MenuManager.h"
#include "scenes/LevelTemplates.h"
#include "scenes/PopupBuilding.h"
#include "scenes/SceneBuilding.h"

namespace {

// Elements in each effect pool. The play area has two particle pools and three label pools, so
// this makes 60 elements in all.
constexpr int poolSize = 12;
// 1280 canvas units make 10 world units, so one unit is 0.0078125 and a balloon body 120 units
// wide is 0.9375 wide in the world.
constexpr float canvasUnit = 10.0f / 1280.0f; // world units per canvas unit
constexpr Vec2 skySize{760, 1350};
const Color hudBacking{0.1f, 0.25f, 0.45f, 0.55f};
const Color panelInk{0.15f, 0.25f, 0.45f, 1};

// Makes an invisible box that only detects what enters it: the collider is a trigger, and the
// BaloonsDestroyer sits beside it on the same object. Position and size are in canvas units, since
// the parent hangs under the scaled canvas.
SceneObject& AddEdgeTrigger(SceneObject& parent, std::string name, Vec2 position, Vec2 size) {
    SceneObject& edge = parent.GetWorld().CreateObject(std::move(name), &parent);
    edge.localPosition = {position.x, position.y, 0};
    auto& trigger = edge.AddComponent<BoxCollider2D>();
    trigger.isTrigger = true;
    trigger.size = size;
    edge.AddComponent<BaloonsDestroyer>();
    return edge;
}

void AddCloud(SceneObject& parent, Vec2 position) {
    SceneObject& cloud = WorldUiObject(parent, "Cloud", position, {240, 128});
    cloud.tag = "Cloud";
    AddImage(cloud, "Cloud");
    // The box is smaller than the 240 by 128 picture by 10 units at each side and 14 at top and
    // bottom, so the rim of the cloud does not count as cloud.
    cloud.AddComponent<BoxCollider2D>().size = {220, 100};
}

// Builds all the elements up front under a holder of their own and returns them in creation order.
// The pool holds Refs, so it does not own the objects; they belong to the scene.
std::vector<Ref<SceneObject>> ParticlePool(SceneObject& effects, std::string name, Color color, int burst) {
    World& world = effects.GetWorld();
    SceneObject& holder = world.CreateObject(std::move(name), &effects);
    std::vector<Ref<SceneObject>> pool;
    for (int i = 0; i < poolSize; ++i) {
        SceneObject& element = world.CreateObject("Particle" + std::to_string(i), &holder);
        element.AddComponent<BaloonParticle>();
        auto& particles = element.AddComponent<ParticleSystem>();
        particles.sprite = world.GetAssets().GetSprite("Particle");
        particles.startColor = color;
        particles.burstCount = burst;
        // At a steady top speed of 480 units a second, a particle covers 336 units in this time.
        particles.lifetime = 0.7f;
        particles.minSpeed = 150;
        particles.maxSpeed = 480;
        particles.startSize = 26;
        pool.emplace_back(&element);
    }
    return pool;
}

// Rises and fades out; the text stays clear between effects.
AnimatorState FloatingLabel(Color color) {
    // The empty path animates the object that carries the animator, and "Label" its child. The
    // text keeps full alpha until 0.35 seconds and fades over the remaining 0.25, while the rise
    // of 140 units takes the whole 0.6.
    return State("TextAnimationActive", 0.6f,
                 {Track("", AnimatedProperty::Position, {{0, {0, 0, 0, 0}}, {0.6f, {0, 140, 0, 0}}}),
                  Track("Label", AnimatedProperty::Color,
                        {{0, {color.r, color.g, color.b, 1}},
                         {0.35f, {color.r, color.g, color.b, 1}},
                         {0.6f, {color.r, color.g, color.b, 0}}})});
}

// Each element has three levels. The element itself is free to be placed, "Floating" under it is
// moved by the animation, and "Label" holds the text. With the animator on the element, the
// position track, which starts at 0, 0, would overwrite the place the element was put at.
std::vector<Ref<SceneObject>> LabelPool(SceneObject& effects, std::string name, std::string text,
                                        Color color) {
    World& world = effects.GetWorld();
    SceneObject& holder = world.CreateObject(std::move(name), &effects);
    std::vector<Ref<SceneObject>> pool;
    for (int i = 0; i < poolSize; ++i) {
        SceneObject& element = world.CreateObject("Label" + std::to_string(i), &holder);
        element.AddComponent<BaloonParticle>();
        SceneObject& floating = world.CreateObject("Floating", &element);
        floating.AddComponent<Animator>().states.push_back(FloatingLabel(color));
        // The colour starts with alpha 0, so a label that has not been played yet is not seen.
        AddText(WorldUiObject(floating, "Label", {0, 0}, {220, 90}), text, 64,
                {color.r, color.g, color.b, 0});
        pool.emplace_back(&element);
    }
    return pool;
}

// Throws the panel from side to side by ever smaller steps, 18 units at first and 4 at last. It
// must end on 0, 0, or the play area would stay shifted after the effect.
AnimatorState Shake() {
    return State("Bomb", 0.4f,
                 {Track("", AnimatedProperty::Position,
                        {{0, {0, 0, 0, 0}},
                         {0.05f, {18, -12, 0, 0}},
                         {0.1f, {-16, 10, 0, 0}},
                         {0.15f, {14, 14, 0, 0}},
                         {0.2f, {-12, -10, 0, 0}},
                         {0.27f, {8, 6, 0, 0}},
                         {0.34f, {-4, -3, 0, 0}},
                         {0.4f, {0, 0, 0, 0}}})});
}

// Fills the manager's pools and play area pointers, and the edges, sky and items that the fit
// works with. Both must already exist, and everything is measured in canvas units.
void BuildPlayArea(World& world, LevelManager& level, PlayAreaFit& fit) {
    SceneObject& canvas = world.CreateObject("GameCanvas");
    // This scale turns canvas units into world units for everything below, so the numbers that
    // follow can match those of the screen layout.
    canvas.localScale = {canvasUnit, canvasUnit, 1};
    canvas.AddComponent<Canvas>().mode = CanvasMode::World;

    SceneObject& panel = world.CreateObject("GamePanel", &canvas);
    // The shake moves the panel with all its children: sky, sun, balloons, toys, clouds and
    // effects. The edge triggers and the cloud blocker hang from the canvas instead, so they keep
    // still.
    panel.AddComponent<Animator>().states.push_back(Shake());
    SceneObject& sky = WorldUiObject(panel, "Background", {0, 0}, skySize);
    AddImage(sky, "Sky");
    SceneObject& sun = WorldUiObject(panel, "Sun", {215, 390}, {160, 160});
    AddImage(sun, "Sun");
    // Creation order is sibling order, so toys lie over balloons, clouds over both and effects
    // over them all. Moving one of these lines changes what covers what.
    SceneObject& baloons = world.CreateObject("BaloonsHolder", &panel);
    SceneObject& toys = world.CreateObject("ToysHolder", &panel);
    SceneObject& clouds = world.CreateObject("Clouds", &panel);
    AddCloud(clouds, {-250, 330});
    AddCloud(clouds, {265, -170});
    SceneObject& effects = world.CreateObject("Effects", &panel);
    level.baloonParticlesPool = ParticlePool(effects, "BaloonParticles", {1, 1, 1, 1}, 16);
    level.bombParticlesPool = ParticlePool(effects, "BombParticles", {1, 0.55f, 0.1f, 1}, 40);
    // The time labels take their text from the level's amounts at each pop.
    level.addTimeAnimationsPool = LabelPool(effects, "AddTimeLabels", "", {0.2f, 0.8f, 0.3f, 1});
    level.loseTimeAnimationsPool = LabelPool(effects, "LoseTimeLabels", "", {0.9f, 0.2f, 0.2f, 1});
    level.addPointsAnimationsPool = LabelPool(effects, "AddPointsLabels", "+1", {1, 0.85f, 0.2f, 1});

    // Balloons are born at y -768 and leave above 900, so no edge touches a new one. The top and
    // bottom reach past the sides of the widest screen the spawner spreads over.
    SceneObject& edges = world.CreateObject("EdgeTriggers", &canvas);
    // The box is 400 high around y 1100, so it begins at 900. The bottom one ends at -1250 + 200 =
    // -1050, below the lowest point of a new balloon's body, -768 - 90 = -858.
    SceneObject& top = AddEdgeTrigger(edges, "TopEdge", {0, 1100}, {8000, 400});
    AddEdgeTrigger(edges, "BottomEdge", {0, -1250}, {8000, 400});
    // As built, the inner sides of the two side edges lie at x -650 and 650. Both edges go to the
    // fit, which needs them as separate objects.
    fit.leftEdge = &AddEdgeTrigger(edges, "LeftEdge", {-850, 0}, {400, 3000});
    fit.rightEdge = &AddEdgeTrigger(edges, "RightEdge", {850, 0}, {400, 3000});
    fit.background = sky.GetComponent<RectTransform>();
    // The same constant sizes the picture above, so the fit starts from the size the sky really
    // has.
    fit.backgroundSize = skySize;
    fit.keepBelowTop = {&sun, &top};

    // A box without a picture over the whole 720 by 1280 area. It has the clouds' tag, so code
    // that goes by the tag takes it for a cloud.
    SceneObject& blocker = world.CreateObject("CloudBlocker", &canvas);
    blocker.tag = "Cloud";
    blocker.AddComponent<BoxCollider2D>().size = {720, 1280};

    level.gamePanel = &panel;
    level.baloonsHolder = &baloons;
    level.toysHolder = &toys;
    level.cloudBlocker = &blocker;
    level.playArea = &fit;
}

// Returns the popup inactive, with its content to be added by the caller. The child name "Panel"
// is used twice more, by the popup animator and by the callers' Find, so it must change in all
// three places.
SceneObject& Popup(SceneObject& canvas, std::string name, std::string title) {
    SceneObject& popup = UiObject(canvas, std::move(name), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The dim backing takes the touches meant for what lies under the popup.
    AddImage(popup, "White", {0, 0, 0, 0.5f}).raycastTarget = true;
    AddPopupAnimator(popup, "Panel");
    popup.AddComponent<Menu>();
    SceneObject& panel = UiObject(popup, "Panel", {0, 0}, {600, 700});
    AddImage(panel, "PopupPanel");
    AddText(UiObject(panel, "Title", {0, 250}, {520, 110}), std::move(title), 72, panelInk);
    popup.SetActive(false);
    return popup;
}

// Takes a LevelManager member function that needs no arguments and calls it on each click. The
// manager is looked up through the Ref at that moment, so a click after it is gone does nothing.
template <class Handler>
Button& LevelButton(SceneObject& parent, std::string name, std::string_view sprite, Vec2 at,
                    LevelManager& level, Handler handler) {
    Button& button = AddButton(UiObject(parent, std::move(name), at, {170, 170}), sprite);
    button.AddListener([levelRef = Ref<LevelManager>(&level), handler] {
        if (LevelManager* target = levelRef.Get())
            (target->*handler)();
    });
    return button;
}

// Builds the bar first and the popups after it, so an open popup lies over the bar and its backing
// takes the touches meant for the pause button. The manager gets its pointers at the end, when all
// the parts exist.
void BuildHud(World& world, LevelManager& level) {
    SceneObject& canvas = world.CreateObject("Canvas");
    auto& overlay = canvas.AddComponent<Canvas>();
    overlay.mode = CanvasMode::Overlay;
    overlay.sortingOrder = 1;
    // Narrow phones keep the whole width the top bar is laid out for.
    overlay.screenMatchMode = Canvas::ScreenMatchMode::Expand;
    canvas.AddComponent<MenuManager>();

    SceneObject& hud = UiObject(canvas, "HUD", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Stretched over the full width and hung from the top edge, 260 high. The holders below are
    // its children, so whatever moves the bar moves them together.
    SceneObject& bar = UiObject(hud, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 260});
    bar.AddComponent<BannerSafeArea>();

    SceneObject& pauseHolder =
        UiObject(bar, "PauseButtonHolder", {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {130, 130});
    LevelButton(pauseHolder, "PauseButton", "ButtonPause", {0, 0}, level, &LevelManager::PauseGame);

    SceneObject& timerHolder =
        UiObject(bar, "TimerHolder", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {300, 100});
    AddImage(timerHolder, "GamePanel", Color::White());
    SceneObject& timerText = UiObject(timerHolder, "TimerText", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddText(timerText, "", 64);
    Timer& timer = timerText.AddComponent<Timer>();

    SceneObject& pointsHolder = UiObject(bar, "PointsHolder", {0, 1}, {0, 1}, {0, 0}, {0, 0}, {200, 100});
    AddImage(pointsHolder, "GamePanel", Color::White());
    SceneObject& pointsText =
        UiObject(pointsHolder, "PointsText", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text& points = AddText(pointsText, "0", 64);

    // Fixed to the bar's top left corner, 26 in and 152 down, which puts it under the 100 high
    // points holder's corner of the bar.
    SceneObject& doubled =
        UiObject(bar, "DoublePointsIndicator", {0, 1}, {0, 1}, {0, 1}, {26, -152}, {160, 80});
    AddImage(UiObject(doubled, "Icon", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {80, 80}), "IconDoublePoints");
    AddText(UiObject(doubled, "Label", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {80, 0}), "x2", 56,
            {1, 0.85f, 0.2f, 1});
    doubled.SetActive(false);

    SceneObject& pause = Popup(canvas, "PopUpPause", "Paused");
    // Popup gives each popup a direct child of this name, so the result can be dereferenced
    // without a check.
    SceneObject& pausePanel = *pause.Find("Panel");
    LevelButton(pausePanel, "ResumeButton", "ButtonResume", {0, 40}, level, &LevelManager::ContinueGame);
    LevelButton(pausePanel, "RestartButton", "ButtonRestart", {-140, -190}, level,
                &LevelManager::RestartGame);
    LevelButton(pausePanel, "HomeButton", "ButtonHome", {140, -190}, level, &LevelManager::HomeButtonPressed);

    SceneObject& over = Popup(canvas, "PopUpGameOver", "Time's up!");
    SceneObject& overPanel = *over.Find("Panel");
    // The component sits on the popup itself, and its two texts start empty, so it has to fill
    // them before they mean anything to the player.
    auto& scores = over.AddComponent<GameOverScores>();
    scores.scoreText = &AddText(UiObject(overPanel, "ScoreText", {0, 140}, {520, 90}), "", 60, panelInk);
    scores.bestScoreText =
        &AddText(UiObject(overPanel, "BestScoreText", {0, 60}, {520, 80}), "", 48, panelInk);
    LevelButton(overPanel, "RestartButton", "ButtonRestart", {-140, -85}, level, &LevelManager::RestartGame);
    LevelButton(overPanel, "HomeButton", "ButtonHome", {140, -85}, level, &LevelManager::HomeButtonPressed);
    // Narrow and high enough to clear the paper's rounded corners and the frame below it.
    SceneObject& watch = UiObject(overPanel, "WatchVideoPanel", {0, -245}, {480, 120});
    AddImage(watch, "White", hudBacking);
    AddText(UiObject(watch, "Offer", {-55, 0}, {350, 110}), "20 more seconds?", 44);
    // LevelButton makes buttons of 170, too tall for this strip of 120, so a button of 110 is
    // wired here by hand in the same way.
    AddButton(UiObject(watch, "WatchVideoButton", {180, 0}, {110, 110}), "ButtonWatchVideo")
        .AddListener([levelRef = Ref<LevelManager>(&level)] {
            if (LevelManager* target = levelRef.Get())
                target->WatchVideoForContinue();
        });
    // The offer starts hidden, and the manager gets a pointer to it below.
    watch.SetActive(false);

    level.pointsTextHolder = &points;
    level.timer = &timer;
    level.pauseButtonHolder = pauseHolder.GetComponent<RectTransform>();
    level.timerHolder = timerHolder.GetComponent<RectTransform>();
    level.pointsHolder = pointsHolder.GetComponent<RectTransform>();
    level.doubleCoinsIndicator = &doubled;
    level.pausePopup = &pause;
    level.gameOverPopup = &over;
    level.watchVideoPanelHolder = &watch;
}

void SetUpLevel(World& world, LevelManager& level) {
    Assets& assets = world.GetAssets();
    level.minBaloonSpawnTime = 0.4f;
    level.maxBaloonSpewnTime = 0.7f;
    level.minBaloonSpeed = 260;
    level.maxBaloonSpeed = 420;
    level.fallingSpeed = 600;
    level.addTimeAmount = 5;
    level.substractTimeAmount = 5;
    // gameTimeOrig and gameTime are separate fields that start out equal, so a new round length
    // has to be written to both.
    level.gameTimeOrig = 60;
    level.gameTime = 60;
    level.doublePointsDuration = 10;
    level.baloonPrefab = BaloonTemplate();
    level.listOfToys = ToyTemplates();
    level.addTimeSprite = assets.GetSprite("IconAddTime");
    level.loseTimeSprite = assets.GetSprite("IconLoseTime");
    level.bombSprite = assets.GetSprite("IconBomb");
    level.doublePointsSprite = assets.GetSprite("IconDoublePoints");
    // Sprites are fetched by name, and their order here is their index in baloonImages. A further
    // balloon picture needs its name in this list.
    for (const char* name : {"BaloonRed", "BaloonBlue", "BaloonGreen", "BaloonYellow", "BaloonPurple",
                             "BaloonOrange", "BaloonPink"})
        level.baloonImages.push_back(assets.GetSprite(name));
}

} // namespace

void BuildLevelScene(World& world) {
    world.BeginBuild();
    SceneObject& camera = AddMainCamera(world);
    camera.AddComponent<FingerPower>().pierce = true;
    // The fit is filled in two places: its least half width here, and the edges, sky and top items
    // in BuildPlayArea. The margin beyond the spawn range comes to 60 * 0.0078125 + 0.1 = 0.56875
    // world units.
    auto& fit = camera.AddComponent<PlayAreaFit>();
    // The spawner's range and half a balloon on either side, with a little air.
    fit.minHalfWidth = LevelManager::spawnHalfRange + BaloonBodySize().x / 2 * canvasUnit + 0.1f;
    SceneObject& fingers = world.CreateObject("FingerPowers");
    // The camera's FingerPower was left with its default slot, so the loop starts at 1 and adds
    // one component for each further slot. They all sit on one object, told apart by their slot
    // number.
    for (int slot = 1; slot < FingerPower::slotCount; ++slot) {
        auto& finger = fingers.AddComponent<FingerPower>();
        finger.slot = slot;
        finger.pierce = true;
    }

    SceneObject& manager = world.CreateObject("LevelManager");
    LevelManager& level = manager.AddComponent<LevelManager>();
    SetUpLevel(world, level);
    // The spawner shares the manager's object and has a template of its own, apart from the
    // baloonPrefab that the manager uses.
    manager.AddComponent<DoublePointsSpawner>().doublePointsBaloonPrefab = DoublePointsBaloonTemplate();

    BuildPlayArea(world, level, fit);
    BuildHud(world, level);
    world.EndBuild();
}
