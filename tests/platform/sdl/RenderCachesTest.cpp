#include "engine/assets/Assets.h"
#include "engine/diag/Log.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureAtlas.h"
#include "platform/sdl/TurnedCopies.h"
#include "platform/sdl/Utf8.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A software renderer on a small surface and an assets folder with a red 10 x 20 SVG sprite (a
// green corner) and a plain white 8 x 8 one.
class RenderCachesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path / "sprites");
        std::filesystem::create_directories(dir.path / "sounds");
        std::ofstream(dir.path / "sounds" / "manifest.json") << "{}";
        std::ofstream(dir.path / "sprites" / "Tall.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect width="10" height="20" fill="#FF0000"/><rect width="2" height="2" fill="#00FF00"/></svg>)";
        std::ofstream(dir.path / "sprites" / "Plain.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#FFFFFF"/></svg>)";
        std::ofstream(dir.path / "sprites" / "Broken.svg") << "<svg";
        std::ofstream(dir.path / "sprites" / "manifest.json")
            << R"({"Tall": {"file": "Tall.svg", "width": 10, "height": 20},
                  "Plain": {"file": "Plain.svg", "width": 8, "height": 8},
                  "Broken": {"file": "Broken.svg", "width": 10, "height": 10}})";
        assets = std::make_unique<Assets>(dir.path, log);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    static SDL_Point Size(SDL_Texture* texture) {
        SDL_Point p{0, 0};
        SDL_QueryTexture(texture, nullptr, nullptr, &p.x, &p.y);
        return p;
    }

    TempDir dir;
    Log log;
    std::unique_ptr<Assets> assets;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(RenderCachesTest, VectorSpritesAreRasterisedNearTheirDrawnSize) {
    SpriteCache cache(renderer, *assets, log);
    Sprite tall = assets->GetSprite("Tall");
    SDL_Texture* big = cache.Get(tall, 300, 600).texture;
    ASSERT_NE(big, nullptr);
    SDL_Point size = Size(big);
    EXPECT_GE(size.y, 600);
    EXPECT_LE(size.y, 600 * 1.42);
    EXPECT_EQ(size.x * 2, size.y);
    // A little smaller reuses it; much smaller gets its own, still large enough.
    EXPECT_EQ(cache.Get(tall, 250, 500).texture, big);
    SDL_Texture* small = cache.Get(tall, 20, 40).texture;
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, big);
    EXPECT_GE(Size(small).y, 40);
    EXPECT_LT(Size(small).y, 80);
    EXPECT_EQ(cache.TextureCount(), 2);
}

// A plain square stretched over the screen keeps its own small texture and still draws the
// whole screen in its colour.
TEST_F(RenderCachesTest, OneColourSpritesDrawEverySizeFromTheirOwnSize) {
    TextureAtlas atlas(renderer, log);
    SpriteCache cache(renderer, *assets, log, &atlas);
    Sprite plain = assets->GetSprite("Plain");
    TextureRegion full = cache.Get(plain, 64, 64);
    ASSERT_TRUE(full);
    EXPECT_EQ(full.rect.w, 8);
    EXPECT_EQ(full.rect.h, 8);
    EXPECT_EQ(cache.Get(plain, 2000, 3000).rect.w, 8);
    EXPECT_EQ(cache.TextureCount(), 1);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect screen{0, 0, 64, 64};
    ASSERT_EQ(SDL_RenderCopy(renderer, full.texture, &full.rect, &screen), 0);
    SDL_RenderFlush(renderer);
    const auto* pixels = static_cast<const Uint32*>(surface->pixels);
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(pixels[i] & 0xffffff, 0xffffffu) << "pixel " << i;
    // A picture of two colours is still rasterised near the size it is drawn at.
    EXPECT_GE(cache.Get(assets->GetSprite("Tall"), 30, 60).rect.h, 60);
}

