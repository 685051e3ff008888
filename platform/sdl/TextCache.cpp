/*
 * Draws texts in two ways from one font. Get renders a whole text to its own texture and keeps it
 * under a key of text, size, width and alignment; EndFrame ages these entries and Sweep destroys
 * them. Lay instead decodes the text, fetches each letter through GlyphOf, breaks lines and
 * computes positions, reusing member buffers. The font's current size is shared state, so UseSize
 * must come before anything is measured or rendered. When the atlas is emptied, ForgetLetters has
 * to be called too, or kept letters would point at stale places.
 */
#include "platform/sdl/TextCache.h"

#include "engine/diag/Log.h"
#include "platform/sdl/Utf8.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* comfortaaBold = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
// At 60 frames a second this is three seconds.
constexpr unsigned long long keepFrames = 180;
// A soft limit: reaching it makes Get sweep out texts not used in the current frame, but if all
// were used, the map still grows.
constexpr size_t mostTexts = 512;
} // namespace

// The error_code overloads keep a missing or unreadable path from throwing. fc-match prints its
// nearest match even when the family isn't installed, so the result may be another font. The
// format adds no newline, so the output is used as a path unchanged.
std::filesystem::path TextCache::FindFont() {
    std::error_code ec;
    if (std::filesystem::is_regular_file(comfortaaBold, ec))
        return comfortaaBold;
    std::string found;
    if (std::FILE* pipe = popen("fc-match -f '%{file}' Comfortaa:bold 2>/dev/null", "r")) {
        char buffer[512];
        size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
        found.assign(buffer, n);
        pclose(pipe);
    }
    if (!found.empty() && std::filesystem::is_regular_file(found, ec))
        return found;
    return {};
}

// Any failure leaves font null, which makes Get and Lay return null instead of failing. fontSize
// stays 0 although the font opens at 32, so the first UseSize always sets the size.
TextCache::TextCache(SDL_Renderer* rendererIn, Log& logIn, TextureAtlas* atlasIn)
    : renderer(rendererIn), log(logIn), atlas(atlasIn) {
    codes.reserve(64);
    faces.reserve(64);
    lines.reserve(8);
    laid.letters.reserve(64);
    if (TTF_Init() != 0) {
        log.Warning(std::string("Renderer: no font engine, texts are not drawn (") + TTF_GetError() + ")");
        return;
    }
    ttfStarted = true;
    std::filesystem::path file = FindFont();
    if (file.empty()) {
        log.Warning("Renderer: no font found (install fonts-comfortaa), texts are not drawn");
        return;
    }
    font = TTF_OpenFont(file.c_str(), 32);
    if (!font)
        log.Warning("Renderer: cannot open font " + file.string() + ": " + TTF_GetError());
    else
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
}

// No entry's lastUsed reaches the highest value, so this sweep empties the map. The font must be
// closed before TTF_Quit, which runs only if TTF_Init succeeded.
TextCache::~TextCache() {
    Sweep(~0ULL);
    ForgetLetters();
    if (font)
        TTF_CloseFont(font);
    if (ttfStarted)
        TTF_Quit();
}

const TextCache::Rendered* TextCache::Get(std::string_view text, int pixelSize, int maxWidth, Align align) {
    if (!font || text.empty())
        return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    maxWidth = std::max(0, maxWidth);
    key.assign(text);
    // A control character ends the text so that digits in it don't run into the numbers: "Go" at
    // size 32, unwrapped and centred, gives "Go", the separator, then "32,0,1".
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += ',';
    key += std::to_string(maxWidth);
    key += ',';
    key += static_cast<char>('0' + static_cast<int>(align));
    auto it = texts.find(key);
    if (it == texts.end()) {
        // Entries used in this frame survive, so pointers returned earlier in the same frame stay
        // valid.
        if (texts.size() >= mostTexts)
            Sweep(frame);
        it = texts.emplace(key, Render(std::string(text), pixelSize, maxWidth, align)).first;
    }
    it->second.lastUsed = frame;
    // A text that failed to render is kept with a null texture, so it isn't rendered and logged
    // again on each call while it is still being asked for.
    return it->second.texture ? &it->second : nullptr;
}

