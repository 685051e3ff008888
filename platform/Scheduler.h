#pragma once

#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/World.h"

#include <string>
#include <vector>

// Runs the timed routines and delayed calls of every component. Coroutine frames are destroyed
// only here, while suspended.
struct World::Scheduler {
    struct Entry {
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        std::string name;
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

    explicit Scheduler(World& world) : world(world) { entries.reserve(64); }
    ~Scheduler();

    void Start(Component& owner, std::string_view name, Routine routine);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    void Invoke(Component& owner, std::string_view name, float delay, std::function<void()> fn);
    void CancelInvoke(const Component& owner, std::string_view name);
    bool IsInvoking(const Component& owner, std::string_view name) const;
    int CountRunning(const Component& owner, std::string_view name) const;

    // Frame phase 6: routines whose waits have ended, then delayed calls that are due.
    void ResumeWaits();
    // Frame phase 9: routines waiting for the end of the frame.
    void ResumeEndOfFrame();

private:
    bool Due(const WaitState& wait) const;
    void Resume(Entry& entry);
    void Arm(Entry& entry);
    void Sweep();
    World& world;
    std::vector<Entry> entries;
    std::vector<Call> calls;
    int depth = 0;
};