// A background is made at the size it is drawn at, not a step above it, and serves sizes a little
// smaller; other sizes (an animated scale, a resized window) come from the steps as before, so a
// sprite holds at most one such texture.
TEST_F(RenderCachesTest, LargePicturesAreRasterisedAtTheirDrawnSize) {
    SpriteCache cache(renderer, *assets, log);
    Sprite tall = assets->GetSprite("Tall");
    TextureRegion background = cache.Get(tall, 540, 1080);
    ASSERT_TRUE(background);
    EXPECT_EQ(Size(background.texture).x, 540);
    EXPECT_EQ(Size(background.texture).y, 1080);
    EXPECT_EQ(cache.Get(tall, 500, 1000).texture, background.texture);
    SDL_Texture* larger = cache.Get(tall, 600, 1200).texture;
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, background.texture);
    EXPECT_GE(Size(larger).y, 1200);
    for (int width = 300; width < 1400; width += 25)
        EXPECT_TRUE(cache.Get(tall, static_cast<float>(width), static_cast<float>(2 * width)));
    EXPECT_LE(cache.TextureCount(), 5);
    EXPECT_EQ(cache.Get(tall, 540, 1080).texture, background.texture);
}

TEST_F(RenderCachesTest, HugeAndTinySizesStayBounded) {
    SpriteCache cache(renderer, *assets, log);
    Sprite tall = assets->GetSprite("Tall");
    EXPECT_LE(Size(cache.Get(tall, 1e7f, 2e7f).texture).y, 4096);
    SDL_Point tiny = Size(cache.Get(tall, 0, 0).texture);
    EXPECT_GE(tiny.y, 10); // half the sprite's own size at least
}

TEST_F(RenderCachesTest, ExactSizesAreKeptUntilASizeIsAnimated) {
    SpriteCache cache(renderer, *assets, log);
    Sprite tall = assets->GetSprite("Tall");
    SDL_Texture* exact = cache.GetExact(tall, 31, 57);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(Size(exact).x, 31);
    EXPECT_EQ(Size(exact).y, 57);
    EXPECT_EQ(cache.GetExact(tall, 31, 57), exact);
    for (int side = 1; side < 6; ++side)
        EXPECT_NE(cache.GetExact(tall, side, side * 2), nullptr);
    // Past a handful of sizes the sprite is drawn scaled from the stepped textures.
    EXPECT_EQ(cache.GetExact(tall, 40, 80), nullptr);
    EXPECT_EQ(cache.GetExact(tall, 31, 57), exact);
    EXPECT_EQ(cache.GetExact(assets->GetSprite("Broken"), 10, 10), nullptr);
}

TEST_F(RenderCachesTest, TurnedCopiesHoldTheSourceTurnedAboutItsCentre) {
    SpriteCache cache(renderer, *assets, log);
    SDL_Texture* tall = cache.GetExact(assets->GetSprite("Tall"), 10, 20);
    ASSERT_NE(tall, nullptr);
    TurnedCopies turned(renderer);
    TurnedCopies::Copy quarter = turned.Get(tall, 90);
    ASSERT_NE(quarter.texture, nullptr);
    EXPECT_EQ(turned.Get(tall, 90.1f).texture, quarter.texture);
    EXPECT_GT(quarter.width, quarter.height);

    SDL_SetRenderDrawColor(renderer, 0, 0, 255, 255);
    SDL_RenderClear(renderer);
    SDL_Rect dst{0, 0, quarter.width, quarter.height};
    SDL_RenderCopy(renderer, quarter.texture, nullptr, &dst);
    auto pixel = [&](float x, float y) {
        Uint32 value = 0;
        SDL_Rect one{static_cast<int>(x), static_cast<int>(y), 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &value, 4);
        return value & 0xFFFFFF;
    };
    // Lying down: red across the middle, the clear corners above and below show what lies under.
    EXPECT_EQ(pixel(quarter.centerX, quarter.centerY), 0xFF0000u);
    EXPECT_EQ(pixel(quarter.centerX + 8, quarter.centerY), 0xFF0000u);
    EXPECT_EQ(pixel(quarter.centerX, quarter.centerY - 7), 0x0000FFu);

    // A spinning source stops being cached.
    int cached = 0;
    for (int degree = 0; degree < 100; ++degree)
        cached += turned.Get(tall, static_cast<float>(degree)).texture != nullptr;
    EXPECT_LT(cached, 100);
    EXPECT_GT(cached, 10);
}

