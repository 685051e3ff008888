/*
 * Drives a World frame by frame and checks its promises on callback order, delayed destroys,
 * routines, scene loads, references and hierarchy indices. Small components record what happens to
 * them: some append to an event list, others count steps or note what they saw. A test builds
 * objects, calls Step through Frames::Run and compares the records. Many of the checks rest on one
 * rule: a destroy or scene load asked for takes effect at the end of the frame, so the state is
 * read both before and after a Run. Times are chosen against a default step of 1/60 second, with a
 * frame or more to spare.
 */
#include "engine/core/World.h"

#include "engine/main/Engine.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes its callbacks as "label:what" into a list owned by the test. While events is null nothing
// is written, so on an active object the calls made inside AddComponent, before the test can set
// the field, leave no trace.
struct Recorder : Component {
    const char* TypeName() const override { return "Recorder"; }
    std::vector<std::string>* events = nullptr;
    std::string label;
    void Awake() override { Add("awake"); }
    void Start() override { Add("start"); }
    void Update() override { Add("update"); }
    void LateUpdate() override { Add("late"); }
    void OnEnable() override { Add("enable"); }
    void OnDisable() override { Add("disable"); }
    void OnDestroy() override { Add("destroy"); }
    void Add(const char* what) {
        if (events)
            events->push_back(label + ":" + what);
    }
};

// A lower order runs first: with -5 its callbacks come before those of a plain Recorder, even one
// created earlier.
struct Early : Recorder {
    static constexpr ScriptOrder scriptOrder{-5};
};

struct Waiter : Component {
    const char* TypeName() const override { return "Waiter"; }
    int steps = 0;
    // Steps reads 1 while the wait is pending and 2 once it is over, which lets a test tell the
    // two states apart.
    Routine WaitScaled(float seconds) {
        ++steps;
        co_await WaitForSeconds(seconds);
        ++steps;
    }
    Routine WaitReal(float seconds) {
        ++steps;
        co_await WaitForRealSeconds(seconds);
        ++steps;
    }
    Routine Loop() {
        for (;;) {
            ++steps;
            co_await WaitForNextFrame();
        }
    }
    // Starts the next link of its own chain before ending, like a spawner.
    Routine Chain(float seconds) {
        co_await WaitForSeconds(seconds);
        ++steps;
        // The new link takes the same name while this one is still running, so stopping by name
        // has to reach a chain whose routine is replaced again and again.
        StartRoutine("Chain", Chain(seconds));
    }
    Routine ThrowAfterAFrame() {
        ++steps;
        co_await WaitForNextFrame();
        throw std::runtime_error("out of balloons");
    }
};

struct Frames {
    World world{EngineConfig()};
    void Run(int frames, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i)
            world.Step(dt);
    }
};

TEST(World, CallbacksFollowTheFrameOrderAndScriptOrder) {
    Frames f;
    std::vector<std::string> ev;
    auto& a = f.world.CreateObject("A").AddComponent<Recorder>();
    a.events = &ev;
    a.label = "a";
    auto& b = f.world.CreateObject("B").AddComponent<Early>();
    b.events = &ev;
    b.label = "b";
    f.Run(1);
    // Awake ran before the fields were set, so only the frame callbacks show.
    std::vector<std::string> want{"b:start", "a:start", "b:update", "a:update", "b:late", "a:late"};
    EXPECT_EQ(ev, want);
}

TEST(World, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
    Frames f;
    SceneObject& root = f.world.CreateObject("Root");
    f.world.CreateObject("First", &root);
    SceneObject& second = f.world.CreateObject("Second", &root);
    f.world.CreateObject("Leaf", &second);
    f.world.CreateObject("Third", &root);
    Ref<SceneObject> leaf(second.GetChild(0));

    // Second sits between its siblings, so the test shows both halves: Third stays at index 2
    // until the frame ends and then moves to index 1. Leaf goes too, as part of Second's subtree.
    f.world.Destroy(second);
    // Until the frame ends the children keep their indices.
    EXPECT_EQ(root.ChildCount(), 3);
    EXPECT_EQ(root.GetChild(2)->name, "Third");
    EXPECT_TRUE(leaf);
    f.Run(1);
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.GetChild(1)->name, "Third");
    EXPECT_FALSE(leaf);
}

