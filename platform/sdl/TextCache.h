#pragma once

#include "platform/sdl/TextureAtlas.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Log;
struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

// Texts in white with the game's rounded font, tinted by the caller. Whole texts rendered to a
// texture each are kept while they are drawn and let go a few seconds after; given an atlas,
// texts are laid out instead from letters placed in it once, so that a text that changes every
// frame (the countdown) uploads nothing and draws in the same batch as the sprites.
class TextCache {
public:
    enum class Align { Left, Center, Right };
    struct Rendered {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        unsigned long long lastUsed = 0;
    };
    struct Letter {
        TextureRegion region;
        int x, y; // top left, in the text's pixels
    };
    struct Laid {
        int width = 0, height = 0;
        std::vector<Letter> letters;
    };

    TextCache(SDL_Renderer* renderer, Log& log, TextureAtlas* atlas = nullptr);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The font file: Comfortaa Bold from fonts-comfortaa, else what fontconfig offers for it.
    static std::filesystem::path FindFont();

    // The text at pixelSize, broken at spaces where it is wider than maxWidth (0: only at line
    // breaks); null without a font or for an empty text.
    const Rendered* Get(std::string_view text, int pixelSize, int maxWidth, Align align);
    // The same text laid out from the atlas's letters, broken and aligned as Get's; null without
    // a font or an atlas, or for an empty text. Valid until the next call.
    const Laid* Lay(std::string_view text, int pixelSize, int maxWidth, Align align);
    // Counts frames for letting go of unused texts.
    void EndFrame();
    // Lets go of every letter, to be made again as laid (the atlas is being emptied).
    void ForgetLetters();
    int Count() const { return static_cast<int>(texts.size()); }

private:
    struct Glyph {
        TextureRegion region; // empty for a blank
        int offsetX = 0;      // of its picture from the pen
        int offsetY = 0;      // of its picture from the line's top, up to where it reaches above
        int bottom = 0;       // how far below the line's top it reaches
        int advance = 0;
    };
    struct Size {
        int height = 0, lineSkip = 0, ascent = 0;
    };
    struct Line {
        size_t begin, end; // in codes
        int width;
    };
    Rendered Render(const std::string& text, int pixelSize, int maxWidth, Align align);
    void Sweep(unsigned long long olderThan);
    void UseSize(int pixelSize);
    const Glyph& GlyphOf(std::uint32_t code, int pixelSize);
    const Size& SizeOf(int pixelSize);

    SDL_Renderer* renderer;
    Log& log;
    TTF_Font* font = nullptr;
    bool ttfStarted = false;
    int fontSize = 0;
    unsigned long long frame = 1;
    std::string key;
    std::map<std::string, Rendered, std::less<>> texts;
    TextureAtlas* atlas;
    std::map<std::uint64_t, Glyph> glyphs; // by pixel size and code point
    std::map<int, Size> sizes;
    std::vector<SDL_Texture*> ownGlyphs; // letters the atlas had no room for
    std::vector<std::uint32_t> codes;
    std::vector<const Glyph*> faces; // of codes
    std::vector<Line> lines;
    Laid laid;
};
