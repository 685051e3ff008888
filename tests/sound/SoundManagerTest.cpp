/*
 * Checks the sound manager from the first start of the app through scene changes, fades and the
 * sound switch to a later start. SoundScenes first runs a short-lived world that stores settings,
 * then opens a second one on the same folder, which the tests drive. Results are read in two ways:
 * from the audio sources as they stand, and from the trace, which counts how often a sound was
 * played or its volume set. Scene loads matter throughout, since the manager lives across them and
 * the menu and the level treat the music differently.
 */
#include "sound/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/diag/Trace.h"
#include "engine/ui/Ui.h"
#include "menus/MenuManager.h"
#include "scenes/SoundManagerObject.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TraceLines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The app's scene indices with empty scenes that create the sound manager, as the real ones do.
struct SoundScenes {
    // Declared before the world, which writes to this trace until it is destroyed.
    TraceFile traced;
    std::optional<World> world;

    // Without a value the switch stays unstored, as on a first start; any number is stored as it
    // is, even one outside 0 and 1. The first world has no trace, so events are counted from the
    // second alone.
    explicit SoundScenes(std::optional<int> storedSoundOn = std::nullopt) {
        {
            // A first run stores what the second run reads, as across app starts.
            World first(TestConfig(nullptr, 1, traced.dir.path));
            if (storedSoundOn)
                first.settings.SetInt("SoundOn", *storedSoundOn);
            first.settings.Save();
        }
        // Made only after the first world has saved and gone, so that it reads the finished
        // settings.
        world.emplace(TestConfig(&traced.trace, 1, traced.dir.path));
        world->scenes.SetTable({{0, "Intro", CreateSoundManagerObject},
                                {1, "Splash", CreateSoundManagerObject},
                                {2, "MainScene", BuildMenu},
                                {3, "Level", CreateSoundManagerObject}});
    }

    // A minimal menu: the manager gets a button with an image and an icon child, the two pictures
    // that change with the switch.
    static void BuildMenu(World& w) {
        CreateSoundManagerObject(w);
        SceneObject& canvas = w.CreateObject("Canvas");
        auto& menus = canvas.AddComponent<MenuManager>();
        SceneObject& button = w.CreateObject("SoundButton", &canvas);
        button.AddComponent<Image>();
        w.CreateObject("Icon", &button).AddComponent<Image>();
        menus.soundButton = &button;
    }

    // Loads at once and runs one frame. Tests of the fade call LoadScene instead, which loads
    // during a later step, so that they can count frames from the request.
    void Load(const char* name) {
        world->scenes.LoadNow(name);
        world->Step(TestWorld::frame);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Step(TestWorld::frame);
    }
    // The name must be that of a child of the SoundManager object.
    AudioSource& Source(const char* name) {
        return *world->Find(std::string("SoundManager/") + name)->GetComponent<AudioSource>();
    }
    int Events(const std::string& source, const std::string& event) const {
        return traced.Count("sound", {{"source", source}, {"event", event}});
    }
};

TEST(SoundManager, FirstStartStoresTheSwitchAndKeepsTheScreenAwake) {
    SoundScenes app;
    app.Load("MainScene");
    // The fallback of -5 tells a stored 1 from a missing one, which would read as -5.
    EXPECT_EQ(app.world->settings.GetInt("SoundOn", -5), 1);
    EXPECT_EQ(app.world->settings.GetInt("MusicOn", -5), 1);
    EXPECT_EQ(SoundManager::In(*app.world).soundOn, 1);
    EXPECT_EQ(SoundManager::In(*app.world).musicOn, 1);
    EXPECT_EQ(app.world->system.sleepTimeout, -1);
    EXPECT_TRUE(app.Source("Music").IsPlaying());
    for (const char* name :
         {"ButtonClick", "PopupArrive", "BaloonPop", "ToyPop", "PlusSec", "MinusSec", "BombSound"})
        EXPECT_NE(app.world->Find(std::string("SoundManager/") + name), nullptr) << name;
}

TEST(SoundManager, IsCreatedOnceAndSurvivesSceneLoads) {
    SoundScenes app;
    app.Load("Splash");
    SoundManager* manager = SoundManager::Instance(*app.world);
    ASSERT_NE(manager, nullptr);
    app.Load("MainScene");
    app.Load("Level");
    app.Load("MainScene");
    EXPECT_EQ(SoundManager::Instance(*app.world), manager);
    // The same pointer alone would not rule out a second manager made by a later scene, so the
    // objects are counted too.
    EXPECT_EQ(app.world->FindObjectsOfType<SoundManager>().size(), 1u);
}

TEST(SoundManager, MenuMusicStartsOnceAndFadesOutInTheLevel) {
    SoundScenes app;
    app.Load("MainScene");
    AudioSource& music = app.Source("Music");
    app.Load("MainScene");
    // Loading the menu again must leave the running music alone and not start it over.
    EXPECT_EQ(app.Events("Music", "play"), 1);

    music.SetVolume(0.5f);
    music.SetVolume(1);
    app.world->scenes.LoadScene("Level");
    // 34 frames of fading from full volume (the first at the end of the loading frame), the stop
    // on the next.
    app.Step(34);
    EXPECT_FLOAT_EQ(music.Volume(), 0);
    EXPECT_TRUE(music.IsPlaying());
    app.Step();
    // The stop also puts the volume back to 1, otherwise the next start of the music would be
    // silent.
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.Volume(), 1);
}

