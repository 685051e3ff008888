/*
 * Plays keyframed clips on scene objects, with AnimationSystem advancing each active animator once
 * per Step. Play picks a state and a start time; SetBool can do the same through a transition.
 * Advance then moves the time, applies the pose and fires the events passed on the way. Event
 * handlers may call back into the animator, so playSerial changes with each Play or StopPlayback
 * to let Advance notice.
 */
#include "engine/animation/Animator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Linear between neighbouring keys, held before the first and after the last.
const float* Sample(const std::vector<Keyframe>& keys, float t, float out[4]) {
    // The keys must not be empty and must be sorted by time. The result points into the keys when
    // held at an end, and to out only in between.
    if (t <= keys.front().time)
        return keys.front().v;
    if (t >= keys.back().time)
        return keys.back().v;
    size_t i = 1;
    while (keys[i].time <= t)
        ++i;
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    float span = b.time - a.time;
    // With keys of 0 at time 1 and 10 at time 3, time 1.5 gives u = 0.25 and a value of 2.5.
    float u = span > 0 ? (t - a.time) / span : 1;
    for (int k = 0; k < 4; ++k)
        out[k] = a.v[k] + (b.v[k] - a.v[k]) * u;
    return out;
}

bool OnWorldCanvas(const SceneObject& object) {
    const Canvas* canvas = Canvas::Of(object);
    return canvas && canvas->mode == CanvasMode::World;
}

// An event's moment within one pass of a looping clip.
float LoopMoment(float time, float length) {
    // For a length of 2, an event at 5 falls at 1, one at -0.5 at 1.5, and one at exactly 2 at the
    // start of the next pass.
    return time >= length || time < 0 ? time - length * std::floor(time / length) : time;
}

} // namespace

void Animator::Describe(FieldWriter& w) const {
    w.Field("state", current);
    w.Field("normalizedTime", NormalizedTime());
    w.Field("playing", playing);
    w.Field("enabled", Enabled());
}

void Animator::Awake() {
    GetWorld().Animation().Register(*this);
    if (!defaultState.empty())
        Play(defaultState, -1, 0);
}

void Animator::OnDestroy() {
    GetWorld().Animation().Unregister(*this);
}

// One layer only: the layer argument is accepted for the callers' sake and has no effect.
void Animator::Play(std::string_view state, int, float normalizedTime) {
    const AnimatorState* s = Find(state);
    if (!s) {
        GetWorld().log.Warning("Animator state not found: " + std::string(state));
        return;
    }
    // Written as a negation so that NaN counts as "keep the time", like a negative number. A state
    // already playing is then left alone; otherwise it starts from 0.
    bool keepTime = !(normalizedTime >= 0);
    if (keepTime && playing && current == state)
        return;
    if (current != state)
        current.assign(state);
    // For a clip of length 2, a start of 1.25 becomes time 0.5 when looping and is held at 2 when
    // not. The pose itself changes only at the next Advance.
    float start = keepTime ? 0 : normalizedTime;
    float length = s->clip.length;
    if (length <= 0)
        stateTime = 0;
    else if (s->clip.loop)
        stateTime = (start - std::floor(start)) * length;
    else
        stateTime = std::min(start, 1.0f) * length;
    playing = true;
    ++playSerial;
}

// Time and pose stay where they are; the new serial also ends an event walk in progress.
void Animator::StopPlayback() {
    playing = false;
    ++playSerial;
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = std::find_if(bools.begin(), bools.end(), [&](const auto& b) { return b.first == name; });
    // A parameter not set before counts as false, so setting it to false at first stores it but
    // plays nothing.
    bool before = it != bools.end() && it->second;
    if (it == bools.end())
        bools.emplace_back(std::string(name), value);
    else
        it->second = value;
    if (before == value)
        return;
    // The value is stored already, so GetBool agrees with the state being played. The first
    // matching transition in the list wins.
    for (const BoolTransition& t : transitions)
        if (t.parameter == name && t.value == value) {
            Play(t.state, -1, 0);
            return;
        }
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& [key, value] : bools)
        if (key == name)
            return value;
    return false;
}

float Animator::NormalizedTime() const {
    const AnimatorState* s = current.empty() ? nullptr : Find(current);
    if (!s)
        return 0;
    // A clip without length has no fraction to report: 0 until its one Advance is done, then 1.
    if (s->clip.length <= 0)
        return playing ? 0 : 1;
    return stateTime / s->clip.length;
}

