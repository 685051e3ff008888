#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Math.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class World;

enum class AnimatedProperty { Position, Scale, Rotation, Color };

// One keyframe: x, y, z for position and scale (z kept), x for rotation, r g b a for colour.
struct Keyframe {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
};

// Keys of one property of the animator's object ("" ) or of a named descendant path ("Body/Icon").
// Position on a UI element animates its anchored position; colour animates its graphic.
struct AnimationTrack {
    std::string target;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<Keyframe> keys;
};

// A call at a moment of a clip, as the engine's animation events.
struct AnimationEvent {
    float time = 0;
    std::function<void()> fn;
};

struct AnimationClip {
    float length = 1; // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
};

// When the bool parameter takes the value, the animator moves to the state.
struct BoolTransition {
    std::string parameter;
    bool value = true;
    std::string state;
};

// Plays named states of keyframed clips on its object and descendants, in scaled time unless
// unscaledTime is set.
class Animator : public ComponentType<Animator> {
public:
    const char* TypeName() const override { return "Animator"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void OnDestroy() override;

    std::vector<AnimatorState> states;
    std::vector<BoolTransition> transitions;
    std::string defaultState; // played on creation; empty: idle
    bool unscaledTime = false;

    // Plays the state from normalizedTime (0 to 1; negative keeps the current time when the
    // state already plays, else starts at 0). An unknown state logs a warning and changes nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = -1);
    // Stops playback where it is; the values stay.
    void StopPlayback();
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Current state ("" when idle), its normalised time and whether it still runs.
    const std::string& CurrentState() const { return current; }
    float NormalizedTime() const;
    bool IsPlaying() const { return playing; }

    // Called by the animation system each frame.
    void Advance(float dt);

private:
    void Apply();
    void WarnTrack(const AnimatorState& state, size_t track, const char* what);
    const AnimatorState* Find(std::string_view name) const;
    std::string current;
    float stateTime = 0;
    bool playing = false;
    unsigned playSerial = 0; // changes on every play and stop, so an event can tell
    std::vector<std::pair<std::string, bool>> bools;
    std::vector<std::pair<std::string, size_t>> warnedTracks; // state name, track index
};

// Advances every enabled animator in frame phase 7.
class AnimationSystem {
public:
    explicit AnimationSystem(World& world);
    void Step(float dt);
    void Register(Animator& animator);
    void Unregister(Animator& animator);

private:
    World& world;
    std::vector<Animator*> animators;
    bool stepping = false;
};
