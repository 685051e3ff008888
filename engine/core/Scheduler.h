#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Component;
class SceneObject;
class World;

// Runs the timed routines, delayed calls and delayed destroys of one world. Coroutine frames are
// destroyed only here, while suspended. Everything it holds across frames is a safe reference.
class Scheduler {
public:
    explicit Scheduler(World& world);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine's first step now; a throw in any step ends it with an error log line.
    void Start(Component& owner, std::string_view name, Routine routine);
    // Ends the owner's routines of that name mid-wait; safe from inside one of them.
    void Stop(const Component& owner, std::string_view name);
    // Ends every routine and delayed call of the owner.
    void StopAll(const Component& owner);
    // Stops every routine and delayed call whose owner has gone, in one pass for many destroys.
    void StopExpired();
    void Invoke(Component& owner, std::string_view name, float delay, std::function<void()> fn);
    void CancelInvoke(const Component& owner, std::string_view name);
    bool IsInvoking(const Component& owner, std::string_view name) const;
    int CountRunning(const Component& owner, std::string_view name) const;
    // Destroys the object once the game clock reaches at, unless it has gone by then.
    void DestroyAt(SceneObject& object, double at);

    // Frame phase 6: routines whose waits have ended, then delayed calls that are due.
    void ResumeWaits();
    // Frame phase 9: routines waiting for the end of the frame, then delayed destroys that are due.
    void ResumeEndOfFrame();

private:
    struct Entry {
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        const std::string* name = nullptr; // in names
        Routine::Handle handle;
        bool running = false;
        bool dead = false;
    };
    struct Call {
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        std::string name;
        double at = 0;
        std::function<void()> fn;
        bool dead = false;
    };
    struct DelayedDestroy {
        Ref<SceneObject> target;
        double at = 0;
    };

    bool Due(const WaitState& wait) const;
    void Resume(Entry& entry);
    void Arm(Entry& entry);
    void ReportException(const Entry& entry);
    void Sweep();
    // Routine names are few and routines many, so each entry points at its name's one copy.
    const std::string* Intern(std::string_view name);
    World& world;
    std::set<std::string, std::less<>> names;
    const std::string* lastName = nullptr; // the name interned last
    std::vector<Entry> entries;
    std::vector<Call> calls;
    std::vector<DelayedDestroy> destroys;
    int depth = 0;
};
