#include "platform/desktop/WindowModule.h"
#include "platform/headless/Runner.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // Pictures are rasterised and converted in buffers of megabytes that live for a moment. Left to
    // itself, glibc raises its mapping threshold past the first such buffer freed and keeps every
    // later one in the heap, where the freed pages stay resident; a fixed threshold gives them back.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    WindowModule window;
    return RunProgram(argc, argv, window);
}
