#include "platform/desktop/WindowModule.h"

#include <dlfcn.h>
#include <iostream>
#include <system_error>

namespace {

constexpr const char* moduleName = "balloonpop-sdl.so";
constexpr const char* entryName = "BalloonpopMakeSdlFrontEnd";

// Only the module beside the program itself is loaded, never one found through a search path.
std::filesystem::path ModulePath(std::string& error) {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "cannot tell where the program lies: " + ec.message();
        return {};
    }
    return program.parent_path() / moduleName;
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
