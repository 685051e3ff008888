#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "level/LevelManager.h"
#include "sound/SoundManager.h"
#include "tests/support/LevelFixture.h"
#include "tests/support/TraceLines.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// The real level, traced, played by one finger: every other frame it touches the balloon that
// stands highest on the screen, as a child goes for the one about to escape.
struct Player {
    explicit Player(unsigned seed) : level(seed, &traced.trace) {}

    void Frame() {
        World& world = level.world;
        world.input.EditTouches().clear();
        if (!touched)
            if (const SceneObject* target = Highest())
                world.input.EditTouches() = {{0, TouchPhase::Began, ScreenOf(*target)}};
        touched = !world.input.EditTouches().empty();
        level.Run(1);
    }

    const SceneObject* Highest() {
        const SceneObject* best = nullptr;
        float bestY = 0;
        for (const auto& balloon : level.Level().baloonsHolder->Children()) {
            const Vec2 at = ScreenOf(*balloon);
            if (at.x < 0 || at.x > level.world.ScreenWidth() || at.y < 0 ||
                at.y > level.world.ScreenHeight() || (best && at.y >= bestY))
                continue;
            best = balloon.get();
            bestY = at.y;
        }
        return best;
    }

    Vec2 ScreenOf(const SceneObject& object) {
        return Camera::Main(level.world)->WorldToScreenPoint(object.WorldPosition());
    }

    int Score() { return level.Level().pointsScored; }

    std::string TraceText() {
        std::fflush(nullptr);
        std::ifstream in(traced.path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TraceFile traced;
    LevelFixture level;
    bool touched = false;
};

constexpr int playedFrames = 20 * 60;

// Each world keeps its game to itself: two levels stepped in turn, frame by frame, score and
// trace exactly what each scores and traces when it runs alone.
TEST(TwoWorlds, TwoLevelsPlayedInTurnFrameByFrameEachPlayAsAlone) {
    auto alone = [](unsigned seed) {
        Player player(seed);
        for (int i = 0; i < playedFrames; ++i)
            player.Frame();
        return std::make_pair(player.Score(), player.TraceText());
    };
    const auto [firstScore, firstTrace] = alone(1);
    const auto [secondScore, secondTrace] = alone(2);

    Player first(1), second(2);
    for (int i = 0; i < playedFrames; ++i) {
        first.Frame();
        second.Frame();
    }
    EXPECT_GT(first.Score(), 0);
    EXPECT_GT(second.Score(), 0);
    EXPECT_EQ(first.Score(), firstScore);
    EXPECT_EQ(second.Score(), secondScore);
    EXPECT_TRUE(first.TraceText() == firstTrace) << "the first world's trace differs";
    EXPECT_TRUE(second.TraceText() == secondTrace) << "the second world's trace differs";
}

// A world made while a level plays starts with state of its own; once it is gone, the level
// still has its manager, its sound and its touches.
TEST(TwoWorlds, AWorldMadeAndGoneWhileALevelPlaysLeavesItWhole) {
    Player playing(1);
    for (int i = 0; i < 10 * 60; ++i)
        playing.Frame();
    World& world = playing.level.world;
    LevelManager* manager = LevelManager::Instance(world);
    ASSERT_NE(manager, nullptr);
    LevelManager::In(world).alreadyContinuedWithVideo = true;
    const int scoreBefore = playing.Score();
    {
        LevelFixture other(2);
        EXPECT_NE(LevelManager::Instance(other.world), manager);
        EXPECT_NE(SoundManager::Instance(other.world), SoundManager::Instance(world));
        EXPECT_FALSE(LevelManager::In(other.world).alreadyContinuedWithVideo);
        other.Run(60);
    }
    EXPECT_EQ(LevelManager::Instance(world), manager);
    EXPECT_NE(SoundManager::Instance(world), nullptr);
    EXPECT_TRUE(LevelManager::In(world).alreadyContinuedWithVideo);
    for (int i = 0; i < 10 * 60; ++i)
        playing.Frame();
    EXPECT_GT(playing.Score(), scoreBefore);
    const auto warnings = playing.traced.Logs("warning");
    EXPECT_EQ(std::count_if(
                  warnings.begin(), warnings.end(),
                  [](const std::string& text) { return text.find("touch ignored") != std::string::npos; }),
              0);
}

} // namespace
