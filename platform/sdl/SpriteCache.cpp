/*
 * Turns sprites into textures and keeps them in one record per sprite name, so a picture is read
 * and rasterised only when no kept texture serves the size asked for. Get picks the source for a
 * drawn size: a single own-size texture for bitmaps and flat colours, one made to measure for
 * large drawings, else a step texture. GetExact keeps its own small set beside these. Both go
 * through Rasterise, which yields a surface, and MakeTexture, which consumes it. A failure there
 * marks the whole record, so later calls return empty without trying or logging again until Clear
 * drops it.
 */
#include "platform/sdl/SpriteCache.h"

#include "engine/diag/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Sizes below half the sprite's own are drawn from the half-size texture.
constexpr int smallestStep = -2;
// Longest side in pixels that is rasterised for a size: GetExact refuses anything larger, while
// Get lowers its scale to stay within it and leaves the rest to stretching.
constexpr int largestSide = 4096;
// Sizes of one sprite rasterised exactly; more than this is an animated size.
constexpr size_t maxExactSizes = 6;
// A picture drawn this large (a background) is rasterised at the size it is drawn at: a step up
// can hold twice its pixels, megabytes for one background.
constexpr float largePixels = 512.0f * 512.0f;
// Sprites this small are looked at once for being one flat colour.
constexpr int mostFlatPixels = 64 * 64;

// An empty path has no extension, so a sprite without a file counts as a bitmap. The lambda takes
// unsigned char because tolower is undefined for negative char values.
bool IsSvg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".svg";
}

// Every pixel the same: stretched from its own size, such a picture looks as it does rasterised at
// any other.
bool OneColour(const SDL_Surface* surface) {
    // Pixels are compared as whole 32-bit values, alpha included, so other depths are reported as
    // not flat, which costs only the shortcut.
    if (surface->format->BytesPerPixel != 4)
        return false;
    const Uint32 first = *static_cast<const Uint32*>(surface->pixels);
    for (int row = 0; row < surface->h; ++row) {
        // Rows are found through pitch, as a surface may pad them beyond w * 4 bytes.
        const auto* pixel = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                            row * surface->pitch);
        if (!std::all_of(pixel, pixel + surface->w, [first](Uint32 p) { return p == first; }))
            return false;
    }
    return true;
}

} // namespace

SpriteCache::SpriteCache(SDL_Renderer* rendererIn, Assets& assetsIn, Log& logIn, TextureAtlas* atlasIn)
    : renderer(rendererIn), assets(assetsIn), log(logIn), atlas(atlasIn) {}

// Destroying textures needs their renderer, so the cache has to go before the renderer does.
SpriteCache::~SpriteCache() {
    Clear();
}

// Only textures in owned are destroyed here; regions placed in the atlas lie on pages that belong
// to it. Every region or texture handed out earlier is invalid afterwards, and the failed marks go
// too, so broken sprites are tried once more.
void SpriteCache::Clear() {
    for (SDL_Texture* texture : owned)
        SDL_DestroyTexture(texture);
    owned.clear();
    records.clear();
}

int SpriteCache::TextureCount() const {
    int n = 0;
    for (auto& [name, record] : records)
        n += static_cast<int>(record.bySize.size() + record.exact.size() + (record.large ? 1 : 0));
    return n;
}

// Finds or creates the record, settling once whether the sprite is an SVG. The reference stays
// good while other sprites are added, since map nodes don't move, but not past Clear.
SpriteCache::Record& SpriteCache::RecordOf(const Sprite& sprite) {
    auto it = records.find(sprite.name);
    if (it == records.end()) {
        Record record;
        record.vector = IsSvg(assets.SpriteFile(sprite.name));
        it = records.emplace(sprite.name, std::move(record)).first;
    }
    return it->second;
}

