/*
 * Paints the sandbox ads straight onto the renderer in screen pixels. Draw reads the ad state from
 * the world and builds each creative from three primitives: Fill for flat rectangles, Picture for
 * sprites and Label for text. Painting order is layer order, so the full-screen ad comes after the
 * banner and covers it. The sprite and text caches belong to the overlay itself, and Draw closes
 * the text cache's frame at its end, so it should run once per frame.
 */
#include "platform/sdl/AdOverlay.h"

#include "engine/ads/BannerView.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/World.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Colours are packed as 0xRRGGBBAA, the order in which Fill and Label unpack them.
constexpr unsigned bannerInk = 0x1d3557ff;
constexpr unsigned bannerBack = 0xfff3b0ff;
constexpr unsigned badge = 0xf4a261ff;
constexpr unsigned white = 0xffffffff;
constexpr unsigned interstitialBack = 0x2a6f97ff;
constexpr unsigned videoBack = 0x5a189aff;
constexpr unsigned track = 0xffffff40;
constexpr unsigned progress = 0xffd166ff;

// Picks the eight bits that start at the given shift: Byte(0xf4a261ff, 16) is 0xa2, the green
// part.
Uint8 Byte(unsigned rgba, int shift) {
    return static_cast<Uint8>((rgba >> shift) & 0xff);
}

} // namespace

AdOverlay::AdOverlay(SDL_Renderer* rendererIn, World& worldIn)
    : renderer(rendererIn), world(worldIn), sprites(rendererIn, worldIn.GetAssets(), worldIn.log),
      texts(rendererIn, worldIn.log) {}

void AdOverlay::Draw() {
    const MobileAds& ads = world.Ads();
    if (ads.VisibleBanner())
        DrawBanner(BannerView::SmartHeightInPixels(world.ScreenWidth(), world.ScreenHeight()));
    if (ads.Shown())
        DrawFullScreen();
    texts.EndFrame();
}

void AdOverlay::Fill(float x, float y, float w, float h, unsigned color) {
    // The blend mode is renderer state that other drawing may have changed; without blending the
    // track's alpha of 0x40 would paint solid white.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, Byte(color, 24), Byte(color, 16), Byte(color, 8), Byte(color, 0));
    SDL_FRect r{x, y, w, h};
    SDL_RenderFillRectF(renderer, &r);
}

void AdOverlay::Label(std::string_view text, float centerX, float centerY, float pixels, float maxWidth,
                      unsigned color, bool oneLine) {
    // Text is rendered at 8 pixels or more. With oneLine the cache gets a width of 0 in place of
    // maxWidth, and the fit is left to the scaling below.
    const TextCache::Rendered* r =
        texts.Get(text, std::max(8, static_cast<int>(pixels)), oneLine ? 0 : static_cast<int>(maxWidth),
                  TextCache::Align::Center);
    if (!r)
        return;
    // Colour and alpha modulation stay on a texture after the copy, so both are set anew before
    // each use of the cached one.
    SDL_SetTextureColorMod(r->texture, Byte(color, 24), Byte(color, 16), Byte(color, 8));
    SDL_SetTextureAlphaMod(r->texture, Byte(color, 0));
    float w = static_cast<float>(r->width), h = static_cast<float>(r->height);
    // Both sides shrink by the same factor: a 400 by 40 line with a maxWidth of 300 is drawn 300
    // by 30. A maxWidth of 0 means no limit.
    if (oneLine && maxWidth > 0 && w > maxWidth) {
        h *= maxWidth / w;
        w = maxWidth;
    }
    SDL_FRect dst{centerX - w / 2, centerY - h / 2, w, h};
    SDL_RenderCopyF(renderer, r->texture, nullptr, &dst);
}