TEST(World, DestroyAfterDelayCountsScaledTime) {
    Frames f;
    Ref<SceneObject> o(&f.world.CreateObject("Doomed"));
    f.world.Destroy(*o, 0.1f);
    // Thirty frames at scale 0 are half a second of real time, well past the delay, yet add
    // nothing to the scaled clock.
    f.world.SetTimeScale(0);
    f.Run(30);
    EXPECT_TRUE(o);
    f.world.SetTimeScale(1);
    // Five frames are about 0.083 s, short of 0.1. The two frames after that bring it to about
    // 0.117 s, past the delay.
    f.Run(5);
    EXPECT_TRUE(o);
    f.Run(2);
    EXPECT_FALSE(o);
}

TEST(World, DestroyedComponentGetsDisableAndDestroyOnce) {
    Frames f;
    std::vector<std::string> ev;
    SceneObject& o = f.world.CreateObject("O");
    auto& r = o.AddComponent<Recorder>();
    r.events = &ev;
    r.label = "r";
    f.Run(1);
    ev.clear();
    f.world.Destroy(o);
    // The second request for the same object must not lead to a second pair of callbacks. The
    // object still gets its update and late update in the frame that ends with its destruction.
    f.world.Destroy(o);
    f.Run(2);
    EXPECT_EQ(ev, (std::vector<std::string>{"r:update", "r:late", "r:disable", "r:destroy"}));
}

TEST(World, ScaledWaitsStandAtTimeScaleZeroRealWaitsDoNot) {
    Frames f;
    auto& w = f.world.CreateObject("W").AddComponent<Waiter>();
    auto& real = f.world.CreateObject("R").AddComponent<Waiter>();
    w.StartRoutine("Scaled", w.WaitScaled(0.5f));
    real.StartRoutine("Real", real.WaitReal(0.5f));
    EXPECT_EQ(w.steps, 1) << "a started routine runs its first step at once";
    f.world.SetTimeScale(0);
    // Sixty frames make one real second, twice the wait, so the real wait ends while the scaled
    // one has not moved.
    f.Run(60);
    EXPECT_EQ(w.steps, 1);
    EXPECT_EQ(real.steps, 2);
    f.world.SetTimeScale(1);
    // Half a second is 30 frames; the extra one keeps rounding in the summed time from deciding
    // the result.
    f.Run(31);
    EXPECT_EQ(w.steps, 2);
}

TEST(World, StopByNameEndsEveryCopyIncludingTwoChains) {
    Frames f;
    auto& w = f.world.CreateObject("W").AddComponent<Waiter>();
    w.StartRoutine("Chain", w.Chain(0.25f));
    w.StartRoutine("Chain", w.Chain(0.25f));
    w.StartRoutine("Other", w.Loop());
    // A link of 0.25 s takes 15 frames, so each chain completes four links by frame 60. The Loop
    // routine adds 61 steps of its own, which the check below takes off.
    f.Run(61);
    EXPECT_EQ(w.steps - 61, 8) << "two chains, four links each in a second";
    EXPECT_EQ(w.RunningRoutineCount("Chain"), 2);
    w.StopRoutines("Chain");
    int before = w.steps;
    // Loop adds one step a frame, so exactly 60 more steps means no chain link went off after the
    // stop.
    f.Run(60);
    EXPECT_EQ(w.steps - before, 60) << "only the other routine goes on";
    EXPECT_EQ(w.RunningRoutineCount("Chain"), 0);
}

// Counts its steps outside any component and notes when its frame is freed.
Routine CountSteps(int& steps, bool& freed) {
    // The loop has no end, so this destructor runs when the suspended coroutine itself is
    // destroyed. The guard exists from the first step, which StartRoutine runs at once.
    struct Freed {
        bool& flag;
        ~Freed() { flag = true; }
    } guard{freed};
    for (;;) {
        ++steps;
        co_await WaitForNextFrame();
    }
}

