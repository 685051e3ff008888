#pragma once

#include "engine/audio/AudioSource.h"

#include <map>
#include <string>

class Assets;
class Log;
struct Mix_Chunk;

// Sound through SDL2_mixer: each sound source channel is a mixer channel; clips are decoded
// once and kept by name.
class SdlMixerAudio : public AudioBackend {
public:
    SdlMixerAudio(Assets& assets, Log& log);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // Opens the sound device; false (with one warning in the log) when there is none.
    bool Open();
    bool IsOpen() const { return open; }

    void Play(int channel, const AudioClip& clip, float volume, bool loop) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel) const override;

private:
    Mix_Chunk* Chunk(const std::string& name);
    bool Valid(int channel) const { return open && channel >= 0 && channel < allocated; }
    void Reserve(int channel);

    Assets& assets;
    Log& log;
    bool open = false;
    int allocated = 0;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks; // null: could not be loaded
};
