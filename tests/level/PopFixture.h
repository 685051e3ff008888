/*
 * Gives pop tests a scene whose every part is known, together with the means to act on it and read
 * it. The constructor builds the level, the Add methods place balloons, toys and clouds in holder
 * units, and the Tap methods turn positions into touches that all pass through TapScreen. Time
 * moves only through Step, so a test decides exactly how many frames pass. Results come from the
 * level's score, the pools, references that turn false and the trace that the world writes.
 */
#pragma once

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/diag/Trace.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Ui.h"
#include "level/Baloon.h"
#include "level/BaloonParticle.h"
#include "level/FingerPower.h"
#include "level/LevelManager.h"
#include "level/Timer.h"
#include "scenes/SceneBuilding.h"
#include "scenes/SoundManagerObject.h"
#include "sound/SoundManager.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <string>
#include <vector>

// A small level: camera with the slot-0 handler, a level manager whose holders and pools share one
// frame (one local unit is one screen pixel at 720x1280), a timer, a game panel, a double-points
// indicator and the sound manager. Balloons are built by hand with the kind they are given.
struct PopFixture {
    // 10 / 1280 is 1/128, a power of two, so scaling by it adds no rounding of its own.
    static constexpr float unit = 10.0f / 1280.0f; // world units per holder unit
    static constexpr float fixedStep = 1.0f / 64;  // exact in binary, so clocks add up exactly

    // Declared before the world, so it is built first and destroyed last; the world writes to it
    // for its whole life.
    TraceFile traced;
    World world{TestConfig(&traced.trace)};
    // These raw pointers refer to objects and components that live in the world. The constructor
    // sets them, and they are good only as long as the world keeps what they point to.
    FingerPower* finger = nullptr;
    std::vector<FingerPower*> handlers; // slots 1 to 9
    LevelManager* level = nullptr;
    Timer* timer = nullptr;
    SceneObject* balloons = nullptr;
    SceneObject* toys = nullptr;
    SceneObject* indicator = nullptr;

    // Builds the scene between BeginBuild and EndBuild, so the references between objects are
    // complete before the first frame runs. The pierce setting goes to every handler alike, and
    // poolSize is the number of elements in each of the five pools.
    explicit PopFixture(bool pierce, int poolSize = 4) {
        world.BeginBuild();
        finger = &AddMainCamera(world).AddComponent<FingerPower>();
        finger->pierce = pierce;
        SceneObject& others = world.CreateObject("FingerPowers");
        // Starts at 1 because the handler on the camera has slot 0; a second handler with that
        // slot would answer for the same finger.
        for (int slot = 1; slot < FingerPower::slotCount; ++slot) {
            auto& handler = others.AddComponent<FingerPower>();
            handler.slot = slot;
            handler.pierce = pierce;
            handlers.push_back(&handler);
        }

        SceneObject& timerText = world.CreateObject("TimerText");
        timerText.AddComponent<Text>();
        timer = &timerText.AddComponent<Timer>();

        SceneObject& play = world.CreateObject("Play");
        // The scale sits on this one parent, so the holders, panel, effects and clouds below it
        // share the same units and a position means the same in each of them.
        play.localScale = {unit, unit, 1};
        SceneObject& panel = world.CreateObject("GamePanel", &play);
        // The state has a name and no content, so it can be found by name without moving anything.
        panel.AddComponent<Animator>().states.push_back({"Bomb", {}});
        balloons = &world.CreateObject("BaloonsHolder", &play);
        toys = &world.CreateObject("ToysHolder", &play);
        SceneObject& effects = world.CreateObject("Effects", &play);
        indicator = &world.CreateObject("DoubleCoinsIndicator");
        // Starts hidden, so a test can tell when it is switched on.
        indicator->SetActive(false);

        SceneObject& manager = world.CreateObject("LevelManager");
        level = &manager.AddComponent<LevelManager>();
        level->baloonsHolder = balloons;
        level->toysHolder = toys;
        level->timer = timer;
        level->gamePanel = &panel;
        level->doubleCoinsIndicator = indicator;
        level->gameTime = level->gameTimeOrig = 60;
        level->minBaloonSpawnTime = level->maxBaloonSpewnTime = 1e6f; // no spawns in these scenes
        level->fallingSpeed = 500;
        level->addTimeAmount = 5;
        level->substractTimeAmount = 3;
        level->doublePointsDuration = 10;
        // Each pass adds one element to every pool, so all five have the same size. A test that
        // wants a pool to run short passes a small poolSize.
        for (int i = 0; i < poolSize; ++i) {
            level->baloonParticlesPool.emplace_back(&ParticleElement(effects, "BaloonParticle"));
            level->bombParticlesPool.emplace_back(&ParticleElement(effects, "BombParticle"));
            level->addTimeAnimationsPool.emplace_back(&LabelElement(effects, "AddTime"));
            level->loseTimeAnimationsPool.emplace_back(&LabelElement(effects, "LoseTime"));
            level->addPointsAnimationsPool.emplace_back(&LabelElement(effects, "AddPoints"));
        }
        world.EndBuild();
        CreateSoundManagerObject(world);
        // The countdown stands, so that only pops change it.
        timer->gamePaused = true;
        // One frame runs here, so a test's first action does not fall in the scene's first frame.
        Step();
    }