TEST(World, RoutineEndsWithItsComponent) {
    Frames f;
    SceneObject& o = f.world.CreateObject("O");
    // A Ref and not a plain reference, because the test asks after the destroy whether the
    // component is gone.
    Ref<Waiter> w = &o.AddComponent<Waiter>();
    int steps = 0;
    bool freed = false;
    // The routine belongs to the Waiter but touches only the test's own locals, so a wrong resume
    // after the destroy would show up as a changed count and not as a read of freed memory.
    w->StartRoutine("Loop", CountSteps(steps, freed));
    f.world.Destroy(o);
    f.Run(1); // the destroy lands at the end of this frame
    const int stepsWhenDestroyed = steps;
    f.Run(3);
    EXPECT_FALSE(w.Get());
    EXPECT_EQ(steps, stepsWhenDestroyed) << "a routine of a destroyed component resumed";
    EXPECT_TRUE(freed) << "the routine's frame outlived its component";
}

TEST(World, ARoutineThatThrowsEndsWithAnErrorLineNamingIt) {
    // Declared before the world that writes to it, so it is destroyed after the world.
    TraceFile traced;
    TestWorld f{TestConfig(&traced.trace)};
    auto& w = f.world.CreateObject("Spawner").AddComponent<Waiter>();
    w.StartRoutine("SpawnBaloon", w.ThrowAfterAFrame());
    // The exception comes on resuming after the first wait. Step must keep it from reaching the
    // test, end the routine and log one line with the routine, component and object names.
    f.Run(3);
    EXPECT_EQ(w.steps, 1);
    EXPECT_EQ(w.RunningRoutineCount("SpawnBaloon"), 0);
    EXPECT_EQ(traced.Logs("error"),
              std::vector<std::string>{"Routine SpawnBaloon of Waiter on Spawner ended by "
                                       "an exception: out of balloons"});
}

// Calls into the frame loop from its own callback.
struct Reentrant : Component {
    const char* TypeName() const override { return "Reentrant"; }
    // Selects the call made from Update: 0 steps the world, 1 loads a scene, and other values
    // replace the scene table.
    int what = 0;
    void Update() override {
        if (what == 0)
            GetWorld().Step(1.0f / 60);
        else if (what == 1)
            GetWorld().scenes.LoadNow("One");
        else
            GetWorld().scenes.SetTable({});
    }
};

TEST(WorldDeathTest, FrameLoopCallsFromInsideACallbackStopADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds";
#else
    // In this style the child process runs the test program again from its start up to the death
    // statement, instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* messages[] = {"World::Step called from inside a frame",
                              "SceneManager::LoadNow called from inside",
                              "SceneManager::SetTable called from inside"};
    // The number picks both the forbidden call and its expected message, so the array above must
    // keep the order of the branches in Reentrant::Update. Each world is built inside the death
    // statement and so lives in the child process.
    for (int what = 0; what < 3; ++what)
        EXPECT_DEATH(
            {
                Frames f;
                f.world.scenes.SetTable({{0, "One", nullptr}});
                f.world.CreateObject("R").AddComponent<Reentrant>().what = what;
                f.Run(1);
            },
            messages[what]);
#endif
}

