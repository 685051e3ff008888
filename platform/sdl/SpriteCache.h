#pragma once

#include "engine/assets/Assets.h"
#include "platform/sdl/TextureAtlas.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Log;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

// Sprite textures by name. SVG sprites are rasterised near the size they are drawn at, in
// steps of a factor of the square root of two, so they stay crisp at any window size. Given an
// atlas, they are placed in it, so that sprites drawn one after another batch together.
class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, Assets& assets, Log& log, TextureAtlas* atlas = nullptr);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Where the sprite drawn pixelWidth x pixelHeight is drawn from; empty when it cannot be
    // loaded (logged once per sprite).
    TextureRegion Get(const Sprite& sprite, float pixelWidth, float pixelHeight);
    // Texture for the sprite rasterised at exactly width x height, for renderers that scale
    // slowly; null when it cannot be loaded, when the sprite is a bitmap or when it has been asked
    // for at too many sizes already (an animated size), which then draw from Get.
    SDL_Texture* GetExact(const Sprite& sprite, int width, int height);
    // Textures held, all sizes counted.
    int TextureCount() const;
    // Lets go of every texture, to be made again as asked for (the atlas is being emptied).
    void Clear();

private:
    struct Record {
        bool vector = false;
        bool failed = false;
        bool flatChecked = false;
        bool flat = false;                   // one colour: drawn at every size from its own-size texture
        std::map<int, TextureRegion> bySize; // step of the square root of two; 0 for bitmaps
        std::map<std::pair<int, int>, SDL_Texture*> exact;
        TextureRegion large; // rasterised at the size it was first drawn large at
        SDL_Point largeFor{0, 0};
    };
    Record& RecordOf(const Sprite& sprite);
    // The sprite rasterised for a large drawn size; empty for a size its one such texture does not
    // serve.
    TextureRegion Large(const Sprite& sprite, Record& record, float scale);
    // Whether a small vector sprite is one flat colour; a flat one's texture is made on the way.
    bool FlatColour(const Sprite& sprite, Record& record);
    TextureRegion Load(const Sprite& sprite, Record& record, int step);
    SDL_Surface* Rasterise(const Sprite& sprite, bool vector, int width, int height);
    // Takes the surface: into the atlas when allowed and there is room, else a texture of its own.
    TextureRegion MakeTexture(const Sprite& sprite, Record& record, SDL_Surface* surface, bool intoAtlas);

    SDL_Renderer* renderer;
    Assets& assets;
    Log& log;
    TextureAtlas* atlas;
    std::map<std::string, Record, std::less<>> records;
    std::vector<SDL_Texture*> owned; // the textures not in the atlas
};
