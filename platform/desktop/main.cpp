#include "platform/desktop/WindowModule.h"
#include "platform/headless/Runner.h"

int main(int argc, char** argv) {
    WindowModule window;
    return RunProgram(argc, argv, window);
}
