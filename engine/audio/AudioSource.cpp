/*
 * Plays clips for scene objects through numbered channels on a replaceable backend. An AudioSource
 * acquires its channel in Awake, passes it with each call to the current backend, and gives it
 * back in OnDestroy. Audio hands out the channel numbers and falls back to a silent backend that
 * works out from the clock whether a clip would still be sounding. Changes made through the
 * source's methods are also noted in the trace when there is one.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <string_view>

namespace {

// No sound device: each channel remembers what it plays and when it started, so a clip ends
// once its length of real time has passed, as it would through speakers.
class SilentBackend : public AudioBackend {
public:
    explicit SilentBackend(const Time& clock) : time(clock) {}

    void Play(int channel, const AudioClip& clip, float volume, bool loop) override {
        if (channel < 0)
            return;
        if (static_cast<size_t>(channel) >= channels.size())
            channels.resize(static_cast<size_t>(channel) + 1);
        // Overwriting the whole entry restarts the clip and forgets whatever the channel played
        // before.
        channels[static_cast<size_t>(channel)] = {clip.length, time.realtimeSinceStartup, volume, loop, true};
    }

    void Stop(int channel) override {
        if (Known(channel))
            channels[static_cast<size_t>(channel)].playing = false;
    }

    void SetVolume(int channel, float volume) override {
        if (Known(channel))
            channels[static_cast<size_t>(channel)].volume = volume;
    }

    bool IsPlaying(int channel) const override {
        if (!Known(channel))
            return false;
        const Channel& c = channels[static_cast<size_t>(channel)];
        // The end is computed on request, with no update per frame: a 2 second clip started at 10
        // plays at 11.9 and has ended at 12. A looping clip runs until Stop, and a clip of length
        // 0 has ended at once unless it loops.
        return c.playing && (c.loop || time.realtimeSinceStartup - c.startedAt < c.length);
    }

private:
    struct Channel {
        float length = 0;
        double startedAt = 0;
        float volume = 1;
        bool loop = false;
        bool playing = false;
    };
    bool Known(int channel) const { return channel >= 0 && static_cast<size_t>(channel) < channels.size(); }
    const Time& time;
    std::vector<Channel> channels;
};

} // namespace

void AudioSource::Describe(FieldWriter& w) const {
    w.Field("clip", clip.name);
    w.Field("playing", IsPlaying());
    w.Field("mute", mute);
    w.Field("volume", volume);
    w.Field("loop", loop);
}

void AudioSource::Awake() {
    // The channel comes first, since Play refuses to work without one.
    channel = GetWorld().Sound().AcquireChannel();
    if (playOnAwake && Enabled())
        Play();
}

void AudioSource::OnDestroy() {
    if (channel < 0)
        return;
    Audio& audio = GetWorld().Sound();
    // Stopped before release, as the number may go to another source, which would otherwise
    // inherit the sound.
    audio.Backend().Stop(channel);
    audio.ReleaseChannel(channel);
    channel = -1;
}

void AudioSource::Play() {
    if (channel < 0 || !IsActiveAndEnabled()) {
        GetWorld().log.Warning("Can not play a disabled audio source: " + Object().name);
        return;
    }
    // Volume and loop are read at this moment. Changing the loop field later does not reach the
    // backend until the next Play, while SetVolume and SetMute pass their change on at once.
    GetWorld().Sound().Backend().Play(channel, clip, EffectiveVolume(), loop);
    Note("play");
}

void AudioSource::Stop() {
    if (channel < 0)
        return;
    GetWorld().Sound().Backend().Stop(channel);
    Note("stop");
}

bool AudioSource::IsPlaying() const {
    return channel >= 0 && GetWorld().Sound().Backend().IsPlaying(channel);
}

void AudioSource::SetMute(bool value) {
    // Setting the same value again sends nothing to the backend and leaves no trace line.
    if (mute == value)
        return;
    mute = value;
    if (channel >= 0)
        GetWorld().Sound().Backend().SetVolume(channel, EffectiveVolume());
    Note(mute ? "mute" : "unmute");
}

void AudioSource::SetVolume(float value) {
    // Clamped before the comparison, so 1.5 on a source already at 1 counts as no change.
    value = value >= 0 ? std::min(value, 1.0f) : 0.0f; // NaN reads as silence
    if (value == volume)
        return;
    volume = value;
    // While muted this sends 0, and the stored volume takes effect on unmuting. Before a channel
    // exists the value is just kept for a later Play.
    if (channel >= 0)
        GetWorld().Sound().Backend().SetVolume(channel, EffectiveVolume());
    Note("volume");
}

void AudioSource::Note(std::string_view event) const {
    if (Trace* trace = GetWorld().GetTrace())
        trace->Sound(Object().name, event);
}

// The silent backend keeps a reference to the world's clock, so it must not be used after the
// world's time is gone.
Audio::Audio(World& owner) : silent(std::make_unique<SilentBackend>(owner.time)) {}

Audio::~Audio() = default;

void Audio::SetBackend(AudioBackend* value) {
    // The pointer is not owned, so the caller must keep the backend alive while it is set. Sounds
    // already playing are not carried over to the new one.
    backend = value;
}

AudioBackend& Audio::Backend() {
    return backend ? *backend : *silent;
}

int Audio::AcquireChannel() {
    // Takes the lowest free number: with 0, 1 and 2 in use and 1 released, the next caller gets 1.
    // The list grows when none is free, which keeps the numbers dense for backends that index by
    // channel.
    auto free = std::find(channelsInUse.begin(), channelsInUse.end(), false);
    if (free != channelsInUse.end()) {
        *free = true;
        return static_cast<int>(free - channelsInUse.begin());
    }
    channelsInUse.push_back(true);
    return static_cast<int>(channelsInUse.size()) - 1;
}

void Audio::ReleaseChannel(int channel) {
    // Numbers that were not handed out, such as -1, are ignored.
    if (channel >= 0 && static_cast<size_t>(channel) < channelsInUse.size())
        channelsInUse[static_cast<size_t>(channel)] = false;
}