SDL_Texture* SpriteCache::GetExact(const Sprite& sprite, int width, int height) {
    Record& record = RecordOf(sprite);
    if (record.failed || !record.vector || width < 1 || height < 1 || width > largestSide ||
        height > largestSide)
        return nullptr;
    auto key = std::make_pair(width, height);
    // Looked up before the limit is checked, so sizes already made are still served once the set
    // is full.
    if (auto found = record.exact.find(key); found != record.exact.end())
        return found->second;
    if (record.exact.size() >= maxExactSizes)
        return nullptr;
    // SVGs rasterise keeping their aspect: cover the size, then fit the other side to it.
    bool wider = static_cast<float>(width) * static_cast<float>(sprite.height) >
                 static_cast<float>(height) * static_cast<float>(sprite.width);
    // A side of 0 lets the SVG's aspect decide it. A 100x50 sprite wanted at 100x100 compares 5000
    // with 10000, so the height is given, the picture comes out 200x100, and it is then squeezed
    // to 100x100.
    SDL_Surface* surface = Rasterise(sprite, true, wider ? width : 0, wider ? 0 : height);
    if (surface && (surface->w != width || surface->h != height)) {
        SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        // The stretch needs both surfaces in the same 32-bit format, hence the conversion first.
        // If any part fails, surface ends up null and MakeTexture marks the sprite as failed.
        SDL_Surface* source = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!fitted || !source || SDL_SoftStretchLinear(source, nullptr, fitted, nullptr) != 0) {
            SDL_FreeSurface(fitted);
            fitted = nullptr;
        }
        SDL_FreeSurface(source);
        SDL_FreeSurface(surface);
        surface = fitted;
    }
    // Kept out of the atlas because the caller gets a bare texture, with no region to say which
    // part of a page is meant.
    SDL_Texture* texture = MakeTexture(sprite, record, surface, false).texture;
    if (texture)
        record.exact.emplace(key, texture);
    return texture;
}

TextureRegion SpriteCache::Get(const Sprite& sprite, float pixelWidth, float pixelHeight) {
    Record& record = RecordOf(sprite);
    if (record.failed)
        return {};
    // The order matters: FlatColour runs only for vector sprites with a positive size. It can also
    // mark the record as failed, which is why failed is tested again below.
    const bool oneSize =
        !record.vector || sprite.width <= 0 || sprite.height <= 0 || FlatColour(sprite, record);
    if (record.failed)
        return {};
    if (oneSize) {
        auto found = record.bySize.find(0);
        return found != record.bySize.end() ? found->second : Load(sprite, record, 0);
    }
    // The larger ratio wins, so the texture is sharp enough on both axes: a 100x100 sprite drawn
    // 150x80 gets scale 1.5.
    float scale = std::max(pixelWidth / static_cast<float>(sprite.width),
                           pixelHeight / static_cast<float>(sprite.height));
    float largest =
        static_cast<float>(largestSide) / static_cast<float>(std::max(sprite.width, sprite.height));
    scale = std::min(scale, largest);
    // For example, a 640x360 sprite at scale 2 covers 921600 pixels, over the limit of 262144. An
    // empty region without a failure means the one large texture doesn't fit this size, and the
    // steps below take over.
    if (static_cast<float>(sprite.width) * static_cast<float>(sprite.height) * scale * scale >= largePixels)
        if (TextureRegion region = Large(sprite, record, scale); region || record.failed)
            return region;
    // Rounds up, so the texture is at least about as large as drawn: scale 1.5 gives 1.17, so step
    // 2, a texture at twice the sprite's size. The small subtraction keeps rounding noise at an
    // exact step from pushing it to the next one.
    int step = scale > 0 ? static_cast<int>(std::ceil(2 * std::log2(scale) - 1e-3f)) : smallestStep;
    // The upper bound rounds down to keep within largestSide: a 1000-pixel sprite may grow 4.096
    // times, which is step 4, or 4000 pixels.
    step = std::clamp(step, smallestStep, static_cast<int>(std::floor(2 * std::log2(largest))));
    // A texture up to twice the size needed is sharp enough; it saves rasterising every step of
    // an animated scale.
    auto found = record.bySize.lower_bound(step);
    if (found != record.bySize.end() && found->first <= step + 2)
        return found->second;
    return Load(sprite, record, step);
}

TextureRegion SpriteCache::Large(const Sprite& sprite, Record& record, float scale) {
    const SDL_Point size{
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(sprite.width) * scale - 1e-3f))),
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(sprite.height) * scale - 1e-3f)))};
    if (record.large) {
        // It serves sizes up to a tenth smaller on each side; another size (an animation, a
        // resized window) comes from the steps, so a sprite holds at most one such texture.
        const SDL_Point made = record.largeFor;
        // A texture made for 1000x600 serves widths from 910 to 1000 and heights from 546 to 600;
        // at 909 the allowance reaches only 999.
        const bool serves = made.x >= size.x && made.y >= size.y && made.x <= size.x + size.x / 10 &&
                            made.y <= size.y + size.y / 10;
        return serves ? record.large : TextureRegion{};
    }
    TextureRegion region = MakeTexture(sprite, record, Rasterise(sprite, true, size.x, size.y), true);
    if (region) {
        record.large = region;
        record.largeFor = size;
    }
    return region;
}

