#pragma once

#include "platform/Assets.h"

#include <map>
#include <string>
#include <string_view>

class Log;
struct SDL_Renderer;
struct SDL_Texture;

// Sprite textures by name. SVG sprites are rasterised near the size they are drawn at, in
// steps of a factor of the square root of two, so they stay crisp at any window size.
class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, Assets& assets, Log& log);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Texture for the sprite drawn pixelWidth x pixelHeight; null when it cannot be loaded
    // (logged once per sprite).
    SDL_Texture* Get(const Sprite& sprite, float pixelWidth, float pixelHeight);
    // Textures held, all sizes counted.
    int TextureCount() const;

private:
    struct Record {
        bool vector = false;
        bool failed = false;
        std::map<int, SDL_Texture*> bySize; // step of the square root of two; 0 for bitmaps
    };
    SDL_Texture* Load(const Sprite& sprite, Record& record, int step);

    SDL_Renderer* renderer;
    Assets& assets;
    Log& log;
    std::map<std::string, Record, std::less<>> records;
};
