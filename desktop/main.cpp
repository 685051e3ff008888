/*
 * Starts the program with a front end that loads on demand.
 */
#include "desktop/Runner.h"
#include "desktop/WindowModule.h"

int main(int argc, char** argv) {
    WindowModule window;
    return RunProgram(argc, argv, window);
}
