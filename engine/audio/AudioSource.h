#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/FieldWriter.h"

#include <memory>
#include <string_view>
#include <vector>

class World;

// Where sound goes: silent (headless, counting clip lengths) or a mixer on the desktop.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip on the channel, from the beginning.
    virtual void Play(int channel, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual bool IsPlaying(int channel) const = 0;
};

// A sound source on a scene object. Every change is a trace line.
class AudioSource : public ComponentType<AudioSource> {
public:
    const char* TypeName() const override { return "AudioSource"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void OnDestroy() override;

    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;

    // Plays from the beginning, also when already playing.
    void Play();
    void Stop();
    bool IsPlaying() const;
    bool Mute() const { return mute; }
    void SetMute(bool value);
    float Volume() const { return volume; }
    void SetVolume(float value);

private:
    float EffectiveVolume() const { return mute ? 0.0f : volume; }
    void Note(std::string_view event) const;
    bool mute = false;
    float volume = 1;
    int channel = -1;
};

// Hands each sound source a channel on the backend; silent until a backend is set.
class Audio {
public:
    explicit Audio(World& world);
    ~Audio();
    // The desktop sets its mixer; null returns to the silent one.
    void SetBackend(AudioBackend* backend);
    AudioBackend& Backend();
    int AcquireChannel();
    void ReleaseChannel(int channel);

private:
    std::unique_ptr<AudioBackend> silent;
    AudioBackend* backend = nullptr;
    std::vector<bool> channelsInUse;
};