    // Carries the particle system and the BaloonParticle on the same object, unlike a label, whose
    // visible parts are children.
    SceneObject& ParticleElement(SceneObject& parent, const char* name) {
        SceneObject& element = world.CreateObject(name, &parent);
        element.AddComponent<ParticleSystem>();
        element.AddComponent<BaloonParticle>();
        return element;
    }

    // The nesting matters: the animator sits on child 0 and the text on that child's child 0, so a
    // label's text is reached by GetChild(0) twice.
    SceneObject& LabelElement(SceneObject& parent, const char* name) {
        SceneObject& element = world.CreateObject(name, &parent);
        element.AddComponent<BaloonParticle>();
        SceneObject& label = world.CreateObject("Label", &element);
        label.AddComponent<Animator>().states.push_back({"TextAnimationActive", {}});
        world.CreateObject("Text", &label).AddComponent<Text>();
        return element;
    }

    // A balloon of the given kind at a holder position: body (child 0, "PointBaloon"), a plain
    // child 1 and an icon (child 2). The kind is set after creation, so nothing is rolled.
    SceneObject& AddBaloon(int kind, Vec2 at, SceneObject* parent = nullptr, const char* tag = "Baloon") {
        SceneObject& b = world.CreateObject("Baloon", parent ? parent : balloons);
        b.localPosition = {at.x, at.y, 0};
        auto& baloon = b.AddComponent<Baloon>();
        baloon.baloonType = kind;
        // Standing still keeps the balloon at the holder position it was given, so a later Tap at
        // that point still meets it.
        baloon.movingSpeed = 0;
        b.tag = tag;
        AddBody(b, 50);
        // Keeps the icon at index 2; without it the icon would move up to 1.
        world.CreateObject("Group", &b);
        world.CreateObject("Icon", &b).AddComponent<Image>();
        return b;
    }

    // The radius is in the balloon's local units. With an unscaled balloon in the holder, 50
    // reaches 50 pixels from the centre on a 720x1280 screen.
    SceneObject& AddBody(SceneObject& baloon, float radius) {
        SceneObject& body = world.CreateObject("Body", &baloon);
        body.tag = "PointBaloon";
        body.AddComponent<CircleCollider2D>().radius = radius;
        return body;
    }

    // The toy goes last, as a toy balloon carries it: a "PointToy" collider and an image child.
    SceneObject& AddToy(SceneObject& baloon, bool animated) {
        SceneObject& toy = world.CreateObject("Toy", &baloon);
        toy.tag = "PointToy";
        toy.AddComponent<BoxCollider2D>().size = {80, 80};
        // Toys with and without an animator can both be made, so a test can cover either way of
        // falling.
        if (animated)
            toy.AddComponent<Animator>().states.push_back({"FallingObjectActive", {}});
        auto& image = world.CreateObject("Image", &toy).AddComponent<Image>();
        // Half transparent from the start, so a change of alpha in either direction can be seen.
        image.color = {1, 1, 1, 0.5f};
        return toy;
    }

    // Body, icon, toy: the layout a toy balloon has once its group is gone.
    SceneObject& AddToyBaloon(Vec2 at, bool animated = false, SceneObject* parent = nullptr) {
        // The order of creation fixes the indices: body 0, icon 1, toy 2. Unlike AddBaloon, this
        // leaves movingSpeed at the component's default, so a test that needs it still must set it
        // to zero.
        SceneObject& b = world.CreateObject("ToyBaloon", parent ? parent : balloons);
        b.localPosition = {at.x, at.y, 0};
        auto& baloon = b.AddComponent<Baloon>();
        baloon.baloonType = 1;
        b.tag = "Baloon";
        AddBody(b, 50);
        world.CreateObject("Icon", &b).AddComponent<Image>();
        AddToy(b, animated);
        return b;
    }