TextCache::Rendered TextCache::Render(const std::string& text, int pixelSize, int maxWidth, Align align) {
    Rendered out;
    UseSize(pixelSize);
    TTF_SetFontWrappedAlign(font, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    int lineWidth = 0;
    bool multiLine = text.find('\n') != std::string::npos;
    if (!multiLine && TTF_SizeUTF8(font, text.c_str(), &lineWidth, nullptr) != 0)
        lineWidth = 0;
    // Without a space there is nowhere to break, so a single long word is drawn whole even where
    // it exceeds maxWidth.
    bool wrap = maxWidth > 0 && lineWidth > maxWidth && text.find(' ') != std::string::npos;
    SDL_Surface* surface =
        multiLine || wrap ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrap ? maxWidth : 0)
                          : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!surface) {
        log.Warning("Renderer: cannot render the text \"" + text + "\": " + TTF_GetError());
        return out;
    }
    out.texture = SDL_CreateTextureFromSurface(renderer, surface);
    out.width = surface->w;
    out.height = surface->h;
    SDL_FreeSurface(surface);
    if (out.texture) {
        SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
    }
    return out;
}

// Sweeps on every 60th frame only, so an unused text goes 181 to 240 frames after its last use:
// one last used in frame 59 goes at 240, one from frame 60 at 300. The second test keeps the
// unsigned subtraction from wrapping.
void TextCache::EndFrame() {
    ++frame;
    if (frame % 60 == 0 && frame > keepFrames)
        Sweep(frame - keepFrames);
}

void TextCache::Sweep(unsigned long long olderThan) {
    for (auto it = texts.begin(); it != texts.end();) {
        if (it->second.lastUsed < olderThan) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = texts.erase(it);
        } else {
            ++it;
        }
    }
}

// Destroys only the letters with their own textures; the others lie on atlas pages. The sizes map
// stays, as font metrics don't depend on the atlas. A layout returned by Lay before this must not
// be drawn any more.
void TextCache::ForgetLetters() {
    for (SDL_Texture* texture : ownGlyphs)
        SDL_DestroyTexture(texture);
    ownGlyphs.clear();
    glyphs.clear();
}

void TextCache::UseSize(int pixelSize) {
    // A new size empties the font's own glyph cache, so it is set only when it changes.
    if (pixelSize != fontSize && TTF_SetFontSize(font, pixelSize) == 0)
        fontSize = pixelSize;
}

const TextCache::Size& TextCache::SizeOf(int pixelSize) {
    auto it = sizes.find(pixelSize);
    if (it == sizes.end()) {
        UseSize(pixelSize);
        it =
            sizes.emplace(pixelSize, Size{TTF_FontHeight(font), TTF_FontLineSkip(font), TTF_FontAscent(font)})
                .first;
    }
    return it->second;
}

const TextCache::Glyph& TextCache::GlyphOf(std::uint32_t code, int pixelSize) {
    // Size in the upper half, code point in the lower: 'A' at size 32 is 0x2000000041. The
    // requested code is used even when a substitute is shown, so a missing letter is resolved once
    // per size.
    const std::uint64_t key = static_cast<std::uint64_t>(pixelSize) << 32 | code;
    if (auto found = glyphs.find(key); found != glyphs.end())
        return found->second;
    const Size& size = SizeOf(pixelSize);
    // Needed even after SizeOf, which leaves the font's size alone when the metrics are already
    // kept.
    UseSize(pixelSize);
    Glyph glyph;
    std::uint32_t shown = code;
    if (!TTF_GlyphIsProvided32(font, shown))
        shown = TTF_GlyphIsProvided32(font, utf8Replacement) ? utf8Replacement : '?';
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (TTF_GlyphMetrics32(font, shown, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0)
        glyph.advance = 0;
    // As a text of this one letter renders it: from the pen, or from where the letter starts
    // when it reaches back over the pen.
    glyph.offsetX = std::min(0, minX);
    // With ascent 30 and maxY 33 the letter rises 3 pixels above the line, giving -3; with height
    // 40 and minY -12 it reaches down to 42 instead of 40.
    glyph.offsetY = std::min(0, size.ascent - maxY);
    glyph.bottom = std::max(size.height, size.ascent - minY);
    const SDL_Color white{255, 255, 255, 255};
    // Blanks such as a space have no ink, so they get no picture but still move the pen by their
    // advance.
    if (maxX > minX && maxY > minY)
        if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, shown, white)) {
            glyph.region = atlas->Place(surface);
            // Used when the atlas can't take the letter. The atlas copies the pixels and leaves
            // the surface to its caller, so it is freed below in both cases.
            if (!glyph.region)
                if (SDL_Texture* own = SDL_CreateTextureFromSurface(renderer, surface)) {
                    SDL_SetTextureBlendMode(own, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(own, SDL_ScaleModeLinear);
                    ownGlyphs.push_back(own);
                    glyph.region = {own, {0, 0, surface->w, surface->h}};
                }
            SDL_FreeSurface(surface);
        }
    return glyphs.emplace(key, glyph).first->second;
}