TEST(World, InvokeAndCancel) {
    Frames f;
    auto& w = f.world.CreateObject("W").AddComponent<Waiter>();
    int calls = 0;
    w.Invoke("Ping", 0.1f, [&calls] { ++calls; });
    // Adds 100 so that a cancelled call that still ran would give 101 and not be mistaken for a
    // second Ping.
    w.Invoke("Gone", 0.1f, [&calls] { calls += 100; });
    w.CancelInvoke("Gone");
    // The delay of 0.1 s is six frames. Ten frames leave time for it to pass and show that Invoke
    // calls once and does not repeat.
    f.Run(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(w.IsInvoking("Ping"));
}

struct Probe : Component {
    const char* TypeName() const override { return "Probe"; }
    // Stays at -1 if Awake has not run, which differs from an Awake that saw no children.
    int childrenAtAwake = -1;
    void Awake() override { childrenAtAwake = Object().ChildCount(); }
};

TEST(World, ChildNumbersInPathsPickTheirChildOrNothing) {
    Frames f;
    SceneObject& root = f.world.CreateObject("Root");
    SceneObject& first = f.world.CreateObject("First", &root);
    SceneObject& last = f.world.CreateObject("Last", &root);
    // A part "#n" counts children from 0, and a negative one counts from the end: with two
    // children, #-1 is the last and #-2 the first. Anything beyond that range gives null, as do
    // "-0", an empty number, a plus sign and trailing letters. The long numbers are too large for
    // an int and must not wrap round to a valid index; 2147483648 is one more than the largest
    // 32-bit value.
    const std::pair<const char*, SceneObject*> cases[] = {
        {"Root/#0", &first},
        {"Root/#1", &last},
        {"Root/#-1", &last},
        {"Root/#-2", &first},
        {"Root/#2", nullptr},
        {"Root/#-3", nullptr},
        {"Root/#-0", nullptr},
        {"Root/#", nullptr},
        {"Root/#1x", nullptr},
        {"Root/#+1", nullptr},
        {"Root/#2147483648", nullptr},
        {"Root/#99999999999", nullptr},
        {"Root/#-99999999999", nullptr},
        {"Root/#99999999999999999999999", nullptr},
    };
    for (const auto& [path, want] : cases)
        EXPECT_EQ(f.world.Find(path), want) << path;
}

TEST(World, TemplateCopyRunsCreationDuringTheCopyWithTheWholeTree) {
    Frames f;
    // Probe is added before the children exist. Its Awake still counts two, so Awake has to wait
    // until this function has built the whole tree.
    Template prefab{"Thing", 0, [](SceneObject& root) {
                        root.AddComponent<Probe>();
                        root.GetWorld().CreateObject("Child", &root);
                        root.GetWorld().CreateObject("Child2", &root);
                    }};
    SceneObject& parent = f.world.CreateObject("Holder");
    parent.localPosition = {10, 0, 0};
    // The position passed in is a world position. Under a parent at x = 10 the copy gets a local x
    // of 1 - 10 = -9.
    SceneObject& copy = f.world.Instantiate(prefab, {1, 2, 0}, 0, &parent);
    EXPECT_EQ(copy.GetComponent<Probe>()->childrenAtAwake, 2);
    EXPECT_FLOAT_EQ(copy.WorldPosition().x, 1);
    EXPECT_FLOAT_EQ(copy.localPosition.x, -9);
}

TEST(SceneObjectTest, ReparentKeepsWorldPlacementAndSiblingOrder) {
    Frames f;
    SceneObject& a = f.world.CreateObject("A");
    a.localPosition = {5, 5, 0};
    a.localScale = {2, 2, 1};
    SceneObject& b = f.world.CreateObject("B");
    b.localPosition = {1, 1, 0};
    // Keeping the world placement means undoing the parent's offset and scale: x becomes (1 - 5) /
    // 2 = -2 and the scale 1 / 2 = 0.5.
    b.SetParent(&a);
    EXPECT_FLOAT_EQ(b.localPosition.x, -2);
    EXPECT_FLOAT_EQ(b.localScale.x, 0.5f);
    EXPECT_FLOAT_EQ(b.WorldPosition().y, 1);
    // Moved without keeping its place, with its own fields unchanged: the world values follow
    // the new parent, or the lack of one.
    b.SetParent(nullptr, false);
    EXPECT_FLOAT_EQ(b.WorldPosition().x, -2);
    SceneObject& other = f.world.CreateObject("Other");
    other.localPosition = {100, 0, 0};
    // The local x is still -2, so under a parent at 100 the world x is 98.
    b.SetParent(&other, false);
    EXPECT_FLOAT_EQ(b.WorldPosition().x, 98);
    // Back under A the local values give 5 + 2 * -2 = 1 for x and 2 * 0.5 = 1 for the scale, the
    // same as before the moves.
    b.SetParent(&a, false);
    EXPECT_FLOAT_EQ(b.WorldPosition().x, 1);
    EXPECT_FLOAT_EQ(b.WorldScale().x, 1);
    SceneObject& c = f.world.CreateObject("C", &a);
    c.SetAsFirstSibling();
    EXPECT_EQ(a.GetChild(0), &c);
    EXPECT_EQ(a.GetChild(1), &b);
}

// Hit order under a touch is sorted on the packed keys, so they must order as the whole keys do.
TEST(SceneObjectTest, PackedDrawKeysOrderAsTheWholeKeys) {
    World world{EngineConfig()};
    std::vector<SceneObject*> objects;
    SceneObject& first = world.CreateObject("First");
    SceneObject& second = world.CreateObject("Second");
    SceneObject& kept = world.CreateObject("Kept");
    // Brings an object that outlives scene loads into the comparison, so the packed order is also
    // checked between it and ordinary top-level objects.
    world.DontDestroyOnLoad(kept);
    objects.insert(objects.end(), {&first, &second, &kept});
    for (SceneObject* top : {&first, &second, &kept})
        for (int i = 0; i < 3; ++i)
            objects.push_back(&world.CreateObject("Child", top));
    SceneObject* deep = &first;
    // Eleven levels below First are just enough for the last object's key not to pack while its
    // parent's still does, as the end of the test checks.
    for (int level = 0; level < 11; ++level) {
        deep = &world.CreateObject("Deep", deep);
        objects.push_back(deep);
    }
    auto wholeKey = [](const SceneObject& o) {
        std::vector<int> key;
        o.AppendDrawKey(key);
        return key;
    };
    int packedCount = 0;
    // Compares all ordered pairs, an object with itself included, where neither key may be less.
    // Pairs with a key that does not pack are skipped.
    for (SceneObject* a : objects)
        for (SceneObject* b : objects) {
            SceneObject::PackedDrawKey ka, kb;
            if (!a->PackDrawKey(ka) || !b->PackDrawKey(kb))
                continue;
            ++packedCount;
            EXPECT_EQ(ka < kb, wholeKey(*a) < wholeKey(*b)) << a->Path() << " against " << b->Path();
        }
    // Without this the test would pass even if no key could be packed and nothing was compared.
    EXPECT_GT(packedCount, 0);
    // A key of twelve numbers fits; one of thirteen does not, and the caller keeps the whole key.
    SceneObject::PackedDrawKey key{};
    EXPECT_TRUE(deep->Parent()->PackDrawKey(key));
    EXPECT_FALSE(deep->PackDrawKey(key));
}

TEST(SceneObjectTest, FindByNameAndPath) {
    Frames f;
    SceneObject& canvas = f.world.CreateObject("Canvas");
    SceneObject& popups = f.world.CreateObject("PopUps", &canvas);
    SceneObject& rate = f.world.CreateObject("PopUpRate", &popups);
    f.world.CreateObject("Second", &popups);
    SceneObject& hidden = f.world.CreateObject("Hidden");
    hidden.SetActive(false);
    // A bare name finds an object at any depth. A path may also start below the top level, as
    // "PopUps/#0" does further down.
    EXPECT_EQ(f.world.Find("PopUpRate"), &rate);
    EXPECT_EQ(f.world.Find("Canvas/PopUps/PopUpRate"), &rate);
    EXPECT_EQ(f.world.Find("PopUps/#0"), &rate);
    EXPECT_EQ(f.world.Find("PopUps/#-1")->name, "Second");
    // World::Find passes over inactive objects, so a null result does not prove that no object has
    // the name.
    EXPECT_EQ(f.world.Find("Hidden"), nullptr);
    EXPECT_EQ(f.world.Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(canvas.Find("PopUps/PopUpRate"), &rate);
}

TEST(SceneObjectTest, InactiveObjectsAwakeWhenActivated) {
    Frames f;
    std::vector<std::string> ev;
    SceneObject& o = f.world.CreateObject("O");
    // Switched off before the component is added, so Awake is held back. By the time it runs the
    // event list is set, which is why awake and enable are recorded here.
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>();
    r.events = &ev;
    r.label = "r";
    f.Run(1);
    EXPECT_TRUE(ev.empty());
    o.SetActive(true);
    f.Run(1);
    EXPECT_EQ(ev, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update", "r:late"}));
}

TEST(SceneObjectTest, DeactivatingAParentDisablesItsSubtreeButNotInactiveChildren) {
    Frames f;
    std::vector<std::string> ev;
    SceneObject& parent = f.world.CreateObject("Parent");
    SceneObject& child = f.world.CreateObject("Child", &parent);
    SceneObject& sleeping = f.world.CreateObject("Sleeping", &parent);
    for (auto [object, label] :
         {std::pair{&parent, "p"}, std::pair{&child, "c"}, std::pair{&sleeping, "s"}}) {
        auto& r = object->AddComponent<Recorder>();
        r.events = &ev;
        r.label = label;
    }
    sleeping.SetActive(false);
    // Drops what switching off the sleeping child recorded, so the next list holds just the
    // parent's change.
    ev.clear();
    parent.SetActive(false);
    EXPECT_EQ(ev, (std::vector<std::string>{"p:disable", "c:disable"}));
    ev.clear();
    // The sleeping child is off by its own flag and stays off when the parent returns. The others
    // get enable but no second awake.
    parent.SetActive(true);
    EXPECT_EQ(ev, (std::vector<std::string>{"p:enable", "c:enable"}));
}

TEST(Scenes, LoadTakesEffectAtTheEndOfTheFrameAndPersistentObjectsSurvive) {
    Frames f;
    int loads = 0;
    f.world.scenes.SetTable({{0, "One", [](World& w) { w.CreateObject("InOne"); }},
                             {1, "Two", [](World& w) { w.CreateObject("InTwo"); }}});
    // LoadNow acts at once, outside any frame, while LoadScene below leaves InOne in place until
    // the frame ends.
    f.world.scenes.LoadNow("One");
    SceneObject& keeper = f.world.CreateObject("Keeper");
    f.world.DontDestroyOnLoad(keeper);
    auto& listener = keeper.AddComponent<Waiter>();
    // Registered after the first load, so a count of 1 stands for scene Two alone. The listener
    // sits on the object that survives the load.
    f.world.scenes.OnSceneLoaded(listener, [&loads](const SceneInfo&) { ++loads; });
    f.world.scenes.LoadScene("Two");
    EXPECT_NE(f.world.Find("InOne"), nullptr);
    f.Run(1);
    EXPECT_EQ(f.world.Find("InOne"), nullptr);
    EXPECT_NE(f.world.Find("InTwo"), nullptr);
    EXPECT_NE(f.world.Find("Keeper"), nullptr);
    EXPECT_EQ(f.world.scenes.ActiveIndex(), 1);
    EXPECT_EQ(loads, 1);
    // A name missing from the table leaves the current scene active.
    f.world.scenes.LoadScene("Nowhere");
    f.Run(1);
    EXPECT_EQ(f.world.scenes.ActiveName(), "Two");
}

// Takes another top-level object with it when it goes.
struct Partner : Component {
    const char* TypeName() const override { return "Partner"; }
    Ref<SceneObject> other;
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed)
            ++*destroyed;
        // The Ref reads as null if the other object has already gone, so this destroys it only
        // while it is still there.
        if (SceneObject* o = other.Get())
            GetWorld().Destroy(*o);
    }
};

TEST(Scenes, AnOnDestroyThatDestroysAnotherObjectDuringTheUnloadIsSafe) {
    Frames f;
    int destroyed = 0;
    f.world.scenes.SetTable({{0, "One", nullptr}, {1, "Two", [](World& w) { w.CreateObject("InTwo"); }}});
    f.world.scenes.LoadNow("One");
    // The unload takes the last top-level object first, so the other one is still there to be
    // queued, and is freed by the unload before the queue is looked at.
    SceneObject& other = f.world.CreateObject("Other");
    other.AddComponent<Partner>().destroyed = &destroyed;
    auto& partner = f.world.CreateObject("WithPartner").AddComponent<Partner>();
    partner.other = &other;
    partner.destroyed = &destroyed;
    f.Run(1);
    f.world.scenes.LoadNow("Two");
    f.Run(2);
    // One OnDestroy for each Partner. The other object was both queued by its partner and taken by
    // the unload, and a third count would mean it was destroyed twice.
    EXPECT_EQ(destroyed, 2);
    EXPECT_NE(f.world.Find("InTwo"), nullptr);
    // InTwo is the one top-level object left, so nothing of the first scene remains.
    EXPECT_EQ(f.world.RootObjects().size(), 1u);
}

TEST(Scenes, BackgroundLoadReportsProgressThenDone) {
    Frames f;
    f.world.scenes.SetTable({{0, "A", nullptr}, {1, "B", [](World& w) { w.CreateObject("InB"); }}});
    f.world.scenes.LoadNow("A");
    auto load = f.world.scenes.LoadSceneAsync("B");
    ASSERT_TRUE(load);
    // After ten frames the load has made progress but is not finished; it is done within the
    // thirty that follow. A change to the pace of background loading has to fit between these two
    // points.
    f.Run(10);
    EXPECT_GT(load->progress, 0.1f);
    EXPECT_FALSE(load->isDone);
    f.Run(30);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(f.world.scenes.ActiveName(), "B");
}

TEST(RefTest, ReadsAsGoneAfterTheWorldItselfIsGone) {
    Ref<SceneObject> outlived;
    {
        Frames f;
        // The world dies at the end of this block without an explicit destroy, and the Ref outside
        // it must not be left pointing at freed memory.
        outlived = &f.world.CreateObject("O");
        EXPECT_TRUE(outlived);
    }
    EXPECT_FALSE(outlived);
}

// Takes a Ref to its target while it is being destroyed itself.
struct LateReferrer : Component {
    const char* TypeName() const override { return "LateReferrer"; }
    SceneObject* target = nullptr;
    Ref<SceneObject>* out = nullptr;
    void OnDestroy() override { *out = target; }
};

// Copies, moves and Refs taken during the destruction all read as gone together, and none keeps
// the target's memory or its token alive (the sanitizer builds check the second).
TEST(RefTest, EveryKindOfRefReadsAsGoneWhenItsTargetIs) {
    Frames f;
    SceneObject& first = f.world.CreateObject("First");
    SceneObject& second = f.world.CreateObject("Second");
    Ref<SceneObject> held = &first;
    Ref<SceneObject> copy = held;
    // Empties copy, which then reads as gone before anything has been destroyed; moved takes over
    // the live reference.
    Ref<SceneObject> moved = std::move(copy);
    Ref<SceneObject> duringOwn, afterFirst;
    auto& own = first.AddComponent<LateReferrer>();
    own.target = &first;
    // First takes a Ref to itself from its own OnDestroy, so a new Ref is made while the target is
    // already on its way out.
    own.out = &duringOwn;
    auto& later = second.AddComponent<LateReferrer>();
    later.target = &first;
    later.out = &afterFirst;
    Ref<LateReferrer> component = &own;
    f.world.Destroy(first);
    f.world.Destroy(second);
    EXPECT_TRUE(moved) << "a destroy takes effect at the end of the frame";
    f.Run(1);
    EXPECT_FALSE(copy);
    for (const Ref<SceneObject>* r : {&held, &moved, &duringOwn, &afterFirst})
        EXPECT_FALSE(*r);
    EXPECT_FALSE(component);
    // Assigns one gone Ref to another. Pointing moved at a live object afterwards must not bring
    // held back, since each Ref has its own target.
    held = moved;
    Ref<SceneObject> fresh = &f.world.CreateObject("Fresh");
    moved = fresh;
    EXPECT_FALSE(held);
    EXPECT_EQ(moved.Get(), fresh.Get());
}

} // namespace

