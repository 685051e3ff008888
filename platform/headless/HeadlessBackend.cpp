/*
 * Turns a parsed script into the touches, keys and app events of each frame. The constructor
 * splits the commands into two queues, by frame and by seconds; PollEvents ages the touch slots,
 * takes what has fallen due from both queues, applies it in file order and rebuilds the input's
 * touch list. A slot carries its touch from frame to frame, and the phase shown comes from flags
 * that commands set and later polls clear. Snapshots and a failure are just recorded, for the
 * runner to pick up after the frame.
 */
#include "platform/headless/HeadlessBackend.h"

#include "engine/ads/MobileAds.h"
#include "engine/core/World.h"
#include "platform/headless/ScreenPoint.h"
#include "platform/headless/TouchTrace.h"

#include <algorithm>
#include <cstdio>

HeadlessBackend::HeadlessBackend(Script s) : script(std::move(s)) {
    snapshots.reserve(4);
    const auto& commands = script.Commands();
    for (size_t i = 0; i < commands.size(); ++i)
        (commands[i].atFrame ? byFrame : bySeconds).push_back(i);
    // Both lists must ascend, since PollEvents walks each with a cursor that moves forward and
    // stops at the first command not yet due.
    std::stable_sort(byFrame.begin(), byFrame.end(),
                     [&](size_t a, size_t b) { return commands[a].frame < commands[b].frame; });
    std::stable_sort(bySeconds.begin(), bySeconds.end(),
                     [&](size_t a, size_t b) { return commands[a].seconds < commands[b].seconds; });
    due.reserve(16);
}

void HeadlessBackend::PollEvents(World& world) {
    // Touches of the last frame move on: taps end, ended touches go away.
    for (Slot& slot : slots) {
        if (!slot.live)
            continue;
        // The end was in last frame's touch list, so the slot is freed before this frame's
        // commands run and a new touch may take it.
        if (slot.endReported) {
            slot = Slot{};
            continue;
        }
        // A tap begun in frame 10 gets its up flag here in frame 11, shows as Ended there, and
        // leaves its slot in frame 12.
        if (slot.tap)
            slot.up = true;
        slot.began = false;
        slot.moved = false;
    }
    const auto& commands = script.Commands();
    due.clear();
    for (; nextByFrame < byFrame.size() && commands[byFrame[nextByFrame]].frame <= world.time.frameCount;
         ++nextByFrame)
        due.push_back(byFrame[nextByFrame]);
    // The small slack catches a time that rounding left a hair short: 0.4999999999 still runs a
    // command set for 0.5 seconds, instead of one frame late.
    for (; nextBySeconds < bySeconds.size() &&
           world.time.realtimeSinceStartup >= commands[bySeconds[nextBySeconds]].seconds - 1e-9;
         ++nextBySeconds)
        due.push_back(bySeconds[nextBySeconds]);
    // The entries are positions in the file, so sorting them merges the two queues back into file
    // order. The loop then stops at the first failure.
    std::sort(due.begin(), due.end());
    for (size_t i = 0; i < due.size() && failure.empty(); ++i)
        Apply(commands[due[i]], world);
    // Needed even when nothing fell due, because the ageing above changes phases by itself.
    BuildTouches(world);
}

namespace {

// A touch not made: a fault of the script, unless the line marks it optional.
void NotMade(World& world, const ScriptCommand& c, const std::string& why) {
    std::string text = "Script line " + std::to_string(c.line) + ": " + why;
    if (c.optional)
        world.log.Info(text + ", optional touch not made");
    else
        world.log.Warning(text + ", touch skipped");
}

} // namespace

bool HeadlessBackend::Resolve(const ScriptCommand::Point& p, World& world, const ScriptCommand& c,
                              Vec2& out) {
    if (!Locate(p, world, c, out))
        return false;
    // No finger lands off the glass: such a point is a slip of the script, or an object out of sight.
    if (out.x < 0 || out.y < 0 || out.x >= static_cast<float>(world.ScreenWidth()) ||
        out.y >= static_cast<float>(world.ScreenHeight())) {
        // Fits one decimal place, enough to tell a point just past the edge: the bounds are
        // half-open, so on a 540 wide screen x 539.9 is on the glass and 540.0 is off.
        char where[64];
        std::snprintf(where, sizeof where, "%.1f,%.1f", static_cast<double>(out.x),
                      static_cast<double>(out.y));
        NotMade(world, c,
                (p.path.empty() ? "" : p.path + " at ") + where + " is off the " +
                    std::to_string(world.ScreenWidth()) + "x" + std::to_string(world.ScreenHeight()) +
                    " screen");
        return false;
    }
    return true;
}

bool HeadlessBackend::Locate(const ScriptCommand::Point& p, World& world, const ScriptCommand& c, Vec2& out) {
    if (p.path.empty()) {
        out = p.position;
        return true;
    }
    // The path is looked up when the command runs, so the touch lands where the object is in this
    // frame.
    SceneObject* target = world.Find(p.path);
    if (!target) {
        // Live objects come and go (a popped balloon), so this skips the touch, not the run.
        NotMade(world, c, "no object at " + p.path);
        return false;
    }
    if (!ScreenPointOf(world, *target, out)) {
        NotMade(world, c, "no main camera to place " + p.path);
        return false;
    }
    return true;
}

