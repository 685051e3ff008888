/*
 * Checks the mapping between screen pixels and world units, and the choice of the main camera. The
 * mapping is run over portrait and landscape screens, going from pixel to world and back again, so
 * both directions must agree. Screen y grows downwards from the top left corner while world y
 * grows upwards, hence the sign change in the expected values.
 */
#include "engine/core/Camera.h"

#include "engine/core/World.h"
#include "engine/main/Engine.h"

#include <gtest/gtest.h>

namespace {

struct ScreenCase {
    int width, height;
    Vec2 screen;
    Vec2 world; // relative to the camera's position
};

class CameraScreens : public testing::TestWithParam<ScreenCase> {};

TEST_P(CameraScreens, ScreenPointsMapToTheVisibleRectangleAndBack) {
    const ScreenCase& c = GetParam();
    World world{EngineConfig()};
    world.SetScreenSize(c.width, c.height);
    SceneObject& holder = world.CreateObject("Rig");
    // The camera hangs under an offset parent, so its place in the world is (1, 2, -10). A mapping
    // that used only its local position would be off by 1 in x.
    holder.localPosition = {1, 0, 0};
    SceneObject& object = world.CreateObject("Main Camera", &holder);
    object.tag = "MainCamera";
    object.localPosition = {0, 2, -10};
    Camera& camera = object.AddComponent<Camera>();

    Vec3 at = camera.ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(at.x, 1 + c.world.x, 1e-4f);
    EXPECT_NEAR(at.y, 2 + c.world.y, 1e-4f);
    // The point returned lies at the camera's own depth.
    EXPECT_FLOAT_EQ(at.z, -10);
    Vec2 back = camera.WorldToScreenPoint(at);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    // The visible height is 10 units whatever the screen's shape: 1280 rows give 0.0078125 units a
    // pixel.
    EXPECT_FLOAT_EQ(camera.UnitsPerPixel(), 10.0f / static_cast<float>(c.height));
}

// Ten world units high; the width follows the screen's aspect.
constexpr float portraitHalf = 5 * 720.0f / 1280, landscapeHalf = 5 * 1280.0f / 720;
// For the point (540, 320) on 720 x 1280, x is (540 - 360) * 10 / 1280 = 1.40625, half of
// portraitHalf, and y is (640 - 320) * 10 / 1280 = 2.5.
INSTANTIATE_TEST_SUITE_P(PortraitAndLandscape, CameraScreens,
                         testing::Values(ScreenCase{720, 1280, {0, 0}, {-portraitHalf, 5}},
                                         ScreenCase{720, 1280, {720, 0}, {portraitHalf, 5}},
                                         ScreenCase{720, 1280, {0, 1280}, {-portraitHalf, -5}},
                                         ScreenCase{720, 1280, {720, 1280}, {portraitHalf, -5}},
                                         ScreenCase{720, 1280, {360, 640}, {0, 0}},
                                         ScreenCase{720, 1280, {540, 320}, {portraitHalf / 2, 2.5f}},
                                         ScreenCase{1280, 720, {0, 0}, {-landscapeHalf, 5}},
                                         ScreenCase{1280, 720, {1280, 720}, {landscapeHalf, -5}},
                                         ScreenCase{1280, 720, {640, 360}, {0, 0}},
                                         ScreenCase{1280, 720, {0, 720}, {-landscapeHalf, -5}}));

TEST(Camera, MainIsTheCameraOnTheActiveObjectTaggedMainCamera) {
    World world{EngineConfig()};
    EXPECT_EQ(Camera::Main(world), nullptr);
    // An active camera without the tag does not count, nor does the tagged one on the inactive
    // object below.
    world.CreateObject("Other").AddComponent<Camera>();
    SceneObject& hidden = world.CreateObject("Hidden");
    hidden.tag = "MainCamera";
    hidden.AddComponent<Camera>();
    hidden.SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);

    SceneObject& main = world.CreateObject("Main Camera");
    main.tag = "MainCamera";
    Camera& camera = main.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), &camera);
    hidden.SetActive(true);
    // With two candidates active, the one created first is given here. The answer follows each
    // change of activity, so a caller should not hold on to an earlier result.
    EXPECT_EQ(Camera::Main(world), hidden.GetComponent<Camera>());
    hidden.SetActive(false);
    EXPECT_EQ(Camera::Main(world), &camera);
}

} // namespace
