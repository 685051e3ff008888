#pragma once

#include "platform/headless/DesktopApp.h"

// The front end on SDL: a window with the mixer's sound, or the software renderer offscreen. The
// two calls do what WindowFrontEnd's say; the tests and benchmarks call them directly.
bool WriteScreenshot(World& world, const std::filesystem::path& file, std::string& error);
int RunDesktop(World& world, const DesktopOptions& options);
// Whether a window can be opened here; false prints nothing.
bool DisplayAvailable();

class SdlFrontEnd : public WindowFrontEnd {
public:
    bool WriteScreenshot(World& world, const std::filesystem::path& file, std::string& error) override {
        return ::WriteScreenshot(world, file, error);
    }
    int RunDesktop(World& world, const DesktopOptions& options) override {
        return ::RunDesktop(world, options);
    }
};

// The module's entry, looked up by name once it is loaded: a new front end, the caller's to delete.
extern "C" WindowFrontEnd* BalloonpopMakeSdlFrontEnd();
