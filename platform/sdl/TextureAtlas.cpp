#include "platform/sdl/TextureAtlas.h"

#include "engine/diag/Log.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>

namespace {

// A page is as wide as the screen's longer side, rounded up to a power of two within these.
constexpr int smallestSide = 512;
constexpr int largestSide = 2048;
// Four pages hold every sprite and letter the game draws several times over; beyond that the
// caches fall back to textures of their own rather than hold more memory.
constexpr size_t mostPages = 4;
// The repeated edge round each picture.
constexpr int border = 1;

// A four-byte format with alpha that the renderer takes as it is, the first it lists.
Uint32 PageFormat(const SDL_RendererInfo& info) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888 ||
            info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888)
            return info.texture_formats[i];
    return SDL_PIXELFORMAT_ARGB8888;
}

// The picture with its edge pixels repeated round it, in the page's format.
SDL_Surface* Bordered(SDL_Surface* picture, Uint32 format) {
    SDL_Surface* source = SDL_ConvertSurfaceFormat(picture, format, 0);
    if (!source)
        return nullptr;
    const int w = source->w, h = source->h;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w + 2 * border, h + 2 * border, 32, format);
    if (out) {
        for (int row = -border; row < h + border; ++row) {
            const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) +
                                                               std::clamp(row, 0, h - 1) * source->pitch);
            auto* to =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + (row + border) * out->pitch);
            std::fill(to, to + border, from[0]);
            std::memcpy(to + border, from, static_cast<size_t>(w) * 4);
            std::fill(to + border + w, to + 2 * border + w, from[w - 1]);
        }
    }
    SDL_FreeSurface(source);
    return out;
}

} // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* rendererIn, Log& logIn) : renderer(rendererIn), log(logIn) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    format = PageFormat(info);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    side = smallestSide;
    while (side < std::max(w, h) && side < largestSide)
        side *= 2;
    if (info.max_texture_width > 0)
        side = std::min(side, info.max_texture_width);
    if (info.max_texture_height > 0)
        side = std::min(side, info.max_texture_height);
    PlaceWhite();
}

void TextureAtlas::PlaceWhite() {
    if (SDL_Surface* square = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_FillRect(square, nullptr, 0xffffffff);
        white = Place(square);
        SDL_FreeSurface(square);
    }
}

void TextureAtlas::Clear() {
    // The first page is kept for what comes next; its old pixels are only ever overwritten.
    for (size_t i = 1; i < pages.size(); ++i)
        SDL_DestroyTexture(pages[i].texture);
    if (pages.size() > 1)
        pages.resize(1);
    if (!pages.empty()) {
        pages[0].shelves.clear();
        pages[0].top = 0;
    }
    white = {};
    PlaceWhite();
}

TextureAtlas::~TextureAtlas() {
    for (Page& page : pages)
        SDL_DestroyTexture(page.texture);
}

bool TextureAtlas::AddPage() {
    if (pages.size() >= mostPages)
        return false;
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, side, side);
    if (!texture) {
        if (pages.empty())
            log.Warning(std::string("Renderer: cannot make an atlas texture, each picture gets its own (") +
                        SDL_GetError() + ")");
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    pages.push_back({texture, {}, 0});
    return true;
}

bool TextureAtlas::Reserve(int w, int h, Page*& page, SDL_Point& at) {
    // A picture over half a page (a background filling the screen) would leave most of its shelf
    // empty, so it keeps a texture of its own: one draw call more, under everything else.
    if (2 * w > side || 2 * h > side)
        return false;
    for (size_t i = 0;; ++i) {
        if (i == pages.size() && !AddPage())
            return false;
        Page& p = pages[i];
        // The shortest shelf it fits on, unless that wastes more than a quarter of the shelf and a
        // new shelf can still be opened.
        Shelf* best = nullptr;
        for (Shelf& shelf : p.shelves)
            if (shelf.height >= h && side - shelf.used >= w && (!best || shelf.height < best->height))
                best = &shelf;
        const bool snug = best && best->height <= h + h / 4 + 2;
        if (!snug && p.top + h <= side) {
            p.shelves.push_back({p.top, h, 0});
            p.top += h;
            best = &p.shelves.back();
        }
        if (best) {
            page = &p;
            at = {best->used, best->y};
            best->used += w;
            return true;
        }
    }
}

TextureRegion TextureAtlas::Place(SDL_Surface* surface) {
    if (!surface || surface->w < 1 || surface->h < 1)
        return {};
    Page* page = nullptr;
    SDL_Point at{0, 0};
    if (!Reserve(surface->w + 2 * border, surface->h + 2 * border, page, at))
        return {};
    SDL_Surface* bordered = Bordered(surface, format);
    SDL_Rect block{at.x, at.y, surface->w + 2 * border, surface->h + 2 * border};
    if (!bordered || SDL_UpdateTexture(page->texture, &block, bordered->pixels, bordered->pitch) != 0) {
        SDL_FreeSurface(bordered);
        return {};
    }
    SDL_FreeSurface(bordered);
    return {page->texture, {at.x + border, at.y + border, surface->w, surface->h}};
}
