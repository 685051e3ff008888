#pragma once

#include "engine/core/Backend.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/InputMapper.h"
#include "platform/sdl/SceneRenderer.h"

#include <SDL2/SDL_stdinc.h>
#include <filesystem>
#include <memory>
#include <string>

class World;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

// The desktop's window on the world: SDL events in, frames out. Windowed it is a resizable,
// high-DPI aware window whose drawable pixels are the world's screen; offscreen it draws with
// the software renderer on a surface, for screenshots without a display.
class SdlBackend : public Backend {
public:
    // A window of width x height points; null with the reason in error (no display, no renderer).
    static std::unique_ptr<SdlBackend> CreateWindowed(World& world, int width, int height,
                                                      std::string& error);
    // A width x height pixel surface; null with the reason in error.
    static std::unique_ptr<SdlBackend> CreateOffscreen(World& world, int width, int height,
                                                       std::string& error);
    // Starts SDL's video for a window; false with the reason when there is no display (SDL's
    // offscreen and dummy drivers count only when SDL_VIDEODRIVER asks for them).
    static bool StartVideo(std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void PollEvents(World& world) override;
    void Render(World& world) override;

    // Offscreen frames are drawn only for a screenshot unless this is set.
    void SetDrawEachFrame(bool value) { drawEachFrame = value; }
    // Draws the world as it stands and writes it as a PNG of the screen's size.
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    // Pixels of the drawing surface.
    int PixelWidth() const { return pixelWidth; }
    int PixelHeight() const { return pixelHeight; }
    bool Windowed() const { return window != nullptr; }
    // The app is in the background: minimized, without focus or sent away by the system.
    bool Paused() const { return input.Paused(); }
    const SceneRenderer& Drawer() const { return *drawer; }
    // The event type a front end pushes, with a finger's ids in its tfinger fields, when the
    // platform cancels that finger (SDL itself reports a cancel as an up); 0 offscreen.
    Uint32 FingerCancelEvent() const { return fingerCancelEvent; }

private:
    SdlBackend() = default;
    void UpdateSize(World& world);
    void ToggleFullscreen();
    // The scene, then the ads above it.
    void Draw();

    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
    bool drawEachFrame = false;
    Uint32 fingerCancelEvent = 0;
    int pixelWidth = 1, pixelHeight = 1;
    InputMapper input;
    std::unique_ptr<SceneRenderer> drawer;
    std::unique_ptr<AdOverlay> ads;
};
