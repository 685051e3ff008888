/*
 * Checks the methods that animations call on two components, each in a headless world of its own.
 * The sound and scene test reads results back from the trace, while the destroy test watches
 * objects through weak references and steps a frame before looking.
 */
#include "menus/AnimEvents.h"

#include "menus/AnimationEvents.h"
#include "scenes/AppScenes.h"
#include "sound/SoundManager.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TraceLines.h"

#include <gtest/gtest.h>

namespace {

// Counts the play events of the given source, music or not, over the whole run so far, so callers
// compare running totals. The flush comes first because buffered trace lines would be absent from
// the file read here.
int MusicPlays(AppWorld& app, const char* source) {
    std::fflush(nullptr);
    int n = 0;
    for (const auto& line : LinesOfKind(ReadTrace(app.tracePath), "sound"))
        if (line.value("source", "") == source && line.value("event", "") == "play")
            ++n;
    return n;
}

TEST(AnimEvents, ClickSoundOnlyWhenAskedAndAMissingLoadingSceneChangesNothing) {
    AppWorld app;
    app.StartInMainMenu();
    auto& events = app.world->CreateObject("Piece").AddComponent<AnimEvents>();
    events.PlayButtonClickSound(false);
    EXPECT_EQ(MusicPlays(app, "ButtonClick"), 0);
    events.PlayButtonClickSound(true);
    EXPECT_EQ(MusicPlays(app, "ButtonClick"), 1);
    events.LoadScene();
    app.Step();
    EXPECT_EQ(app.world->scenes.ActiveName(), "MainScene");
    EXPECT_FALSE(app.LogTexts().empty());
}

TEST(AnimationEvents, DestroyParentObjectTakesTheParentAndItselfAndLeavesATopObject) {
    AppWorld app;
    SceneObject& holder = app.world->CreateObject("Holder");
    SceneObject& piece = app.world->CreateObject("Piece", &holder);
    // Ref can be asked after the object is gone, which a plain reference like holder cannot.
    Ref<SceneObject> holderRef = &holder, pieceRef = &piece;
    piece.AddComponent<AnimationEvents>().DestroyParentObject();
    app.Step();
    EXPECT_FALSE(holderRef);
    EXPECT_FALSE(pieceRef);

    SceneObject& top = app.world->CreateObject("Top");
    Ref<SceneObject> topRef = &top;
    top.AddComponent<AnimationEvents>().DestroyParentObject();
    app.Step();
    EXPECT_TRUE(topRef);
    EXPECT_EQ(app.LogTexts().back(), "AnimationEvents: Top has no parent to destroy");
}

} // namespace
