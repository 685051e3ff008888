/*
 * Checks audio sources from two sides: their own state as time runs, and what they send on to a
 * mixer or write into the trace. The fixture holds a test world with a trace and builds configured
 * sources in it. Most of the tests run with no mixer set, so playing is followed by the clip's
 * length alone; two put in a recording mixer and compare the exact order of calls.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr float Frame = TestWorld::frame;

// Remembers what reached the mixer, to see volumes and channels.
struct RecordingBackend : AudioBackend {
    std::vector<std::string> calls;
    void Play(int channel, const AudioClip& clip, float volume, bool loop) override {
        // std::to_string writes a float with six decimals, which is why the expected lines read
        // 1.000000 and 0.500000.
        calls.push_back("play " + std::to_string(channel) + " " + clip.name + " " + std::to_string(volume) +
                        (loop ? " loop" : ""));
    }
    void Stop(int channel) override { calls.push_back("stop " + std::to_string(channel)); }
    void SetVolume(int channel, float volume) override {
        calls.push_back("volume " + std::to_string(channel) + " " + std::to_string(volume));
    }
    // A fixed answer is enough here, as the tests using this mixer compare its calls and do not
    // ask a source whether it is playing.
    bool IsPlaying(int) const override { return false; }
};

struct Sounds : ::testing::Test {
    // Must come before frames, whose configuration takes the address of this trace; world in turn
    // is a reference into frames.
    TraceFile traced;
    TestWorld frames{TestConfig(&traced.trace)};
    World& world = frames.world;

    // Loop, clip and playOnAwake are set inside the build, before the source wakes, so a source
    // with playOnAwake is already playing when this returns. The clip takes the object's name,
    // which then shows up in the mixer's calls.
    AudioSource& Source(const std::string& name, float length, bool loop = false, bool playOnAwake = false) {
        world.BeginBuild();
        auto& s = world.CreateObject(name).AddComponent<AudioSource>();
        s.clip = {name, length};
        s.loop = loop;
        s.playOnAwake = playOnAwake;
        world.EndBuild();
        return s;
    }
    void Run(float seconds) { frames.RunSeconds(seconds); }
    std::vector<std::string> SoundLines() {
        std::vector<std::string> out;
        for (const auto& line : LinesOfKind(traced.Lines(), "sound"))
            out.push_back(line["source"].get<std::string>() + " " + line["event"].get<std::string>());
        return out;
    }
};

TEST_F(Sounds, AClipPlaysForItsLengthAndPlayingAgainRestartsIt) {
    AudioSource& pop = Source("BaloonPop", 0.5f);
    Run(Frame);
    pop.Play();
    EXPECT_TRUE(pop.IsPlaying());
    // Without a restart the clip would end at 0.5 s, before the check at 0.6 s. Restarted at 0.3
    // s, it has then played 0.3 s, and it is over after the last run at 0.6 s.
    Run(0.3f);
    pop.Play();
    Run(0.3f);
    EXPECT_TRUE(pop.IsPlaying()) << "the second play starts from the beginning";
    Run(0.3f);
    EXPECT_FALSE(pop.IsPlaying());
}

TEST_F(Sounds, ALoopPlaysUntilStopped) {
    AudioSource& music = Source("Music", 0.5f, true, true);
    EXPECT_TRUE(music.IsPlaying());
    world.SetTimeScale(0);
    // Four clip lengths pass with the time scale at zero, and the loop must survive them.
    Run(2);
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(Sounds, AMutedSourcePlaysOnSilently) {
    RecordingBackend mixer;
    world.Sound().SetBackend(&mixer);
    AudioSource& music = Source("Music", 10, true);
    music.Play();
    music.SetMute(true);
    music.Play();
    music.SetVolume(0.5f);
    music.SetMute(false);
    // While muted, both a new play and a volume change reach the mixer as 0. The 0.5 is still
    // remembered and is sent when the mute ends.
    const std::vector<std::string> want{"play 0 Music 1.000000 loop", "volume 0 0.000000",
                                        "play 0 Music 0.000000 loop", "volume 0 0.000000",
                                        "volume 0 0.500000"};
    EXPECT_EQ(mixer.calls, want);
    // The mixer is local to the test but the world belongs to the fixture and outlives it, so the
    // pointer has to be cleared first.
    world.Sound().SetBackend(nullptr);
}

TEST_F(Sounds, MutedSourcesStillCountAsPlayingHeadless) {
    AudioSource& music = Source("Music", 10, true);
    music.Play();
    music.SetMute(true);
    Run(1);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.Mute());
}

TEST_F(Sounds, VolumeStaysBetweenZeroAndOne) {
    AudioSource& s = Source("PlusSec", 1);
    // NaN needs its own case because every ordered comparison with it is false, so a simple clamp
    // could let it through; it must become 0.
    const struct { float set, want; } cases[] = {{0.25f, 0.25f}, {2, 1}, {-1, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        s.SetVolume(c.set);
        EXPECT_FLOAT_EQ(s.Volume(), c.want) << c.set;
    }
}

TEST_F(Sounds, EveryChangeIsATraceLine) {
    AudioSource& music = Source("Music", 10, true);
    music.Play();
    music.SetMute(true);
    // Setting the value already held writes no line, so the repeated mute and the repeated 0.97
    // are absent from the expected list.
    music.SetMute(true);
    music.SetMute(false);
    music.SetVolume(0.97f);
    music.SetVolume(0.97f);
    music.SetVolume(0.94f);
    music.Stop();
    const std::vector<std::string> want{"Music play",   "Music mute",   "Music unmute",
                                        "Music volume", "Music volume", "Music stop"};
    EXPECT_EQ(SoundLines(), want);
}

TEST_F(Sounds, ChannelsAreHandedOutAndReusedAfterASourceGoes) {
    RecordingBackend mixer;
    world.Sound().SetBackend(&mixer);
    AudioSource& a = Source("ButtonClick", 1);
    AudioSource& b = Source("PopupArrive", 1);
    a.Play();
    b.Play();
    world.Destroy(a.Object());
    // The step lets the destroyed source give up channel 0. ToyPop then gets that channel, the
    // lowest free one, although PopupArrive still holds 1.
    Run(Frame);
    AudioSource& c = Source("ToyPop", 1);
    c.Play();
    const std::vector<std::string> want{"play 0 ButtonClick 1.000000", "play 1 PopupArrive 1.000000",
                                        "stop 0", "play 0 ToyPop 1.000000"};
    EXPECT_EQ(mixer.calls, want);
    world.Sound().SetBackend(nullptr);
}

TEST_F(Sounds, ASourceOnAnInactiveObjectDoesNotPlay) {
    world.BeginBuild();
    SceneObject& o = world.CreateObject("BombSound");
    o.SetActive(false);
    auto& s = o.AddComponent<AudioSource>();
    s.clip = {"BombSound", 1};
    world.EndBuild();
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    // The refused play leaves no sound line, only the one log message.
    EXPECT_TRUE(SoundLines().empty());
    const auto logs = LinesOfKind(traced.Lines(), "log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["text"], "Can not play a disabled audio source: BombSound");
}

} // namespace
