/*
 * Renders small scenes through the desktop front end and checks single pixels of the PNG files it
 * writes. The fixture builds assets and a world in a temporary folder, and a test then changes
 * that world before it takes the picture. Shoot runs the world to the screenshot, Load leaves the
 * picture in shot, and At reads pixels from it, so At may be called only after a load has
 * succeeded. The last tests cover writing a frame without the desktop loop and a path that cannot
 * be written.
 */
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/main/Engine.h"
#include "engine/ui/Ui.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "scenes/SceneBuilding.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Channels are ints, so they print as numbers and can be compared within a tolerance; the stream
// operator gives GoogleTest a readable failure message.
struct Rgb {
    int r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
    friend std::ostream& operator<<(std::ostream& os, Rgb c) {
        return os << "(" << c.r << "," << c.g << "," << c.b << ")";
    }
};

constexpr Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

// Turns the image green once a quarter of a second of real time has passed.
struct Recolour : Component {
    const char* TypeName() const override { return "Recolour"; }
    void Update() override {
        if (GetWorld().time.realtimeSinceStartup >= 0.25)
            Object().GetComponent<Image>()->color = {0, 1, 0, 1};
    }
};

// A 360 x 640 screenshot of a blue sky with one red image in a known place: on a canvas
// with the 720 x 1280 reference, 72..216 x 128..384 canvas units from the bottom left are
// screen pixels 36..108 x 448..576 from the top left.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL's dummy driver needs no display. It has to be chosen before video starts, and the
        // final 1 replaces a value already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::filesystem::create_directories(dir.path / "assets" / "sprites");
        std::filesystem::create_directories(dir.path / "assets" / "sounds");
        std::ofstream(dir.path / "assets" / "sounds" / "manifest.json") << "{}";
        // The sprite is plain white, so the image's own colour decides what is seen. Each
        // temporary stream closes at the end of its statement, which puts the files on disk before
        // the world is made.
        std::ofstream(dir.path / "assets" / "sprites" / "White.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#FFFFFF"/></svg>)";
        std::ofstream(dir.path / "assets" / "sprites" / "manifest.json")
            << R"({"White": {"file": "White.svg", "width": 4, "height": 4}})";
        WorldConfig config = EngineConfig();
        config.dataDir = dir.path / "data";
        config.assetsDir = dir.path / "assets";
        config.headless = false;
        config.screenWidth = 360;
        config.screenHeight = 640;
        world = std::make_unique<World>(config);

        AddMainCamera(*world).GetComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
        SceneObject& canvasObject = world->CreateObject("Canvas");
        canvasObject.AddComponent<Canvas>();
        // Until SetUp ends, this local hides the colour constant of the same name.
        SceneObject& red = world->CreateObject("Red", &canvasObject);
        // The canvas is drawn at half size with y turned over: the bottom edge at 128 units is row
        // 640 - 64 = 576, and the top edge at 128 + 256 = 384 units is row 640 - 192 = 448.
        red.AddComponent<RectTransform>().Set({0, 0}, {0, 0}, {0, 0}, {72, 128}, {144, 256});
        image = &red.AddComponent<Image>();
        image->sprite = world->GetAssets().GetSprite("White");
        image->color = {1, 0, 0, 1};
    }

    // Runs the world to the screenshot and loads the picture it wrote.
    void Shoot(double at = 0) {
        DesktopOptions options;
        options.width = 360;
        options.height = 640;
        options.screenshot = dir.path / "shot.png";
        options.at = at;
        ASSERT_EQ(RunDesktop(*world, options), 0);
        Load(options.screenshot);
    }

    void Load(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // At counts on three bytes per pixel in red, green, blue order, whatever format the PNG
        // was loaded in. The conversion makes a new surface, so the loaded one is freed next.
        shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(shot, nullptr);
    }

    // Rows are pitch bytes apart, which may be more than 3 * width because of padding. The point
    // must lie inside the picture, as nothing here checks it.
    Rgb At(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 3;
        return {p[0], p[1], p[2]};
    }

    void TearDown() override {
        // Still null in a test that loads no picture, such as the one for an unwritable file.
        if (shot)
            SDL_FreeSurface(shot);
    }

    // Declared before world and so destroyed after it: the folder object outlives the world that
    // uses its paths.
    TempDir dir;
    std::unique_ptr<World> world;
    Image* image = nullptr;
    SDL_Surface* shot = nullptr;
};

