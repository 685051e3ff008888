#include "platform/sdl/TextCache.h"

#include "engine/diag/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* comfortaaBold = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr unsigned long long keepFrames = 180;
constexpr size_t mostTexts = 512;

} // namespace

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

TextCache::TextCache(SDL_Renderer* rendererIn, Log& logIn) : renderer(rendererIn), log(logIn) {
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

TextCache::~TextCache() {
    Sweep(~0ULL);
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
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += ',';
    key += std::to_string(maxWidth);
    key += ',';
    key += static_cast<char>('0' + static_cast<int>(align));
    auto it = texts.find(key);
    if (it == texts.end()) {
        if (texts.size() >= mostTexts)
            Sweep(frame);
        it = texts.emplace(key, Render(std::string(text), pixelSize, maxWidth, align)).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture ? &it->second : nullptr;
}

TextCache::Rendered TextCache::Render(const std::string& text, int pixelSize, int maxWidth, Align align) {
    Rendered out;
    TTF_SetFontSize(font, pixelSize);
    TTF_SetFontWrappedAlign(font, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    int lineWidth = 0;
    bool multiLine = text.find('\n') != std::string::npos;
    if (!multiLine && TTF_SizeUTF8(font, text.c_str(), &lineWidth, nullptr) != 0)
        lineWidth = 0;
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
