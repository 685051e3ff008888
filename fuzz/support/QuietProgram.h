#pragma once

#include "platform/headless/DesktopApp.h"
#include "platform/headless/Runner.h"

#include <iostream>

// The program's exit status for argv, its messages on standard output and error dropped, for
// harnesses that run it only as far as it refuses its input: nothing is drawn.
inline int RunProgramQuietly(int argc, const char* const* argv) {
    struct NoWindow : WindowFrontEnd {
        bool WriteScreenshot(World&, const std::filesystem::path&, std::string& error) override {
            error = "no window in a fuzzing run";
            return false;
        }
        int RunDesktop(World&, const DesktopOptions&) override { return 1; }
    } window;
    std::streambuf* out = std::cout.rdbuf(nullptr);
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    const int status = RunProgram(argc, argv, window);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    std::cout.clear();
    std::cerr.clear();
    return status;
}
