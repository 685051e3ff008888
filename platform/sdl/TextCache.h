#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

class Log;
struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

// Texts rendered in white with the game's rounded font, kept while they are drawn; tinted by
// the caller. A text not drawn for a few seconds is let go.
class TextCache {
public:
    enum class Align { Left, Center, Right };
    struct Rendered {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        unsigned long long lastUsed = 0;
    };

    TextCache(SDL_Renderer* renderer, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The font file: Comfortaa Bold from fonts-comfortaa, else what fontconfig offers for it.
    static std::filesystem::path FindFont();

    // The text at pixelSize, broken at spaces where it is wider than maxWidth (0: only at line
    // breaks); null without a font or for an empty text.
    const Rendered* Get(std::string_view text, int pixelSize, int maxWidth, Align align);
    // Counts frames for letting go of unused texts.
    void EndFrame();
    int Count() const { return static_cast<int>(texts.size()); }

private:
    Rendered Render(const std::string& text, int pixelSize, int maxWidth, Align align);
    void Sweep(unsigned long long olderThan);

    SDL_Renderer* renderer;
    Log& log;
    TTF_Font* font = nullptr;
    bool ttfStarted = false;
    unsigned long long frame = 1;
    std::string key;
    std::map<std::string, Rendered, std::less<>> texts;
};