// A picture made at run time (a downloaded catalogue's) has no file and draws its own pixels.
TEST_F(RenderCachesTest, RunTimePicturesDrawTheirPixels) {
    SpriteCache cache(renderer, *assets, log);
    Picture picture;
    picture.width = 4;
    picture.height = 2;
    picture.rgba.assign(4 * 2 * 4, 255);
    Sprite sprite = assets->AddPicture("promo/Shot.png", std::move(picture));
    SDL_Texture* texture = cache.Get(sprite, 4, 2).texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Size(texture).x, 4);
    EXPECT_EQ(Size(texture).y, 2);
}

TEST_F(RenderCachesTest, UnloadableSpritesAnswerNull) {
    SpriteCache cache(renderer, *assets, log);
    EXPECT_FALSE(cache.Get(assets->GetSprite("Broken"), 10, 10));
    EXPECT_FALSE(cache.Get(assets->GetSprite("Broken"), 10, 10));
    EXPECT_FALSE(cache.Get(Sprite{"Nowhere", 5, 5}, 10, 10));
    EXPECT_EQ(cache.TextureCount(), 0);
}

TEST_F(RenderCachesTest, TextsNotDrawnForAWhileAreLetGo) {
    TextCache texts(renderer, log);
    if (TextCache::FindFont().empty())
        GTEST_SKIP() << "no font installed";
    const TextCache::Rendered* steady = texts.Get("Score", 24, 0, TextCache::Align::Center);
    ASSERT_NE(steady, nullptr);
    EXPECT_GT(steady->width, steady->height);
    EXPECT_EQ(texts.Get("Score", 24, 0, TextCache::Align::Center), steady);
    // A timer shows a new text every frame; the score stays.
    for (int frame = 0; frame < 600; ++frame) {
        texts.Get(std::to_string(frame), 24, 0, TextCache::Align::Center);
        texts.Get("Score", 24, 0, TextCache::Align::Center);
        texts.EndFrame();
    }
    EXPECT_LT(texts.Count(), 300);
    EXPECT_EQ(texts.Get("Score", 24, 0, TextCache::Align::Center), steady);
    EXPECT_EQ(texts.Get("", 24, 0, TextCache::Align::Center), nullptr);
}

TEST_F(RenderCachesTest, LongTextsBreakAtSpacesToFitTheirWidth) {
    TextCache texts(renderer, log);
    if (TextCache::FindFont().empty())
        GTEST_SKIP() << "no font installed";
    const auto* line = texts.Get("Do you like this game", 24, 0, TextCache::Align::Center);
    const auto* broken = texts.Get("Do you like this game", 24, 120, TextCache::Align::Center);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(broken, nullptr);
    EXPECT_LE(broken->width, 120);
    EXPECT_GT(broken->height, line->height * 2);
    // One word cannot break; it stays on one line however narrow the box.
    const auto* word = texts.Get("0:59:99", 24, 10, TextCache::Align::Center);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->height, texts.Get("0:59:99", 24, 0, TextCache::Align::Center)->height);
}

// The atlas's pixels around a region, read back through the renderer: (w + 2) x (h + 2) from
// one pixel above and left of it.
std::vector<Uint32> AroundRegion(SDL_Renderer* renderer, const TextureRegion& r) {
    SDL_Rect from{r.rect.x - 1, r.rect.y - 1, r.rect.w + 2, r.rect.h + 2};
    SDL_Rect to{0, 0, from.w, from.h};
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, r.texture, &from, &to);
    std::vector<Uint32> out(static_cast<size_t>(from.w * from.h));
    SDL_RenderReadPixels(renderer, &to, SDL_PIXELFORMAT_ARGB8888, out.data(), from.w * 4);
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    return out;
}