namespace {

// Counts its siblings when destroyed, so it shows what the hierarchy looks like at that moment.
struct SiblingCounter : Component {
    const char* TypeName() const override { return "SiblingCounter"; }
    std::vector<int>* seen = nullptr;
    // The object being destroyed is still among its parent's children here, so it counts itself:
    // the first of 30 sees 30. It needs a parent, as the pointer is used without a check.
    void OnDestroy() override { seen->push_back(Object().Parent()->ChildCount()); }
};

// Many destroys in one frame are put right together, but each callback still sees the ones before
// it gone; after the frame the survivors' indices, drawing order and routines are as if one by one.
TEST(World, ManyDestroysInOneFrameLeaveTheSameWorldAsOneByOne) {
    Frames f;
    SceneObject& holder = f.world.CreateObject("Holder");
    std::vector<SceneObject*> children;
    std::vector<int> seen;
    std::vector<Ref<Waiter>> waiters;
    for (int i = 0; i < 30; ++i) {
        SceneObject& child = f.world.CreateObject("C" + std::to_string(i), &holder);
        child.AddComponent<SiblingCounter>().seen = &seen;
        Waiter& waiter = child.AddComponent<Waiter>();
        waiter.StartRoutine("Loop", waiter.Loop());
        waiters.emplace_back(&waiter);
        children.push_back(&child);
    }
    f.Run(1);
    // Takes C0, C3 and so on up to C27: ten of the thirty children, spread out so that nearly all
    // the survivors change index.
    for (int i = 0; i < 30; i += 3)
        f.world.Destroy(*children[static_cast<size_t>(i)]);
    // Copied before the frame that destroys, so the three frames run from here on must add three
    // steps to each survivor.
    std::vector<int> steps;
    for (auto& w : waiters)
        steps.push_back(w->steps);
    f.Run(1);
    // Ten callbacks, each seeing one child fewer than the one before. Removing them all at the end
    // in one go must not be visible here.
    EXPECT_EQ(seen, (std::vector<int>{30, 29, 28, 27, 26, 25, 24, 23, 22, 21}));
    ASSERT_EQ(holder.ChildCount(), 20);
    for (int i = 0; i < holder.ChildCount(); ++i) {
        EXPECT_EQ(holder.GetChild(i)->SiblingIndex(), i);
        if (i > 0) {
            EXPECT_TRUE(SceneObject::DrawnBefore(*holder.GetChild(i - 1), *holder.GetChild(i)));
        }
    }
    f.Run(2);
    for (size_t i = 0; i < waiters.size(); ++i) {
        if (i % 3 == 0)
            EXPECT_FALSE(waiters[i].Get());
        else
            EXPECT_EQ(waiters[i]->steps, steps[i] + 3) << "a survivor's routine stopped";
    }
    EXPECT_EQ(f.world.FindObjectsOfType<Waiter>().size(), 20u);
    // A child released and another put in front of it keep their numbers right.
    holder.GetChild(5)->SetAsFirstSibling();
    // The survivors start C1, C2, C4, C5, C7, C8, so index 5 was C8. Moving it to the front shifts
    // the five before it up by one and leaves index 6 as it was.
    EXPECT_EQ(holder.GetChild(0)->name, "C8");
    EXPECT_EQ(holder.GetChild(6)->SiblingIndex(), 6);
}

// Children moved out one at a time between reads, a few or many before the one asked, and others
// moved in or reordered: every index read is the child's place.
TEST(World, SiblingIndicesStayRightWhileChildrenMoveOutBetweenReads) {
    Frames f;
    SceneObject& holder = f.world.CreateObject("Holder");
    SceneObject& elsewhere = f.world.CreateObject("Elsewhere");
    // A fixed seed repeats the same sequence on a given standard library, so a step number in a
    // failure message can be reached again.
    std::mt19937 random(7);
    // Gives 0 to below - 1. The argument must be at least 1, which the child count checks around
    // the calls make sure of.
    auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    for (int i = 0; i < 60; ++i)
        f.world.CreateObject("C" + std::to_string(i), &holder);
    for (int step = 0; step < 600; ++step) {
        const int n = holder.ChildCount();
        // Of ten values, 0 to 3 move a child out, 4 and 5 move one in, 6 reorders, 7 moves out a
        // long run, and 8 and 9 only read. A branch whose count check fails falls through to the
        // next, so with one child left a 0 brings one back in. No branch takes the last child, so
        // the holder does not become empty.
        const int op = pick(10);
        if (op < 4 && n > 1) {
            holder.GetChild(pick(n))->SetParent(&elsewhere);
        } else if (op < 6 && elsewhere.ChildCount() > 0) {
            elsewhere.GetChild(pick(elsewhere.ChildCount()))->SetParent(&holder);
        } else if (op < 7 && n > 1) {
            holder.GetChild(pick(n))->SetSiblingIndex(pick(n));
        } else if (op < 8) {
            // A long run of moves out before the next read.
            for (int k = 0; k < 20 && holder.ChildCount() > 1; ++k)
                holder.GetChild(pick(holder.ChildCount()))->SetParent(&elsewhere);
        }
        // Three reads at random places, not a full sweep, so that some children go unread over
        // several changes and their indices have to be brought up to date later.
        for (int read = 0; read < 3 && holder.ChildCount() > 0; ++read) {
            const int at = pick(holder.ChildCount());
            ASSERT_EQ(holder.GetChild(at)->SiblingIndex(), at) << "step " << step;
        }
    }
    // A full pass at the end covers the children that the random reads missed.
    for (int i = 0; i < holder.ChildCount(); ++i)
        EXPECT_EQ(holder.GetChild(i)->SiblingIndex(), i);
}

} // namespace
