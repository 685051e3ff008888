#include "platform/desktop/WindowModule.h"

#include "platform/headless/ProgramFolder.h"

#include <dlfcn.h>
#include <iostream>
#include <system_error>

namespace {

constexpr const char* moduleName = "balloonpop-sdl.so";
constexpr const char* entryName = "BalloonpopMakeSdlFrontEnd";

// Only the program's own module is loaded, by its full path, never one found through a search
// path: beside the program in a build, where the install put it otherwise.
std::filesystem::path ModulePath(std::string& error) {
    const std::filesystem::path program = ProgramFolder(error);
    if (program.empty())
        return {};
    std::filesystem::path beside = program / moduleName;
    std::error_code ec;
    if (std::filesystem::exists(beside, ec))
        return beside;
    return (program / BALLOONPOP_MODULE_FROM_PROGRAM / moduleName).lexically_normal();
}

} // namespace

WindowModule::WindowModule() = default;

// The module stays loaded: its libraries keep threads and handlers of their own to the end.
WindowModule::~WindowModule() = default;

WindowFrontEnd* WindowModule::Load(std::string& error) {
    if (loaded)
        return loaded.get();
    if (failure.empty()) {
        std::filesystem::path path = ModulePath(failure);
        if (failure.empty()) {
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = dlerror();
                failure = "cannot load " + path.string() + ": " + (why ? why : "unknown error");
            } else if (auto make = reinterpret_cast<WindowFrontEnd* (*)()>(dlsym(handle, entryName)); !make) {
                failure = path.string() + " has no " + entryName;
            } else {
                loaded.reset(make());
                return loaded.get();
            }
        }
    }
    error = failure;
    return nullptr;
}

bool WindowModule::WriteScreenshot(World& world, const std::filesystem::path& file, std::string& error) {
    WindowFrontEnd* frontEnd = Load(error);
    return frontEnd && frontEnd->WriteScreenshot(world, file, error);
}

int WindowModule::RunDesktop(World& world, const DesktopOptions& options) {
    std::string error;
    WindowFrontEnd* frontEnd = Load(error);
    if (!frontEnd) {
        std::cerr << "balloonpop: " << error << "\n";
        return 1;
    }
    return frontEnd->RunDesktop(world, options);
}
