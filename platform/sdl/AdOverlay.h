#pragma once

#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"

class World;
struct SDL_Renderer;

// Draws the sandbox ad network's creatives above the scene: the banner across the top, and a
// shown full-screen ad (test interstitial, or rewarded video with its countdown) with its close
// button, where the ads SDK takes the touches.
class AdOverlay {
public:
    AdOverlay(SDL_Renderer* renderer, World& world);
    void Draw();

private:
    void DrawBanner(float height);
    void DrawFullScreen();
    void Fill(float x, float y, float w, float h, unsigned color);
    // Text centred on a point; wrapped at maxWidth, or with oneLine kept on one line scaled down to it.
    void Label(std::string_view text, float centerX, float centerY, float pixels, float maxWidth,
               unsigned color, bool oneLine = false);
    void Picture(std::string_view sprite, float centerX, float centerY, float w, float h);

    SDL_Renderer* renderer;
    World& world;
    SpriteCache sprites;
    TextCache texts;
};
