/*
 * Drives suspended coroutines and timed calls from two points in the frame. Start takes over a
 * coroutine and runs it to its first wait, Arm turns that wait into a deadline or a frame number,
 * and ResumeWaits or ResumeEndOfFrame resumes it when its time has come. Stopping only sets dead
 * flags; coroutines and array slots are given up in Resume and Sweep, so a routine may stop itself
 * or others while it runs.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

Scheduler::Scheduler(World& owner) : world(owner) {
    entries.reserve(64);
}

Scheduler::~Scheduler() {
    // A coroutine still waiting is destroyed without being resumed, which runs the destructors of
    // its locals.
    for (auto& e : entries)
        if (e.handle)
            e.handle.destroy();
}

void Scheduler::Start(Component& owner, std::string_view name, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h)
        return;
    // From here the entry owns the coroutine, since Release took it from the Routine.
    entries.push_back(Entry{Ref<Component>(&owner), &owner, Intern(name), h, false, false});
    Resume(entries.back());
}

void Scheduler::Resume(Entry& entryRef) {
    // entries may grow while the routine runs, so keep the index, not the reference.
    size_t index = static_cast<size_t>(&entryRef - entries.data());
    entries[index].running = true;
    Routine::Handle h = entries[index].handle;
    ++depth;
    h.resume();
    --depth;
    Entry& entry = entries[index];
    entry.running = false;
    if (h.promise().error) {
        ReportException(entry);
        entry.dead = true;
    }
    if (h.done())
        entry.dead = true;
    // A Stop during the step may also have set dead. The coroutine is suspended again here, so it
    // can be destroyed; its emptied entry stays in place until Sweep, which keeps the indices of
    // outer loops right.
    if (entry.dead) {
        h.destroy();
        entry.handle = {};
        return;
    }
    Arm(entry);
}

void Scheduler::Arm(Entry& entry) {
    WaitState& w = entry.handle.promise().wait;
    switch (w.kind) {
    case WaitKind::ScaledSeconds:
        // A wait arrives holding a length and leaves holding a deadline: 2 seconds asked at clock
        // 10 gives 12. Arming one wait twice would add the clock twice.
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

bool Scheduler::Due(const WaitState& w) const {
    switch (w.kind) {
    case WaitKind::ScaledSeconds:
        // The small slack lets a clock summed from many frame times count as due when rounding
        // leaves it just short.
        return world.time.time >= w.until - 1e-9;
    case WaitKind::RealSeconds:
        return world.time.realtimeSinceStartup >= w.until - 1e-9;
    case WaitKind::NextFrame:
        return world.time.frameCount > w.frame;
    case WaitKind::Condition:
        // The condition is first asked one frame after the wait began, and an empty one counts as
        // true.
        return world.time.frameCount > w.frame && (!w.condition || w.condition());
    default:
        return false;
    }
}

const std::string* Scheduler::Intern(std::string_view name) {
    // A routine is often started many times running under one name, as each pop starts its own.
    if (lastName && *lastName == name)
        return lastName;
    // Entries may keep pointers to these strings because a std::set never moves its elements.
    auto found = names.find(name);
    if (found == names.end())
        found = names.emplace(name).first;
    lastName = &*found;
    return lastName;
}

void Scheduler::Stop(const Component& owner, std::string_view name) {
    for (auto& e : entries)
        if (e.ownerKey == &owner && *e.name == name)
            e.dead = true;
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& e : entries)
        if (e.ownerKey == &owner)
            e.dead = true;
    for (auto& c : calls)
        if (c.ownerKey == &owner)
            c.dead = true;
}

void Scheduler::StopExpired() {
    // Owners are tested through their references, so World expires the destroyed components before
    // it calls this.
    for (auto& e : entries)
        if (!e.owner)
            e.dead = true;
    for (auto& c : calls)
        if (!c.owner)
            c.dead = true;
}

int Scheduler::CountRunning(const Component& owner, std::string_view name) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.ownerKey == &owner && *e.name == name && !e.dead && e.handle;
    }));
}

void Scheduler::Invoke(Component& owner, std::string_view name, float delay, std::function<void()> fn) {
    calls.push_back(Call{Ref<Component>(&owner), &owner, std::string(name), world.time.time + delay,
                         std::move(fn), false});
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
    for (auto& c : calls)
        if (c.ownerKey == &owner && c.name == name)
            c.dead = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& c) { return c.ownerKey == &owner && c.name == name && !c.dead; });
}

void Scheduler::ResumeWaits() {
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
    // Counted after the routines have run, so a call they make with zero delay still runs in this
    // frame, while one made by a delayed call waits for the next.
    size_t callCount = calls.size();
    for (size_t i = 0; i < callCount; ++i) {
        if (calls[i].dead || !calls[i].owner || world.time.time < calls[i].at - 1e-9)
            continue;
        // Marked dead and moved out before it runs: fn may add calls and so move the array, and
        // IsInvoking already leaves this call out.
        calls[i].dead = true;
        auto fn = std::move(calls[i].fn);
        fn();
    }
    Sweep();
}

void Scheduler::ResumeEndOfFrame() {
    size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (!e.dead && e.handle && e.owner && e.handle.promise().wait.kind == WaitKind::EndOfFrame)
            Resume(e);
    }
    Sweep();
    // A destroy may run OnDestroy callbacks that add more; those wait for their own time.
    size_t destroyCount = destroys.size();
    for (size_t i = 0; i < destroyCount; ++i)
        if (SceneObject* o = destroys[i].target.Get(); o && world.time.time >= destroys[i].at - 1e-9)
            world.Destroy(*o);
    // Also drops targets that were destroyed or queued by other means before their time.
    std::erase_if(destroys,
                  [](const DelayedDestroy& d) { return !d.target || d.target->IsDestroyPending(); });
}

void Scheduler::DestroyAt(SceneObject& object, double at) {
    destroys.push_back({Ref<SceneObject>(&object), at});
}

void Scheduler::ReportException(const Entry& entry) {
    std::string what = "an exception";
    try {
        std::rethrow_exception(entry.handle.promise().error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception of unknown type";
    }
    std::string where;
    if (const Component* owner = entry.owner.Get())
        where = std::string(" of ") + owner->TypeName() + " on " + owner->Object().Path();
    world.log.Error("Routine " + *entry.name + where + " ended by an exception: " + what);
}

void Scheduler::Sweep() {
    // A routine is still on the stack and Resume holds its index, so erasing entries now could
    // shift it.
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