TEST_F(ScreenshotTest, ShowsTheImageWhereItsRectangleIs) {
    Shoot();
    ASSERT_EQ(shot->w, 360);
    ASSERT_EQ(shot->h, 640);
    EXPECT_EQ(At(72, 512), red);
    // This point and the next lie two pixels inside opposite corners; the four blue points after
    // them lie four pixels outside the four edges.
    EXPECT_EQ(At(38, 450), red);
    EXPECT_EQ(At(106, 574), red);
    EXPECT_EQ(At(72, 444), blue);
    EXPECT_EQ(At(72, 580), blue);
    EXPECT_EQ(At(32, 512), blue);
    EXPECT_EQ(At(112, 512), blue);
    EXPECT_EQ(At(5, 5), blue);
}

TEST_F(ScreenshotTest, FilledImageShowsItsFractionFromTheLeft) {
    image->type = Image::Type::Filled;
    image->fillAmount = 0.5f;
    Shoot();
    // The image is 72 pixels wide from column 36, so its filled half ends at column 72: 50 is
    // inside it and 95 is past it.
    EXPECT_EQ(At(50, 512), red);
    EXPECT_EQ(At(95, 512), blue);
}

TEST_F(ScreenshotTest, CanvasGroupFadesWhatItHolds) {
    world->Find("Canvas")->AddComponent<CanvasGroup>().alpha = 0;
    Shoot();
    EXPECT_EQ(At(72, 512), blue);
}

TEST_F(ScreenshotTest, InactiveObjectsAndDisabledImagesAreNotDrawn) {
    SceneObject& other = world->CreateObject("Other", world->Find("Canvas"));
    other.AddComponent<RectTransform>().Set({0, 0}, {0, 0}, {0, 0}, {400, 128}, {144, 256});
    other.AddComponent<Image>().color = {0, 1, 0, 1};
    // Two ways of hiding are tried: the green image goes with its inactive object, while the red
    // one is disabled as a component on an object that stays active.
    other.SetActive(false);
    image->SetEnabled(false);
    Shoot();
    EXPECT_EQ(At(72, 512), blue);
    EXPECT_EQ(At(272, 512), blue);
}

TEST_F(ScreenshotTest, IsTheFrameAtTheGivenTime) {
    image->Object().AddComponent<Recolour>();
    // Half a second is past the quarter at which Recolour acts, so a picture of an earlier frame
    // would still be red.
    Shoot(0.5);
    EXPECT_EQ(At(72, 512), green);
}

TEST_F(ScreenshotTest, HalfAlphaBlendsWithTheSky) {
    image->color = {1, 0, 0, 0.5f};
    Shoot();
    Rgb mixed = At(72, 512);
    // Half of 255 is 127.5 for the red and for the sky behind it; the tolerance of 2 takes up
    // rounding.
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.b, 127, 2);
}

TEST_F(ScreenshotTest, ObjectWithoutRectangleIsDrawnThroughTheCamera) {
    // 4 sprite pixels at scale 0.25 are one world unit: 64 pixels of a 10 unit high view.
    SceneObject& thing = world->CreateObject("Thing");
    thing.localPosition = {1, 0, 0};
    thing.localScale = {0.25f, 0.25f, 1};
    Image& picture = thing.AddComponent<Image>();
    picture.sprite = world->GetAssets().GetSprite("White");
    picture.color = {0, 1, 0, 1};
    Shoot();
    // One unit right of the centre is column 180 + 64 = 244, and the 64 pixel square covers
    // 212..276 x 288..352. The green points lie in it, the blue ones at least four pixels outside.
    EXPECT_EQ(At(244, 320), green);
    EXPECT_EQ(At(214, 292), green);
    EXPECT_EQ(At(274, 348), green);
    EXPECT_EQ(At(208, 320), blue);
    EXPECT_EQ(At(280, 320), blue);
    EXPECT_EQ(At(244, 284), blue);
}

