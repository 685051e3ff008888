// Rasterises an SVG picture to a PNG of a given size, for the promotion art tool.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: promo-rasterize IN.svg OUT.png WIDTH HEIGHT\n");
        return 2;
    }
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    // atoi gives 0 for text that does not start with a number, so "abc" is refused here together
    // with zero and negative sizes. A side of exactly 4096 still passes.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        std::fprintf(stderr, "promo-rasterize: bad size\n");
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* surface = in ? IMG_LoadSizedSVG_RW(in, width, height) : nullptr;
    // IMG_LoadSizedSVG_RW leaves the stream open, whether or not it could read the picture, so it
    // is closed here on both paths.
    if (in)
        SDL_RWclose(in);
    if (!surface) {
        std::fprintf(stderr, "promo-rasterize: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    // Exit status 1 means a picture could not be read or written; 2 is kept for bad arguments.
    const int status = IMG_SavePNG(surface, argv[2]) == 0 ? 0 : 1;
    if (status != 0)
        std::fprintf(stderr, "promo-rasterize: cannot write %s: %s\n", argv[2], IMG_GetError());
    SDL_FreeSurface(surface);
    return status;
}