void HeadlessBackend::Apply(const ScriptCommand& c, World& world) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
    case K::Touch: {
        size_t next = 0;
        for (const auto& p : c.points) {
            // A slot filled for one point is live, so the search steps past it for the next; a
            // point that was not made leaves its slot to the next one.
            while (next < slots.size() && slots[next].live)
                ++next;
            if (next == slots.size()) {
                // Points placed before this one keep their slots, but the failure holds back the
                // rest of the frame's commands and the runner ends the run.
                failure = "line " + std::to_string(c.line) + ": more than 10 touches at once";
                return;
            }
            Vec2 at;
            if (!Resolve(p, world, c, at))
                continue;
            slots[next] = Slot{true, true, true, false, false, false, false, at};
        }
        break;
    }
    case K::Down: {
        Vec2 at;
        if (!Resolve(c.points[0], world, c, at))
            return;
        // A held touch sits in the slot the script names, not the first free one, because later
        // moves and ups find it by that number.
        slots[static_cast<size_t>(c.slot)] = Slot{true, false, true, false, false, false, false, at};
        break;
    }
    case K::Move: {
        Slot& s = slots[static_cast<size_t>(c.slot)];
        // The script's check pairs every move and up with a down, so a slot not down here had
        // its down skipped (its target gone or off the screen), and the held touch goes with it.
        if (!s.live)
            return;
        Vec2 at;
        // A move whose target cannot be placed leaves the finger down where it was.
        if (!Resolve(c.points[0], world, c, at))
            return;
        s.position = at;
        s.moved = true;
        break;
    }
    case K::Up:
    case K::Cancel: {
        // An up or cancel sets a flag and keeps the last position; BuildTouches reports the end
        // and the next poll frees the slot.
        Slot& s = slots[static_cast<size_t>(c.slot)];
        if (!s.live)
            return;
        (c.kind == K::Up ? s.up : s.cancelled) = true;
        break;
    }
    case K::Back:
        world.input.SetBackKeyDown(true);
        if (Trace* trace = world.GetTrace())
            trace->Members("input", R"({"event":"back"})");
        break;
    case K::Pause:
    case K::Resume:
        if (Trace* trace = world.GetTrace())
            trace->Members("app", c.kind == K::Pause ? R"({"event":"pause"})" : R"({"event":"resume"})");
        world.SendApplicationPause(c.kind == K::Pause);
        break;
    case K::Quit:
        quit = true;
        world.SendApplicationQuit();
        break;
    case K::Snapshot:
        snapshots.push_back(c.path);
        break;
    case K::Ad:
        ApplyAd(c, world);
        break;
    }
}

void HeadlessBackend::ApplyAd(const ScriptCommand& c, World& world) {
    MobileAds& ads = world.Ads();
    using A = ScriptCommand::AdAction;
    switch (c.adAction) {
    case A::Fill:
    case A::Fail:
        // This needs no ad on show, unlike the three actions below: fill passes true and fail
        // passes false for the given kind.
        ads.SetNextLoad(c.adKind, c.adAction == A::Fill);
        return;
    case A::Finish:
    case A::Close:
    case A::Leave:
        if (!ads.Shown()) {
            // As a touch at an object that is gone: with ads off or failing, the line has nothing to do.
            world.log.Warning("Script line " + std::to_string(c.line) + ": no ad is shown, skipped");
            return;
        }
        if (c.adAction == A::Finish)
            ads.FinishShownAd();
        else if (c.adAction == A::Close)
            ads.CloseShownAd();
        else
            ads.LeaveFromShownAd();
        return;
    }
}

// Makes the input's list anew from the live slots. The slot's index serves as the touch's id, so a
// finger keeps one id for as long as it is down.
void HeadlessBackend::BuildTouches(World& world) {
    auto& touches = world.input.EditTouches();
    touches.clear();
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (!s.live)
            continue;
        // As a window's touch: one cancelled in the frame it began never shows as begun.
        TouchPhase phase = s.cancelled ? TouchPhase::Cancelled
                           : s.began   ? TouchPhase::Began
                           : s.up      ? TouchPhase::Ended
                           : s.moved   ? TouchPhase::Moved
                                       : TouchPhase::Stationary;
        // A touch put down and lifted in one frame shows Began now; its up flag stays set, so
        // Ended follows in the next frame, and the slot is kept until that has been reported.
        s.endReported = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
        touches.push_back(Touch{static_cast<int>(i), phase, s.position});
        if (Trace* trace = world.GetTrace())
            TraceTouch(*trace, i, phase, s.position);
    }
}

std::vector<std::string> HeadlessBackend::TakeSnapshots() {
    // Swapping with an empty list hands each request out once.
    std::vector<std::string> out;
    out.swap(snapshots);
    return out;
}