// The check is done once per record, whatever its outcome. For a flat sprite the surface is
// already at the sprite's own size, so it becomes the step 0 entry that Get looks for; any other
// surface is thrown away.
bool SpriteCache::FlatColour(const Sprite& sprite, Record& record) {
    if (record.flatChecked)
        return record.flat;
    record.flatChecked = true;
    if (sprite.width * sprite.height > mostFlatPixels)
        return false;
    // A plain square drawn over the whole screen (a dimming layer) would otherwise be rasterised at
    // the screen's size: megabytes for one colour.
    SDL_Surface* surface = Rasterise(sprite, true, sprite.width, sprite.height);
    if (!surface) {
        record.failed = true;
        return false;
    }
    if (!OneColour(surface)) {
        SDL_FreeSurface(surface);
        return false;
    }
    record.flat = true;
    if (TextureRegion region = MakeTexture(sprite, record, surface, true))
        record.bySize[0] = region;
    return true;
}

// Returns a surface the caller must free, or null. Width and height matter only for SVGs; file
// bitmaps and in-memory pictures come at their own size.
SDL_Surface* SpriteCache::Rasterise(const Sprite& sprite, bool vector, int width, int height) {
    std::filesystem::path file = assets.SpriteFile(sprite.name);
    SDL_Surface* surface = nullptr;
    const Picture* picture = file.empty() ? assets.FindPicture(sprite.name) : nullptr;
    if (picture) {
        // RGBA32 means the bytes run red, green, blue, alpha on any machine, matching the copied
        // data. The copy goes row by row because the surface's pitch may exceed width * 4; rgba
        // must hold width * height * 4 bytes.
        surface =
            SDL_CreateRGBSurfaceWithFormat(0, picture->width, picture->height, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            for (int row = 0; row < picture->height; ++row)
                std::memcpy(static_cast<unsigned char*>(surface->pixels) + row * surface->pitch,
                            picture->rgba.data() + static_cast<std::size_t>(row) * picture->width * 4,
                            static_cast<std::size_t>(picture->width) * 4);
        }
        return surface;
    } else if (file.empty()) {
        log.Warning("Renderer: no image file for sprite " + sprite.name);
        return nullptr;
    }
    if (vector) {
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, width, height);
            // The SVG loader leaves the stream open, so it is closed here whether or not loading
            // worked.
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(file.c_str());
    }
    if (!surface)
        log.Warning("Renderer: cannot load sprite " + sprite.name + " from " + file.string() + ": " +
                    IMG_GetError());
    return surface;
}

// Frees the surface on every path, so callers must not touch it afterwards. A null surface is
// accepted and counts as a failure, which lets callers pass Rasterise's result straight in.
TextureRegion SpriteCache::MakeTexture(const Sprite& sprite, Record& record, SDL_Surface* surface,
                                       bool intoAtlas) {
    // An empty region from the atlas is no error: the picture was too big or found no room, and
    // gets a texture of its own below.
    if (TextureRegion placed = surface && intoAtlas && atlas ? atlas->Place(surface) : TextureRegion{}) {
        SDL_FreeSurface(surface);
        return placed;
    }
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    if (surface && !texture)
        log.Warning("Renderer: cannot make a texture for sprite " + sprite.name + ": " + SDL_GetError());
    TextureRegion out{texture, {0, 0, surface ? surface->w : 0, surface ? surface->h : 0}};
    if (surface)
        SDL_FreeSurface(surface);
    if (!texture) {
        record.failed = true;
        return {};
    }
    owned.push_back(texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return out;
}

// Step n stands for a scale of 2^(n/2): a 100x60 sprite at step 1 is rasterised at 141x85, at step
// -2 at 50x30. Bitmaps pass 0x0, which Rasterise ignores.
TextureRegion SpriteCache::Load(const Sprite& sprite, Record& record, int step) {
    int w = 0, h = 0;
    if (record.vector) {
        float scale = std::exp2(static_cast<float>(step) / 2);
        w = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.width) * scale)));
        h = std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.height) * scale)));
    }
    TextureRegion region = MakeTexture(sprite, record, Rasterise(sprite, record.vector, w, h), true);
    if (region)
        record.bySize[step] = region;
    return region;
}
