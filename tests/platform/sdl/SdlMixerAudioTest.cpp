/*
 * Plays small generated sounds through the SDL mixer and asks it which channels are still busy.
 * The fixture writes the sounds and their manifest into a temporary folder, loads them through
 * Assets and opens the mixer on them. Each test then starts clips on numbered channels and reads
 * the outcome from IsPlaying. Time really passes here, so the end of a clip is found by polling
 * with a limit.
 */
#include "platform/sdl/SdlMixerAudio.h"

#include "engine/assets/Assets.h"
#include "engine/diag/Log.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// 16-bit mono PCM of the given length, silent.
void WriteWav(const std::filesystem::path& file, float seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size counts the bytes after itself: 36 of headers and two for each sample. 0.05
    // seconds give 1102 samples, so 2204 bytes of data and a size of 2240.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(0);
}

// The mixer on SDL's dummy sound device, which plays in real time without speakers.
class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its driver when audio starts, so the variable has to be set before Open.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::create_directories(dir.path / "sounds");
        std::filesystem::create_directories(dir.path / "sprites");
        std::ofstream(dir.path / "sprites" / "manifest.json") << "{}";
        WriteWav(dir.path / "sounds" / "Short.wav", 0.05f);
        WriteWav(dir.path / "sounds" / "Music.wav", 0.05f);
        // The manifest lists this file like the others, so the clip is known by name and only its
        // content is bad.
        std::ofstream(dir.path / "sounds" / "Broken.wav") << "not a sound";
        std::ofstream(dir.path / "sounds" / "manifest.json")
            << R"({"Short": {"file": "Short.wav", "length": 0.05}, "Music": {"file": "Music.wav", "length": 0.05},
                  "Broken": {"file": "Broken.wav", "length": 1}})";
        assets = std::make_unique<Assets>(dir.path, log);
        mixer = std::make_unique<SdlMixerAudio>(*assets, log);
        ASSERT_TRUE(mixer->Open());
    }
    void TearDown() override {
        // The mixer closes while the driver variable it was opened under is still set, and before
        // the Assets and Log it refers to.
        mixer.reset();
        unsetenv("SDL_AUDIODRIVER");
    }

    // Waits up to two seconds for the channel to go quiet.
    bool EndsSoon(int channel) {
        for (int i = 0; i < 200; ++i) {
            if (!mixer->IsPlaying(channel))
                return true;
            SDL_Delay(10);
        }
        return false;
    }

    // Members are destroyed from the last to the first, so the folder and the log outlive what was
    // built on them.
    TempDir dir;
    Log log;
    std::unique_ptr<Assets> assets;
    std::unique_ptr<SdlMixerAudio> mixer;
};

TEST_F(SdlMixerAudioTest, ClipPlaysToItsEndAndLoopsGoOn) {
    mixer->Play(0, assets->GetClip("Short"), 1, false);
    mixer->Play(1, assets->GetClip("Music"), 0.5f, true);
    EXPECT_TRUE(mixer->IsPlaying(0));
    EXPECT_TRUE(EndsSoon(0));
    EXPECT_TRUE(mixer->IsPlaying(1));
    mixer->Stop(1);
    EXPECT_FALSE(mixer->IsPlaying(1));
}

TEST_F(SdlMixerAudioTest, ChannelsBeyondTheFirstAllocationWork) {
    mixer->Play(40, assets->GetClip("Music"), 1, true);
    EXPECT_TRUE(mixer->IsPlaying(40));
    mixer->SetVolume(40, 0);
    EXPECT_TRUE(mixer->IsPlaying(40)); // muted is still playing
    mixer->Stop(40);
    EXPECT_FALSE(mixer->IsPlaying(40));
}

TEST_F(SdlMixerAudioTest, UnplayableClipsStaySilent) {
    // Looping is asked for so that a clip that did start could not have ended by itself before the
    // check.
    mixer->Play(0, assets->GetClip("Broken"), 1, true);
    EXPECT_FALSE(mixer->IsPlaying(0));
    mixer->Play(0, assets->GetClip("Missing"), 1, true);
    EXPECT_FALSE(mixer->IsPlaying(0));
    mixer->Play(-1, assets->GetClip("Short"), 1, false);
    EXPECT_FALSE(mixer->IsPlaying(-1));
}

} // namespace
