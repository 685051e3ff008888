/*
 * Runs coroutines and delayed calls for components, driven by two passes per frame. Start runs a
 * routine at once up to its first wait; Arm then turns that wait into a deadline or frame mark,
 * which ResumeWaits tests through Due. Stopping or cancelling only marks an item as dead, and
 * Sweep removes it after a pass. Items whose owner is gone are skipped and swept too.
 */
#include "platform/Scheduler.h"

#include <algorithm>

World::Scheduler::~Scheduler() {
    for (auto& e : entries)
        if (e.handle)
            e.handle.destroy();
}

void World::Scheduler::Start(Component& owner, std::string_view name, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h)
        return;
    entries.push_back(Entry{Ref<Component>(&owner), &owner, std::string(name), h, false, false});
    Resume(entries.back());
}

void World::Scheduler::Resume(Entry& entryRef) {
    // entries may grow while the routine runs, so keep the index, not the reference.
    size_t index = static_cast<size_t>(&entryRef - entries.data());
    entries[index].running = true;
    Routine::Handle h = entries[index].handle;
    ++depth;
    h.resume();
    --depth;
    Entry& entry = entries[index];
    entry.running = false;
    if (h.done())
        entry.dead = true;
    // Stop may have marked the routine during its own step; its frame can be destroyed only now
    // that it is suspended again.
    if (entry.dead) {
        h.destroy();
        entry.handle = {};
        return;
    }
    Arm(entry);
}

void World::Scheduler::Arm(Entry& entry) {
    WaitState& w = entry.handle.promise().wait;
    switch (w.kind) {
    case WaitKind::ScaledSeconds:
        // Until here holds a length and from here on a point in time: a wait of 0.5 armed at time
        // 10 ends at 10.5. Arming the same wait twice would add the time twice.
        w.until += world.time.time;
        break;
    case WaitKind::RealSeconds:
        w.until += world.time.realtimeSinceStartup;
        break;
    case WaitKind::NextFrame:
    case WaitKind::Condition:
        w.frame = world.time.frameCount;
        break;
    default:
        break;
    }
}

bool World::Scheduler::Due(const WaitState& w) const {
    switch (w.kind) {
    case WaitKind::ScaledSeconds:
        // The small allowance keeps rounding in the summed time from delaying a wait by a frame.
        return world.time.time >= w.until - 1e-9;
    case WaitKind::RealSeconds:
        return world.time.realtimeSinceStartup >= w.until - 1e-9;
    case WaitKind::NextFrame:
        return world.time.frameCount > w.frame;
    case WaitKind::Condition:
        // The condition is first tested in the frame after the wait began; an empty one counts as
        // met.
        return world.time.frameCount > w.frame && (!w.condition || w.condition());
    default:
        return false;
    }
}

void World::Scheduler::Stop(const Component& owner, std::string_view name) {
    for (auto& e : entries)
        if (e.ownerKey == &owner && e.name == name)
            e.dead = true;
}

void World::Scheduler::StopAll(const Component& owner) {
    for (auto& e : entries)
        if (e.ownerKey == &owner)
            e.dead = true;
    for (auto& c : calls)
        if (c.ownerKey == &owner)
            c.dead = true;
}

int World::Scheduler::CountRunning(const Component& owner, std::string_view name) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.ownerKey == &owner && e.name == name && !e.dead && e.handle;
    }));
}

void World::Scheduler::Invoke(Component& owner, std::string_view name, float delay,
                              std::function<void()> fn) {
    calls.push_back(Call{Ref<Component>(&owner), &owner, std::string(name), world.time.time + delay,
                         std::move(fn), false});
}

void World::Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
    for (auto& c : calls)
        if (c.ownerKey == &owner && c.name == name)
            c.dead = true;
}

bool World::Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return c.ownerKey == &owner && c.name == name && !c.dead; });
}

void World::Scheduler::ResumeWaits() {
    size_t count = entries.size(); // routines started now run their next step next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (e.dead || !e.handle || !e.owner)
            continue;
        WaitKind kind = e.handle.promise().wait.kind;
        if (kind == WaitKind::EndOfFrame || !Due(e.handle.promise().wait))
            continue;
        Resume(e);
    }
    // Counted after the routines have run, so a call they queued with no delay can still run in
    // this pass, while one queued by another call waits for the next.
    size_t callCount = calls.size();
    for (size_t i = 0; i < callCount; ++i) {
        if (calls[i].dead || !calls[i].owner || world.time.time < calls[i].at - 1e-9)
            continue;
        // Marked and moved out before it runs: the function may queue calls and so reallocate the
        // list, and IsInvoking no longer counts this one.
        calls[i].dead = true;
        auto fn = std::move(calls[i].fn);
        fn();
    }
    Sweep();
}

void World::Scheduler::ResumeEndOfFrame() {
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (!e.dead && e.handle && e.owner && e.handle.promise().wait.kind == WaitKind::EndOfFrame)
            Resume(e);
    }
    Sweep();
}

void World::Scheduler::Sweep() {
    // Inside a running routine, erasing would shift the index that Resume holds and could destroy
    // a frame still in use.
    if (depth > 0)
        return;
    for (auto& e : entries)
        if (e.handle && (e.dead || !e.owner)) {
            e.handle.destroy();
            e.handle = {};
        }
    std::erase_if(entries, [](const Entry& e) { return !e.handle; });
    std::erase_if(calls, [](const Call& c) { return c.dead || !c.owner; });
}