TEST_F(ScreenshotTest, ParticlesAreDrawnInTheirObjectsFrame) {
    SceneObject& burst = world->CreateObject("Burst");
    burst.localPosition = {-1, 2, 0};
    // At 64 pixels a unit, this scale makes one local unit one pixel, so startSize 24 gives 24
    // pixels.
    burst.localScale = {1.0f / 64, 1.0f / 64, 1};
    auto& particles = burst.AddComponent<ParticleSystem>();
    particles.startColor = {0, 1, 0, 1};
    // Without speed or gravity the particles stay at the object's position, and the long lifetime
    // keeps them alive until the picture is taken.
    particles.minSpeed = particles.maxSpeed = 0;
    particles.gravity = 0;
    particles.lifetime = 100;
    particles.startSize = 24;
    particles.Play();
    Shoot();
    // One unit left and two up of the centre, 24 pixels wide (rotated, so look well inside).
    Rgb centre = At(116, 192);
    EXPECT_EQ(centre.r, 0);
    EXPECT_GE(centre.g, 250);
    // A 24 pixel square reaches about 17 pixels from its centre however it is turned; this point
    // is 28 away and the next 34.
    EXPECT_EQ(At(116, 220), blue);
    EXPECT_EQ(At(150, 192), blue);
}

TEST_F(ScreenshotTest, TextIsDrawnInsideItsRectangle) {
    SceneObject& label = world->CreateObject("Label", world->Find("Canvas"));
    label.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    Text& text = label.AddComponent<Text>();
    text.text = "88";
    text.fontSize = 120;
    text.color = {0, 1, 0, 1};
    Shoot();
    // The label's rectangle is 80..280 x 270..370 on the screen.
    int inside = 0, outside = 0;
    for (int y = 0; y < 640; y += 2)
        for (int x = 0; x < 360; x += 2) {
            Rgb c = At(x, y);
            bool sky = c == blue, drawnRed = c == red;
            // Inside the label, pixels that are neither sky nor red count as text. Elsewhere they
            // count as stray, except in 34..110 x 446..578, the red image widened by two pixels to
            // allow for blended edges.
            if (x >= 80 && x < 280 && y >= 270 && y < 370)
                inside += !sky && !drawnRed;
            else if (!sky && !drawnRed && !(x >= 34 && x < 110 && y >= 446 && y < 578))
                ++outside;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(ScreenshotTest, RunnerWithItsOwnLoopWritesTheCurrentFrame) {
    world->Step(1.0f / 60);
    std::string error;
    ASSERT_TRUE(WriteScreenshot(*world, dir.path / "now.png", error)) << error;
    Load(dir.path / "now.png");
    ASSERT_EQ(shot->w, 360);
    ASSERT_EQ(shot->h, 640);
    EXPECT_EQ(At(72, 512), red);
    // The folder "missing" is never made, so the write has to fail, and the error text must
    // contain the path's name.
    EXPECT_FALSE(WriteScreenshot(*world, dir.path / "missing" / "now.png", error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST_F(ScreenshotTest, UnwritableFileFails) {
    DesktopOptions options;
    options.width = 360;
    options.height = 640;
    options.screenshot = dir.path / "missing" / "shot.png";
    // RunDesktop is called directly because Shoot insists on a result of 0.
    EXPECT_EQ(RunDesktop(*world, options), 1);
}

} // namespace
