/*
 * Turns a source texture once per quarter-degree angle into a render-target texture and serves
 * later requests from a map. Get rounds the angle, looks it up, and calls Make only on a miss
 * within the source's limit. The copies belong to this cache, whose destructor frees them, so it
 * must go before the renderer does.
 */
#include "platform/sdl/TurnedCopies.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <numbers>

namespace {
constexpr int maxAnglesPerSource = 48;
} // namespace

TurnedCopies::TurnedCopies(SDL_Renderer* rendererIn) : renderer(rendererIn) {}

TurnedCopies::~TurnedCopies() {
    for (auto& [key, copy] : copies)
        if (copy.texture)
            SDL_DestroyTexture(copy.texture);
}

TurnedCopies::Copy TurnedCopies::Get(SDL_Texture* source, float degrees) {
    // 10.1 degrees gives 40.4, so key 40, and is drawn at 10 degrees. Full turns are not folded: 0
    // and 360 get keys 0 and 1440.
    int quarters = static_cast<int>(std::lround(degrees * 4));
    auto key = std::make_pair(source, quarters);
    if (auto found = copies.find(key); found != copies.end())
        return found->second;
    int& angles = anglesPerSource[source];
    // Checked after the lookup, so angles already kept are still served at the limit.
    if (angles >= maxAnglesPerSource)
        return {};
    ++angles;
    Copy copy = Make(source, quarters);
    // An empty copy is stored too, so a failed angle is not tried again.
    copies.emplace(key, copy);
    return copy;
}

TurnedCopies::Copy TurnedCopies::Make(SDL_Texture* source, int quarterDegrees) {
    int w = 0, h = 0;
    Uint32 format = 0;
    SDL_QueryTexture(source, &format, nullptr, &w, &h);
    double degrees = quarterDegrees / 4.0;
    double radians = degrees * std::numbers::pi / 180;
    double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    // The turned picture's bounding box plus two spare pixels: 100 by 50 at 30 degrees needs 111.6
    // by 93.3, so 114 by 96.
    int bw = static_cast<int>(std::ceil(w * c + h * s)) + 2;
    int bh = static_cast<int>(std::ceil(w * s + h * c)) + 2;
    SDL_Texture* target = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, bw, bh);
    if (!target)
        return {};
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    Uint8 r, g, b, a;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_BlendMode drawBlend;
    SDL_GetRenderDrawBlendMode(renderer, &drawBlend);
    SDL_BlendMode sourceBlend;
    SDL_GetTextureBlendMode(source, &sourceBlend);

    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    // The source's own pixels, alpha included, not blended onto the clear square.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_Rect dst{(bw - w) / 2, (bh - h) / 2, w, h};
    SDL_RenderCopyEx(renderer, source, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);

    SDL_SetTextureBlendMode(source, sourceBlend);
    SDL_SetRenderTarget(renderer, previous);
    SDL_SetRenderDrawBlendMode(renderer, drawBlend);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    // The centre comes from dst, not from half the box, because the integer division above may
    // drop half a pixel.
    return {target, bw, bh, static_cast<float>(dst.x) + static_cast<float>(w) / 2,
            static_cast<float>(dst.y) + static_cast<float>(h) / 2};
}
