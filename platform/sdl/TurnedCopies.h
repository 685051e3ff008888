#pragma once

#include <map>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;

// Sprite textures turned once to an angle and kept, for renderers that turn each copy slowly on
// the CPU. Angles are kept to a quarter of a degree; a texture seen at many angles (a spinning
// toy) stops being cached and is drawn turned each time.
class TurnedCopies {
public:
    struct Copy {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        float centerX = 0, centerY = 0; // where the source's centre lies in the copy
    };

    explicit TurnedCopies(SDL_Renderer* renderer);
    ~TurnedCopies();
    TurnedCopies(const TurnedCopies&) = delete;
    TurnedCopies& operator=(const TurnedCopies&) = delete;

    // The source turned clockwise by degrees about its centre, on a transparent square around it;
    // an empty copy when this source has too many angles already or the renderer cannot draw to
    // a texture. The source must live as long as this cache.
    Copy Get(SDL_Texture* source, float degrees);
    int Count() const { return static_cast<int>(copies.size()); }

private:
    Copy Make(SDL_Texture* source, int quarterDegrees);

    SDL_Renderer* renderer;
    std::map<std::pair<SDL_Texture*, int>, Copy> copies;
    std::map<SDL_Texture*, int> anglesPerSource;
};
