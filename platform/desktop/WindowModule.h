#pragma once

#include "platform/headless/DesktopApp.h"

#include <memory>

// The SDL front end as the app uses it: a module beside the program, loaded the first time a
// window or a screenshot is wanted. A module that cannot be loaded is reported and the call fails.
class WindowModule : public WindowFrontEnd {
public:
    WindowModule();
    ~WindowModule() override;
    bool WriteScreenshot(World& world, const std::filesystem::path& file, std::string& error) override;
    int RunDesktop(World& world, const DesktopOptions& options) override;

private:
    WindowFrontEnd* Load(std::string& error);

    std::unique_ptr<WindowFrontEnd> loaded;
    std::string failure; // why loading failed, once it has
};