TEST_F(RenderCachesTest, TheAtlasPlacesPicturesApartWithTheirEdgesRepeated) {
    TextureAtlas atlas(renderer, log);
    ASSERT_TRUE(atlas.White());
    // Four columns of red, green, blue and white on a 4 x 3 picture.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_ARGB8888);
    const Uint32 columns[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            static_cast<Uint32*>(picture->pixels)[y * picture->pitch / 4 + x] = columns[x];
    std::vector<TextureRegion> placed{atlas.White()};
    for (int i = 0; i < 50; ++i)
        placed.push_back(atlas.Place(picture));
    SDL_FreeSurface(picture);
    for (size_t i = 0; i < placed.size(); ++i) {
        ASSERT_TRUE(placed[i]) << i;
        EXPECT_EQ(placed[i].texture, placed[0].texture) << "all on the first page";
        for (size_t k = 0; k < i; ++k) {
            SDL_Rect a = placed[i].rect, b = placed[k].rect;
            // With the borders, one pixel round each.
            a = {a.x - 1, a.y - 1, a.w + 2, a.h + 2};
            b = {b.x - 1, b.y - 1, b.w + 2, b.h + 2};
            EXPECT_FALSE(SDL_HasIntersection(&a, &b)) << i << " overlaps " << k;
        }
    }
    std::vector<Uint32> around = AroundRegion(renderer, placed.back());
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(around[static_cast<size_t>(y * 6)], columns[0]) << "left edge, row " << y;
        EXPECT_EQ(around[static_cast<size_t>(y * 6 + 5)], columns[3]) << "right edge, row " << y;
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(around[static_cast<size_t>(y * 6 + x)], columns[x - 1]) << x << "," << y;
    }
    EXPECT_EQ(atlas.PageCount(), 1);
}

TEST_F(RenderCachesTest, AnEmptiedAtlasPlacesFromTheStartOfItsFirstPage) {
    TextureAtlas atlas(renderer, log);
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(big, nullptr, 0xff336699);
    const TextureRegion first = atlas.Place(big);
    while (atlas.PageCount() < 2)
        ASSERT_TRUE(atlas.Place(big));
    atlas.Clear();
    EXPECT_EQ(atlas.PageCount(), 1);
    ASSERT_TRUE(atlas.White());
    const TextureRegion again = atlas.Place(big);
    SDL_FreeSurface(big);
    EXPECT_EQ(again.texture, first.texture);
    EXPECT_TRUE(SDL_RectEquals(&again.rect, &first.rect));
    const TextureRegion corner{again.texture, {again.rect.x, again.rect.y, 4, 4}};
    EXPECT_EQ(AroundRegion(renderer, corner), std::vector<Uint32>(36, 0xff336699u)) << "uploaded again";
}

TEST_F(RenderCachesTest, WhatTheAtlasCannotHoldGetsATextureOfItsOwn) {
    TextureAtlas atlas(renderer, log);
    SDL_Surface* huge = SDL_CreateRGBSurfaceWithFormat(0, 3000, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_FALSE(atlas.Place(huge));
    EXPECT_FALSE(atlas.Place(nullptr));
    SDL_FreeSurface(huge);
    // A sprite cache with the atlas: its sprites come from the page, the same texture for all.
    SpriteCache cache(renderer, *assets, log, &atlas);
    TextureRegion tall = cache.Get(assets->GetSprite("Tall"), 10, 20);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall.texture, atlas.White().texture);
    EXPECT_EQ(tall.rect.h, 2 * tall.rect.w);
}

