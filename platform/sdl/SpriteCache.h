#pragma once

#include "engine/assets/Assets.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

class Log;
struct SDL_Renderer;
struct SDL_Surface;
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
    // Texture for the sprite rasterised at exactly width x height, for renderers that scale
    // slowly; null when it cannot be loaded, when the sprite is a bitmap or when it has been asked
    // for at too many sizes already (an animated size), which then draw from Get.
    SDL_Texture* GetExact(const Sprite& sprite, int width, int height);
    // Textures held, all sizes counted.
    int TextureCount() const;

private:
    struct Record {
        bool vector = false;
        bool failed = false;
        std::map<int, SDL_Texture*> bySize; // step of the square root of two; 0 for bitmaps
        std::map<std::pair<int, int>, SDL_Texture*> exact;
    };
    Record& RecordOf(const Sprite& sprite);
    SDL_Texture* Load(const Sprite& sprite, Record& record, int step);
    SDL_Surface* Rasterise(const Sprite& sprite, bool vector, int width, int height);
    SDL_Texture* MakeTexture(const Sprite& sprite, Record& record, SDL_Surface* surface);

    SDL_Renderer* renderer;
    Assets& assets;
    Log& log;
    std::map<std::string, Record, std::less<>> records;
};
