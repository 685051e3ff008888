#pragma once

#include <SDL2/SDL_rect.h>
#include <vector>

class Log;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

// A part of a texture: what a sprite or a letter is drawn from.
struct TextureRegion {
    SDL_Texture* texture = nullptr;
    SDL_Rect rect{0, 0, 0, 0};
    explicit operator bool() const { return texture != nullptr; }
};

// Pictures packed into a few large textures, so that what a frame draws comes from one texture
// and the renderer merges it into a few draw calls, and a picture is uploaded once, when placed.
// Each picture's edge pixels are repeated round it, so linear filtering at its edge reads its own
// pixels, as at the edge of a texture of its own. Nothing is taken out again: the caches keep
// what they place, and a picture over half a page, or one that no longer fits, is theirs to draw
// from a texture of its own.
class TextureAtlas {
public:
    TextureAtlas(SDL_Renderer* renderer, Log& log);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // The surface's pixels placed and uploaded; an empty region when they do not fit.
    TextureRegion Place(SDL_Surface* surface);
    // A white square inside the first page, for plain rectangles drawn in the same batch; empty
    // when no page can be made.
    TextureRegion White() const { return white; }
    int PageCount() const { return static_cast<int>(pages.size()); }
    // Empties the atlas down to its first page, white square only; every region handed out
    // before is void.
    void Clear();

private:
    struct Shelf {
        int y, height, used;
    };
    struct Page {
        SDL_Texture* texture;
        std::vector<Shelf> shelves;
        int top; // the first row below the shelves
    };
    bool AddPage();
    void PlaceWhite();
    // Where a w x h block fits on a page, or false.
    bool Reserve(int w, int h, Page*& page, SDL_Point& at);

    SDL_Renderer* renderer;
    Log& log;
    unsigned format;
    int side;
    std::vector<Page> pages;
    TextureRegion white;
};
