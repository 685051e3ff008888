/*
 * Opens SDL video, makes a window or a bare surface with its renderer, and carries frames and
 * input between SDL and the world. Both factories build the same object: a renderer first, then
 * the pixel size, then the scene and ad drawers that use that renderer. In a window, PollEvents
 * feeds a frame's SDL events to the input mapper, which applies them to the world, and Render
 * draws and presents. Offscreen there are no events, and a screenshot draws its own frame.
 */
#include "platform/sdl/SdlBackend.h"

#include "engine/core/World.h"
#include "scenes/FpsCounterObject.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cstdlib>
#include <cstring>

namespace {

std::string NoDisplay(const std::string& why) {
    return "no display found (" + why + "); run with --headless to play without a window";
}

// Gives, for example, "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0". A variable that is unset or empty
// is skipped, so an empty result means that neither names a display.
std::string DisplayNames() {
    std::string out;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v)
            out += (out.empty() ? "" : ", ") + std::string(name) + "=" + v;
    return out;
}

void SetHints() {
    // One finger must not arrive twice, as a touch and as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's Back button arrives as a key event instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Linear filtering; SDL reads this when a texture is created, so it has to be set before the
    // first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The click that gives the window focus also counts as a click in the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

} // namespace

// On true the video and event subsystems stay started and the caller owes one SDL_QuitSubSystem
// for them; on false nothing is left running.
bool SdlBackend::StartVideo(std::string& error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__)
    // Probing for a display without one only adds the libraries' own complaints to the message.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // A driver named in SDL_VIDEODRIVER gets past this check, since offscreen and dummy need no
    // display.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !(asked && *asked)) {
        error = NoDisplay("DISPLAY and WAYLAND_DISPLAY are not set");
        return false;
    }
#endif
    SetHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = NoDisplay(SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // SDL can start successfully on a driver that shows nothing. That counts as failure unless the
    // variable named this very driver, so the subsystems are shut down again before the error is
    // made.
    if (invisible && !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        std::string names = DisplayNames();
        error =
            NoDisplay(names.empty() ? "DISPLAY and WAYLAND_DISPLAY are not set" : "cannot reach " + names);
        return false;
    }
    return true;
}

std::unique_ptr<SdlBackend> SdlBackend::CreateWindowed(World& world, int width, int height,
                                                       std::string& error) {
    if (!StartVideo(error))
        return nullptr;
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    // Set before anything else can fail: from here on each early return destroys b, and the
    // destructor then stops the video that StartVideo started.
    b->videoStarted = true;
    b->window = SDL_CreateWindow("Balloon Pop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(b->window, 180, 320);
    // SDL returns the largest Uint32 when no user event types are left; fingerCancelEvent then
    // stays 0 and the mapper is not told of one.
    if (Uint32 type = SDL_RegisterEvents(1); type != static_cast<Uint32>(-1)) {
        b->fingerCancelEvent = type;
        b->input.SetFingerCancelEvent(type);
    }
    b->renderer = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!b->renderer) {
        world.log.Warning(std::string("Renderer: no accelerated renderer (") + SDL_GetError() +
                          "), drawing in software");
        // The software renderer has no vsync, so presenting a frame does not hold the loop back.
        b->renderer = SDL_CreateRenderer(b->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    b->UpdateSize(world);
    // Zeroed first, so that a failed query leaves the name null and the log shows "?" instead.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(b->renderer, &info);
    world.log.Info(std::string("Renderer: ") + (info.name ? info.name : "?") + ", " +
                   std::to_string(b->pixelWidth) + "x" + std::to_string(b->pixelHeight) + " pixels" +
                   ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ""));
    b->drawer = std::make_unique<SceneRenderer>(b->renderer, world);
    b->ads = std::make_unique<AdOverlay>(b->renderer, world);
    return b;
}

std::unique_ptr<SdlBackend> SdlBackend::CreateOffscreen(World& world, int width, int height,
                                                        std::string& error) {
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!b->surface) {
        error = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                " picture: " + SDL_GetError();
        return nullptr;
    }
    b->renderer = SDL_CreateSoftwareRenderer(b->surface);
    if (!b->renderer) {
        error = std::string("cannot draw offscreen: ") + SDL_GetError();
        return nullptr;
    }
    b->UpdateSize(world);
    b->drawer = std::make_unique<SceneRenderer>(b->renderer, world);
    b->ads = std::make_unique<AdOverlay>(b->renderer, world);
    return b;
}

// Tears down in reverse order of making: the drawers go while their renderer still exists, and the
// renderer before the surface or window it draws on. Each handle is tested because a factory may
// give up halfway.
SdlBackend::~SdlBackend() {
    ads.reset();
    drawer.reset();
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (surface)
        SDL_FreeSurface(surface);
    if (window)
        SDL_DestroyWindow(window);
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::UpdateSize(World& world) {
    int w = 0, h = 0;
    // A failed query or an empty size keeps the last good one, so the world's screen is never set
    // to zero pixels from here.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0) {
        pixelWidth = w;
        pixelHeight = h;
    }
    if (window) {
        // Window points and drawable pixels differ on a high-DPI display: a window of 400x800
        // points may have 800x1600 pixels. The mapper gets both sizes.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        input.SetSurface(pixelWidth, pixelHeight, ww, wh);
    }
    // Tells the world only of a real change, as this runs twice in each windowed poll.
    if (world.ScreenWidth() != pixelWidth || world.ScreenHeight() != pixelHeight)
        world.SetScreenSize(pixelWidth, pixelHeight);
}

void SdlBackend::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlBackend::PollEvents(World& world) {
    if (!window) {
        UpdateSize(world);
        return;
    }
    // The mapper needs the current size before it is fed events. The second call, after the loop,
    // picks up a resize that arrived among them, so that input is applied to a world of the new
    // size.
    UpdateSize(world);
    input.BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Key repeats are ignored, so holding F11 switches once. This key and F3 are consumed here
        // and their first press does not reach the mapper.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
            ToggleFullscreen();
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) {
            ToggleFpsCounter(world);
            continue;
        }
        input.Feed(e);
    }
    input.EndFrame();
    UpdateSize(world);
    input.Apply(world);
}

void SdlBackend::Render(World&) {
    if (window) {
        Draw();
        SDL_RenderPresent(renderer);
    } else if (drawEachFrame) {
        Draw();
        // Nothing is presented offscreen, so the flush is what makes SDL carry out the drawing
        // commands it has queued.
        SDL_RenderFlush(renderer);
    }
}

void SdlBackend::Draw() {
    drawer->Draw();
    ads->Draw();
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    // Drawn afresh because the back buffer's contents are undefined after a present; the pixels
    // are read before any other present.
    Draw();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) {
        error = std::string("cannot make the screenshot: ") + SDL_GetError();
        return false;
    }
    // Rows of the surface may be padded, so its own pitch is passed rather than three bytes times
    // the width.
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0;
    if (!ok)
        error = std::string("cannot read the frame: ") + SDL_GetError();
    else if (IMG_SavePNG(shot, file.c_str()) != 0) {
        ok = false;
        error = "cannot write " + file.string() + ": " + IMG_GetError();
    }
    SDL_FreeSurface(shot);
    return ok;
}
