// The anchor for the game window's memory: an SDL window and renderer made as the game makes
// them, presenting frames at the game's frame cap and nothing else. With "picture" each frame also
// draws one blended picture scaled with filtering, the least a game draws: the renderer's
// rasteriser then builds its shaders as it does for any drawing, which a cleared frame never asks for.
#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[4], "clear") != 0 && std::strcmp(argv[4], "picture") != 0)) {
        std::fprintf(stderr, "usage: bare-window WIDTH HEIGHT FRAMES clear|picture\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int frames = std::atoi(argv[3]);
    const bool picture = std::strcmp(argv[4], "picture") == 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = nullptr;
    if (picture) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            auto* pixels = static_cast<Uint32*>(surface->pixels);
            for (int i = 0; i < 128 * 128; ++i)
                pixels[i] = 0x80000000u | static_cast<Uint32>(i * 977);
            texture = SDL_CreateTextureFromSurface(renderer, surface);
            SDL_FreeSurface(surface);
        }
        if (!texture) {
            std::fprintf(stderr, "bare-window: %s\n", SDL_GetError());
            return 1;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    const Uint32 shortestFrameMs = 1000 / 60;
    for (int i = 0; i < frames; ++i) {
        const Uint32 start = SDL_GetTicks();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 90, 170, 230, 255);
        SDL_RenderClear(renderer);
        if (texture) {
            SDL_Rect where{i % (width / 2), height / 4, width / 2, width / 2};
            SDL_RenderCopy(renderer, texture, nullptr, &where);
        }
        SDL_RenderPresent(renderer);
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < shortestFrameMs)
            SDL_Delay(shortestFrameMs - spent);
    }
    if (texture)
        SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