void Animator::Advance(float dt) {
    if (!playing)
        return;
    const AnimatorState* s = Find(current);
    if (!s) {
        playing = false;
        return;
    }
    const AnimationClip& clip = s->clip;
    float length = std::max(0.0f, clip.length);
    float from = stateTime;
    float to = from + std::max(0.0f, dt);
    bool looping = clip.loop && length > 0;
    bool ends = !looping && to >= length;
    if (looping)
        stateTime = std::fmod(to, length);
    else
        stateTime = std::min(to, length);
    // Cleared before the events run, so a handler sees the clip as finished and may start another
    // that stays playing.
    if (ends)
        playing = false;
    Apply();

    // Events see the pose of this frame; one that plays or stops this animator ends the walk.
    unsigned serial = playSerial;
    // The range takes its start and leaves out its end, so an event on a frame boundary fires
    // once. The last frame includes the end, or an event at exactly the clip's length would be
    // lost.
    if (!looping) {
        for (const AnimationEvent& e : clip.events)
            if (e.time >= from && (ends ? e.time <= length : e.time < to) && e.fn) {
                e.fn();
                if (serial != playSerial)
                    return;
            }
        return;
    }
    // Each turn covers one pass. With length 1, going from 0.8 to 1.3 fires events in 0.8 to 1,
    // then those in 0 to 0.3; a long frame fires an event once for every pass.
    while (from < to) {
        float passEnd = std::min(to, length);
        for (const AnimationEvent& e : clip.events) {
            float at = LoopMoment(e.time, length);
            if (at >= from && at < passEnd && e.fn) {
                e.fn();
                if (serial != playSerial)
                    return;
            }
        }
        to -= length;
        from = 0;
    }
}

void Animator::Apply() {
    const AnimatorState* s = Find(current);
    if (!s)
        return;
    for (size_t i = 0; i < s->clip.tracks.size(); ++i) {
        const AnimationTrack& track = s->clip.tracks[i];
        if (track.keys.empty())
            continue;
        // An empty target means the animator's own object; other names are looked up anew on each
        // frame.
        SceneObject* target = track.target.empty() ? &Object() : Object().Find(track.target);
        Graphic* graphic = nullptr;
        if (target && track.property == AnimatedProperty::Color)
            graphic = target->GetComponent<Graphic>();
        if (!target || (track.property == AnimatedProperty::Color && !graphic)) {
            WarnTrack(*s, i, target ? "Animator target has no graphic: " : "Animator target not found: ");
            continue;
        }
        float buffer[4];
        const float* v = Sample(track.keys, stateTime, buffer);
        switch (track.property) {
        case AnimatedProperty::Position:
            // A world canvas places its elements by their transforms, not by anchors.
            if (auto* rect = target->GetComponent<RectTransform>(); rect && !OnWorldCanvas(*target)) {
                rect->anchoredPosition = {v[0], v[1]};
            } else {
                target->localPosition.x = v[0];
                target->localPosition.y = v[1];
            }
            break;
        case AnimatedProperty::Scale:
            target->localScale = {v[0], v[1], v[2]};
            break;
        case AnimatedProperty::Rotation:
            target->localRotation = v[0];
            break;
        case AnimatedProperty::Color:
            graphic->color = {v[0], v[1], v[2], v[3]};
            break;
        }
    }
}

// Apply meets the same missing target every frame, so each pair of state and track is remembered
// and warned about once.
void Animator::WarnTrack(const AnimatorState& state, size_t track, const char* what) {
    for (const auto& [name, index] : warnedTracks)
        if (index == track && name == state.name)
            return;
    warnedTracks.emplace_back(state.name, track);
    const std::string& target = state.clip.tracks[track].target;
    GetWorld().log.Warning(what + (target.empty() ? Object().name : target));
}

const AnimatorState* Animator::Find(std::string_view name) const {
    for (const AnimatorState& s : states)
        if (s.name == name)
            return &s;
    return nullptr;
}

AnimationSystem::AnimationSystem(World& owner) : world(owner) {
    animators.reserve(256);
}

void AnimationSystem::Step(float dt) {
    // Animators added during the walk start next frame; removed ones leave a gap until its end.
    stepping = true;
    // The count is fixed up front, and indexing stays valid if a Register during the walk makes
    // the vector reallocate.
    const size_t count = animators.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = animators[i]; a && a->IsActiveAndEnabled())
            a->Advance(a->unscaledTime ? world.time.unscaledDeltaTime : dt);
    stepping = false;
    std::erase(animators, nullptr);
}

// Registering twice has no effect, so an animator is not advanced twice in a frame.
void AnimationSystem::Register(Animator& animator) {
    if (std::find(animators.begin(), animators.end(), &animator) == animators.end())
        animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    auto it = std::find(animators.begin(), animators.end(), &animator);
    if (it == animators.end())
        return;
    // Erasing during the walk would shift the later animators down, and the next one would miss
    // its frame.
    if (stepping)
        *it = nullptr;
    else
        animators.erase(it);
}