void AdOverlay::Picture(std::string_view sprite, float centerX, float centerY, float w, float h) {
    Sprite s = world.GetAssets().GetSprite(sprite);
    // An unknown sprite or one without a texture leaves its place empty; the rest of the creative
    // is still drawn.
    if (TextureRegion region = s ? sprites.Get(s, w, h) : TextureRegion{}) {
        SDL_SetTextureColorMod(region.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(region.texture, 255);
        SDL_FRect dst{centerX - w / 2, centerY - h / 2, w, h};
        SDL_RenderCopyF(renderer, region.texture, &region.rect, &dst);
    }
}

void AdOverlay::DrawBanner(float height) {
    const float width = static_cast<float>(world.ScreenWidth());
    Fill(0, 0, width, height, bannerBack);
    // The ink line lies flush with the banner's lower edge: a height of 100 gives a strip 4 pixels
    // thick at y 96, and low banners still get 1 pixel.
    Fill(0, height - std::max(1.0f, height / 25), width, std::max(1.0f, height / 25), bannerInk);
    // The badge spans 0.15 to 0.75 heights across and 0.2 to 0.8 down, so its middle is at 0.45
    // and 0.5, where the label goes.
    Fill(height * 0.15f, height * 0.2f, height * 0.6f, height * 0.6f, badge);
    Label("Ad", height * 0.45f, height * 0.5f, height * 0.3f, 0, white);
    Picture("BaloonRed", width - height * 0.6f, height * 0.5f, height * 0.5f, height * 0.75f);
    // A tall banner on a narrow screen shrinks its line rather than wrap it out of the banner.
    Label("Sandbox banner - Balloon Pop", width / 2, height * 0.5f, height * 0.27f, width - height * 2.4f,
          bannerInk, true);
}

void AdOverlay::DrawFullScreen() {
    // Shown() is dereferenced unchecked, so a full-screen ad must be up; Draw tests that before it
    // calls.
    const ShownAd& shown = *world.Ads().Shown();
    const float w = static_cast<float>(world.ScreenWidth()), h = static_cast<float>(world.ScreenHeight());
    // The creative is laid out for a portrait phone; a square or landscape screen gets it smaller,
    // so its balloons keep clear of its titles and its countdown.
    const float unit = std::min(w / 720.0f, h / 1280.0f);
    const bool video = shown.kind == AdKind::RewardedVideo;
    Fill(0, 0, w, h, video ? videoBack : interstitialBack);
    // Below the close button, which sits below the band a top banner takes.
    Label(video ? "Rewarded video" : "Test interstitial", w / 2, h * 0.25f, 64 * unit, w * 0.9f, white);
    Label("Sandbox ad network", w / 2, h * 0.25f + 80 * unit, 36 * unit, w * 0.9f, white);
    const char* colours[] = {"BaloonRed", "BaloonYellow", "BaloonBlue", "BaloonGreen"};
    for (int i = 0; i < 4; ++i) {
        // The video's balloons drift up as it plays.
        float rise = video ? (MobileAds::videoSeconds - shown.remaining) * 30 * unit : 0;
        float x = w * (0.2f + 0.2f * static_cast<float>(i));
        // Balloons 0 and 2 start 30 units above the middle, 1 and 3 start 50 below it. The rise is
        // subtracted because y grows downwards.
        float y = h * 0.5f + ((i % 2) ? 50.0f : -30.0f) * unit - rise;
        Picture(colours[i], x, y, 110 * unit, 165 * unit);
    }
    if (video) {
        const float barW = w * 0.7f, barH = 24 * unit, barY = h * 0.78f;
        // Runs from 0 with the whole video remaining to 1 with nothing left; the clamp below keeps
        // the bar inside its track.
        float done = 1 - shown.remaining / MobileAds::videoSeconds;
        Fill((w - barW) / 2, barY, barW, barH, track);
        Fill((w - barW) / 2, barY, barW * std::clamp(done, 0.0f, 1.0f), barH, progress);
        std::string line = shown.rewarded
                               ? std::string("Reward granted!")
                               : "Reward in " + std::to_string(static_cast<int>(std::ceil(shown.remaining)));
        Label(line, w / 2, barY - 60 * unit, 48 * unit, w * 0.9f, white);
    } else {
        Label("Close the ad to go on", w / 2, h * 0.78f, 40 * unit, w * 0.9f, white);
    }
    // Drawn last so that nothing covers it. The rectangle gives a corner and Picture wants the
    // centre, hence the added halves.
    Rect close = world.Ads().CloseButtonRect();
    Picture("ButtonClose", close.x + close.width / 2, close.y + close.height / 2, close.width, close.height);
}
