/*
 * Plays the game's clips through SDL_mixer, one mixer channel for each channel number the caller
 * uses. Open must succeed before Play does anything; clips are then loaded on first use and kept
 * by name until destruction, and channels are added as higher numbers appear.
 */
#include "platform/sdl/SdlMixerAudio.h"

#include "engine/assets/Assets.h"
#include "engine/diag/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace {

int MixerVolume(float volume) {
    // Written as a negation so that NaN gives silence too. Above zero, 0.5 becomes 64 of the
    // mixer's 128, and values over 1 are held at 128.
    if (!(volume > 0))
        return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

SdlMixerAudio::SdlMixerAudio(Assets& assetsIn, Log& logIn) : assets(assetsIn), log(logIn) {}

SdlMixerAudio::~SdlMixerAudio() {
    // A failed Open has already undone its own start, so there is nothing to release.
    if (!open)
        return;
    // Channels stop before their chunks are freed, and the chunks are freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks)
        if (chunk)
            Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::Open() {
    if (open)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning(std::string("Audio: no sound device, the game stays silent (") + SDL_GetError() + ")");
        return false;
    }
    // Every clip is mono and nothing is panned: a mono mix keeps each decoded clip at its own size,
    // half what a stereo one holds, and SDL spreads it over the device's speakers.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        log.Warning(std::string("Audio: no sound device, the game stays silent (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open = true;
    allocated = Mix_AllocateChannels(16);
    return true;
}

void SdlMixerAudio::Reserve(int channel) {
    if (channel < allocated)
        return;
    // Grows at least twofold to keep reallocations rare: with 16 channels, number 16 makes 32,
    // while number 40 makes 41. The mixer's returned count is what is kept.
    allocated = Mix_AllocateChannels(std::max(channel + 1, allocated * 2));
}

Mix_Chunk* SdlMixerAudio::Chunk(const std::string& name) {
    if (auto it = chunks.find(name); it != chunks.end())
        return it->second;
    Mix_Chunk* chunk = nullptr;
    std::filesystem::path file = assets.ClipFile(name);
    if (file.empty()) {
        log.Warning("Audio: no sound file for " + name);
    } else {
        chunk = Mix_LoadWAV(file.c_str());
        if (!chunk)
            log.Warning("Audio: cannot load " + file.string() + ": " + Mix_GetError());
    }
    // A failure is stored as null as well, so a missing or broken file is looked up and warned
    // about once, not at each play.
    chunks.emplace(name, chunk);
    return chunk;
}

void SdlMixerAudio::Play(int channel, const AudioClip& clip, float volume, bool loop) {
    if (!open || channel < 0 || !clip)
        return;
    Reserve(channel);
    if (!Valid(channel))
        return;
    Mix_Chunk* chunk = Chunk(clip.name);
    if (!chunk) {
        // Whatever the channel was playing ends even though the new clip cannot start, as it would
        // have been replaced.
        Mix_HaltChannel(channel);
        return;
    }
    // Set before playing, so the clip does not begin at the volume of the channel's previous
    // sound.
    Mix_Volume(channel, MixerVolume(volume));
    // The last argument counts repeats after the first pass: -1 repeats without end, 0 plays once.
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlMixerAudio::Stop(int channel) {
    if (Valid(channel))
        Mix_HaltChannel(channel);
}

void SdlMixerAudio::SetVolume(int channel, float volume) {
    if (Valid(channel))
        Mix_Volume(channel, MixerVolume(volume));
}

bool SdlMixerAudio::IsPlaying(int channel) const {
    return Valid(channel) && Mix_Playing(channel) != 0;
}
