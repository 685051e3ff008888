#pragma once

#include <filesystem>
#include <string>

class World;

// How the desktop front end runs: a window, or one offscreen frame written to a PNG.
struct DesktopOptions {
    // Window size in screen points, or the screenshot's size in pixels.
    int width = 540;
    int height = 960;
    // Loaded once the window, screen size and sound are in place, so the first scene's
    // callbacks already see them; empty leaves the world's scene as it is.
    std::string startScene;
    // Non-empty: no window and no sound; runs at a fixed step of 1/fps on a software
    // renderer until real time `at`, writes that frame to this file and returns.
    std::filesystem::path screenshot;
    double at = 0;
    int fps = 60;
    // The frame-rate display shows from the start (F3 shows and hides it in a window).
    bool showFps = false;
};

// The window, its drawing and its sound, apart from the rest of the program, so that a headless
// run loads none of the libraries they need.
class WindowFrontEnd {
public:
    virtual ~WindowFrontEnd() = default;
    // Draws the world's current frame offscreen at its screen size and writes it as a PNG; for a
    // runner that keeps its own frame loop (a headless script run). False with the reason in error.
    virtual bool WriteScreenshot(World& world, const std::filesystem::path& file, std::string& error) = 0;
    // Runs the world on the desktop until it quits: frames of measured real time, input as touches
    // and keys, sprites and texts drawn, sound through the mixer. Without a display it prints one
    // line on stderr saying how to run headless and answers 1; a failed screenshot answers 1 as
    // well; otherwise 0.
    virtual int RunDesktop(World& world, const DesktopOptions& options) = 0;
};