    // Body, group with "MoreBaloons" (spread animator) holding inner balloons, icon.
    SceneObject& AddCluster(Vec2 at, int innerCount = 2) {
        // Body, group and icon take indices 0, 1 and 2. The cluster's own movingSpeed keeps its
        // default; only the inner balloons are stopped here.
        SceneObject& b = world.CreateObject("Cluster", balloons);
        b.localPosition = {at.x, at.y, 0};
        auto& baloon = b.AddComponent<Baloon>();
        baloon.baloonType = 2;
        b.tag = "Baloon";
        AddBody(b, 50);
        SceneObject& group = world.CreateObject("InnerBaloons", &b);
        SceneObject& more = world.CreateObject("MoreBaloons", &group);
        more.AddComponent<Animator>().states.push_back({"BaloonsSpread", {}});
        for (int i = 0; i < innerCount; ++i) {
            SceneObject& inner = world.CreateObject("Inner" + std::to_string(i), &more);
            // Inner balloons stand 30 units apart: with two of them, x is -15 and 15. Their radius
            // of 20 makes neighbours overlap by 10, so a tap midway between them is within both.
            inner.localPosition = {static_cast<float>(i * 30 - 15), 0, -1};
            auto& kind = inner.AddComponent<Baloon>();
            kind.baloonType = 0;
            kind.movingSpeed = 0;
            inner.tag = "InnerBaloon";
            AddBody(inner, 20);
            world.CreateObject("Knot", &inner);
        }
        // A child without a Baloon component or the inner tag, so code that releases the inner
        // balloons has something else to tell them from.
        world.CreateObject("Leftover", &more);
        world.CreateObject("Icon", &b).AddComponent<Image>();
        return b;
    }

    // Placed beside the balloon holder and not in it, yet in the same units. The box reaches 150
    // units to each side of the given point and 100 above and below.
    SceneObject& AddCloud(Vec2 at) {
        SceneObject& cloud = world.CreateObject("Cloud", balloons->Parent());
        cloud.localPosition = {at.x, at.y, 0};
        cloud.tag = "Cloud";
        cloud.AddComponent<BoxCollider2D>().size = {300, 200};
        return cloud;
    }

    // Goes from holder to world to screen, so taps stay right if the holder moves. The cast is
    // needed because Camera::Main takes a world that is not const, while this method is.
    Vec2 ScreenOf(Vec2 holderPoint) const {
        Vec3 worldPoint = balloons->LocalToWorld({holderPoint.x, holderPoint.y, 0});
        return Camera::Main(const_cast<World&>(world))->WorldToScreenPoint(worldPoint);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(fixedStep);
    }
    // Adding 0.5 before the cast rounds to the nearest whole frame: 0.5 s is 32 frames, and 0.1 s
    // is 6.4, which becomes 6.
    void RunSeconds(float seconds) { Step(static_cast<int>(seconds / fixedStep + 0.5f)); }

    Vec2 ScreenOfObject(const SceneObject& object) const {
        return Camera::Main(const_cast<World&>(world))->WorldToScreenPoint(object.WorldPosition());
    }

    // Touches that begin this frame at screen points, in slot order; they end the next frame.
    void TapScreen(const std::vector<Vec2>& screenPoints) {
        // The position in the list becomes the finger's id, so the first point goes to finger 0,
        // the second to finger 1. A tap always takes two frames, 1/32 s, which a test that counts
        // time must allow for.
        auto& touches = world.input.EditTouches();
        touches.clear();
        for (size_t i = 0; i < screenPoints.size(); ++i)
            touches.push_back({static_cast<int>(i), TouchPhase::Began, screenPoints[i]});
        Step();
        for (auto& t : touches)
            t.phase = TouchPhase::Ended;
        Step();
        // Cleared so that the ended touches are not seen again in the next frame.
        touches.clear();
    }
    // All points are converted before any frame runs, so the fingers land together and not one
    // after the other.
    void Tap(const std::vector<Vec2>& holderPoints) {
        std::vector<Vec2> screen;
        for (Vec2 p : holderPoints)
            screen.push_back(ScreenOf(p));
        TapScreen(screen);
    }
    void Tap(Vec2 holderPoint) { Tap(std::vector<Vec2>{holderPoint}); }
    void TapObject(const SceneObject& object) { TapScreen({ScreenOfObject(object)}); }

    int Score() const { return level->pointsScored; }

    // Trace lines so far of sound plays from the named source.
    int Plays(const std::string& source) const {
        // The count covers the whole life of the fixture. To check a single action, compare the
        // counts before and after it.
        return traced.Count("sound", {{"source", source}, {"event", "play"}});
    }
    int LogLines(const std::string& text) const { return traced.Count("log", {{"text", text}}); }

    // Counts the elements in use and skips references whose object no longer exists.
    static int Busy(const std::vector<Ref<SceneObject>>& pool) {
        int n = 0;
        for (const auto& element : pool)
            if (element && element->GetComponent<BaloonParticle>()->active)
                ++n;
        return n;
    }
    // A Ref turns false once its object is destroyed, so this can be asked when a plain pointer
    // would already dangle.
    static bool Gone(const Ref<SceneObject>& object) { return !object; }
};
