#include "platform/Routine.h"

#include <cstdio>
#include <exception>

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends; the frame goes on.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[error] timed routine ended by an exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "[error] timed routine ended by an exception\n");
    }
}
