/*
 * Passes the program's arguments to RunWebProgram and returns its result.
 */
#include "platform/web/WebApp.h"

int main(int argc, char** argv) {
    return RunWebProgram(argc, argv);
}