TEST(Utf8, EachByteThatStartsNoWellFormedCharacterReadsAsAReplacement) {
    constexpr std::uint32_t bad = utf8Replacement;
    struct Case {
        const char* text;
        std::vector<std::uint32_t> codes;
    } cases[] = {
        {"a\xc5\xa1\xe2\x82\xac\xf0\x9f\x8e\x88", {'a', 0x161, 0x20ac, 0x1f388}},
        {"\x80"
         "a",
         {bad, 'a'}},             // a stray continuation
        {"\xe2\x82", {bad, bad}}, // cut short at the end
        {"\xe2\x82"
         "a",
         {bad, bad, 'a'}},                          // cut short before a letter
        {"\xc0\xaf", {bad, bad}},                   // an overlong slash
        {"\xed\xa0\x80", {bad, bad, bad}},          // a surrogate
        {"\xf4\x90\x80\x80", {bad, bad, bad, bad}}, // past U+10FFFF
        {"\xff", {bad}},
    };
    std::vector<std::uint32_t> codes;
    for (const Case& c : cases) {
        DecodeUtf8(c.text, codes);
        EXPECT_EQ(codes, c.codes) << c.text;
    }
}

TEST_F(RenderCachesTest, TextsLaidFromLettersMatchWholeTexts) {
    TextureAtlas atlas(renderer, log);
    TextCache texts(renderer, log, &atlas);
    if (TextCache::FindFont().empty())
        GTEST_SKIP() << "no font installed";
    struct Case {
        const char* text;
        int maxWidth;
    } cases[] = {{"0:59:99", 0},
                 {"Do you like this game", 0},
                 {"Do you like this game", 120},
                 {"Two\nlines", 0},
                 {"Čestitamo!", 0},
                 {"0:59:99", 10}};
    for (const Case& c : cases) {
        const TextCache::Rendered* whole = texts.Get(c.text, 24, c.maxWidth, TextCache::Align::Center);
        const TextCache::Laid* laid = texts.Lay(c.text, 24, c.maxWidth, TextCache::Align::Center);
        ASSERT_NE(whole, nullptr) << c.text;
        ASSERT_NE(laid, nullptr) << c.text;
        // Letter by letter the font's kerning is left out: a pixel or so a letter. A text broken
        // to fit is as wide as its box when whole, as its longest line when laid.
        if (whole->width > c.maxWidth)
            EXPECT_NEAR(laid->width, whole->width, 2 + std::strlen(c.text) / 2) << c.text;
        else
            EXPECT_LE(laid->width, c.maxWidth) << c.text;
        EXPECT_NEAR(laid->height, whole->height, 1) << c.text;
        for (const TextCache::Letter& letter : laid->letters)
            EXPECT_EQ(letter.region.texture, atlas.White().texture) << c.text;
    }
    // The countdown: a new text each frame, drawn from the letters placed at the first frames.
    const TextCache::Laid* first = texts.Lay("0:59:98", 24, 0, TextCache::Align::Center);
    ASSERT_EQ(first->letters.size(), 7u);
    const SDL_Rect nine = first->letters[3].region.rect;
    for (int frame = 0; frame < 600; ++frame)
        texts.Lay("0:" + std::to_string(10 + frame % 50) + ":" + std::to_string(10 + frame % 90), 24, 0,
                  TextCache::Align::Center);
    const TextCache::Laid* again = texts.Lay("9", 24, 0, TextCache::Align::Center);
    ASSERT_EQ(again->letters.size(), 1u);
    EXPECT_TRUE(SDL_RectEquals(&again->letters[0].region.rect, &nine));
    EXPECT_EQ(atlas.PageCount(), 1);
    // Bytes that are no UTF-8 show as a replacement letter, never as nothing or a crash.
    const TextCache::Laid* bad = texts.Lay("a\xff\xc3", 24, 0, TextCache::Align::Center);
    ASSERT_NE(bad, nullptr);
    EXPECT_GE(bad->letters.size(), 2u);
    EXPECT_EQ(texts.Lay("", 24, 0, TextCache::Align::Center), nullptr);
}

} // namespace