const TextCache::Laid* TextCache::Lay(std::string_view text, int pixelSize, int maxWidth, Align align) {
    if (!font || !atlas || text.empty())
        return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    DecodeUtf8(text, codes);
    faces.clear();
    // Pointers into the glyph map stay valid while later letters are inserted. A line break gets
    // null, and the line ranges built below leave breaks out, so null is never dereferenced.
    for (std::uint32_t code : codes)
        faces.push_back(code == '\n' ? nullptr : &GlyphOf(code, pixelSize));
    // Lines end at line breaks, and where a line grows wider than maxWidth, at its last space.
    lines.clear();
    size_t begin = 0, space = 0;
    int width = 0, widthAtSpace = 0;
    bool hasSpace = false;
    // Runs one past the end so that the last line is closed like the others. With advances of 10
    // and maxWidth 45, "ab cd" overflows at d: "ab" becomes a line of width 20, and c and d start
    // the next.
    for (size_t i = 0; i <= codes.size(); ++i) {
        if (i == codes.size() || codes[i] == '\n') {
            lines.push_back({begin, i, width});
            begin = i + 1;
            width = 0;
            hasSpace = false;
            continue;
        }
        if (codes[i] == ' ') {
            space = i;
            widthAtSpace = width;
            hasSpace = true;
        } else if (maxWidth > 0 && hasSpace && width + faces[i]->advance > maxWidth) {
            lines.push_back({begin, space, widthAtSpace});
            begin = space + 1;
            width = 0;
            // The letters since the last space move to the new line, so their width is summed
            // afresh. They contain no space, hence hasSpace is cleared.
            for (size_t k = begin; k < i; ++k)
                width += faces[k]->advance;
            hasSpace = false;
        }
        width += faces[i]->advance;
    }
    // As a whole text renders: as tall as the font, or taller where a letter reaches further.
    const Size& size = SizeOf(pixelSize);
    int top = 0, bottom = size.height;
    for (const Glyph* g : faces)
        if (g && g->region) {
            top = std::min(top, g->offsetY);
            bottom = std::max(bottom, g->bottom);
        }
    laid.width = 0;
    for (const Line& l : lines)
        laid.width = std::max(laid.width, l.width);
    // Two lines with skip 40, height 38 and a letter reaching 3 above give 40 + 38 + 3 = 81.
    // Subtracting top from each letter's y below shifts everything down, so the highest letter
    // isn't cut off.
    laid.height = static_cast<int>(lines.size() - 1) * size.lineSkip + bottom - top;
    laid.letters.clear();
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& l = lines[n];
        // Lines are aligned within the widest line, not within maxWidth; placing the block itself
        // is left to the caller.
        int pen = align == Align::Left    ? 0
                  : align == Align::Right ? laid.width - l.width
                                          : (laid.width - l.width) / 2;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Glyph& g = *faces[i];
            if (g.region)
                laid.letters.push_back(
                    {g.region, pen + g.offsetX, static_cast<int>(n) * size.lineSkip - top + g.offsetY});
            pen += g.advance;
        }
    }
    // A text of line breaks alone has no width and returns null, though laid has been overwritten
    // by then.
    return laid.width > 0 ? &laid : nullptr;
}