TEST(SoundManager, QuickReturnToTheMenuDuringTheFadeKeepsItsMusicPlaying) {
    SoundScenes app;
    app.Load("MainScene");
    AudioSource& music = app.Source("Music");
    app.world->scenes.LoadScene("Level");
    app.Step(10);
    // Makes sure the fade has begun: 10 of its 34 frames have passed, so the return falls in the
    // middle of it.
    ASSERT_LT(music.Volume(), 1);
    app.world->scenes.LoadScene("MainScene");
    // Sixty frames outlast what was left of the fade, so one still running would have reached its
    // stop by now.
    app.Step(60);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.Volume(), 1);
}

TEST(SoundManager, FadeRestoresFullVolumeEvenFromALowerOne) {
    SoundScenes app;
    app.Load("MainScene");
    AudioSource& music = app.Source("Music");
    music.SetVolume(0.3f);
    SoundManager::StopSound(*app.world, "Music");
    // A fade from full volume takes 34 frames, and 0.3 × 34 is about 10, so 20 frames leave room
    // for the fade and the stop.
    app.Step(20);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.Volume(), 1);
}

TEST(SoundManager, UnknownNamesAndOtherStopsDoNothing) {
    SoundScenes app;
    app.Load("MainScene");
    SoundManager::PlaySound(*app.world, "Trumpet");
    EXPECT_FALSE(SoundManager::IsSoundPlaying(*app.world, "Trumpet"));
    SoundManager::PlaySound(*app.world, "BaloonPop");
    SoundManager::StopSound(*app.world, "BaloonPop");
    // Longer than a whole fade of 34 frames and its stop, so a fade started by mistake would show
    // up as volume events.
    app.Step(40);
    EXPECT_EQ(app.Events("BaloonPop", "play"), 1);
    EXPECT_EQ(app.Events("BaloonPop", "volume"), 0);
    EXPECT_TRUE(app.Source("Music").IsPlaying());
}

TEST(SoundManager, SoundOffSilencesEverythingWhileTheMutedMusicRunsOn) {
    SoundScenes app;
    app.Load("MainScene");
    AudioSource& music = app.Source("Music");
    SoundManager::ToggleSound(*app.world);
    EXPECT_EQ(SoundManager::In(*app.world).soundOn, 0);
    EXPECT_EQ(app.world->settings.GetInt("SoundOn"), 0);
    for (const auto& child : app.world->Find("SoundManager")->Children())
        EXPECT_TRUE(child->GetComponent<AudioSource>()->Mute()) << child->name;
    EXPECT_EQ(app.world->Find("SoundButton")->GetComponent<Image>()->sprite.name, "ButtonFaceSoundOff");

    for (const char* name :
         {"ButtonClick", "PopupArrive", "BaloonPop", "ToyPop", "PlusSec", "MinusSec", "BombSound"})
        SoundManager::PlaySound(*app.world, name);
    EXPECT_EQ(app.Events("BaloonPop", "play"), 0);
    // The source goes on playing while muted, but IsSoundPlaying takes the switch into account and
    // says no.
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(SoundManager::IsSoundPlaying(*app.world, "Music"));

    // The level's stop is gated on the switch too.
    app.Load("Level");
    // More than a full fade, so music still at full volume shows that none was started.
    app.Step(60);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.Volume(), 1);

    // Back on: everything unmuted and the music restarted from its beginning, in the level.
    SoundManager::ToggleSound(*app.world);
    EXPECT_EQ(SoundManager::In(*app.world).soundOn, 1);
    EXPECT_FALSE(music.Mute());
    // One start came from the menu and the second from switching the sound back on.
    EXPECT_EQ(app.Events("Music", "play"), 2);
    EXPECT_TRUE(SoundManager::IsSoundPlaying(*app.world, "Music"));
}

TEST(SoundManager, SwitchSurvivesARestartOfTheApp) {
    SoundScenes app(0);
    app.Load("MainScene");
    EXPECT_EQ(SoundManager::In(*app.world).soundOn, 0);
    // With the switch stored as off, the menu does not start the music at all, unlike music that
    // was already running when the sound was switched off.
    EXPECT_EQ(app.Events("Music", "play"), 0);
    SoundManager::ToggleSound(*app.world);
    EXPECT_EQ(app.world->settings.GetInt("SoundOn"), 1);
    EXPECT_EQ(app.world->Find("SoundButton")->GetComponent<Image>()->sprite.name, "ButtonFaceSoundOn");
    EXPECT_EQ(app.world->Find("SoundButton/Icon")->GetComponent<Image>()->sprite.name, "IconSoundOn");
}

// A damaged switch must not leave the game silent for good behind a button that shows "on".
TEST(SoundManager, StoredValueOutsideTheSwitchReadsAsOnAndSaysSo) {
    // Values on both sides of the valid pair: -1 lies just below it, 2 just above and 7 further
    // out.
    for (int stored : {7, -1, 2}) {
        SoundScenes app(stored);
        app.Load("MainScene");
        EXPECT_EQ(SoundManager::In(*app.world).soundOn, 1) << stored;
        SoundManager::PlaySound(*app.world, "BaloonPop");
        EXPECT_EQ(app.Events("BaloonPop", "play"), 1) << stored;
        const auto warnings = app.traced.Logs("warning");
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                             "SoundManager: stored SoundOn " + std::to_string(stored) +
                                 " is neither 0 nor 1; sound is on"),
                  1)
            << stored;
        // The toggle must work from the corrected 1 and not from the stored number, so a single
        // press gives 0.
        SoundManager::ToggleSound(*app.world);
        EXPECT_EQ(app.world->settings.GetInt("SoundOn"), 0) << stored;
    }
}

} // namespace
