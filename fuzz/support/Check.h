#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A property the harness holds an input to: when it fails, the fuzzer keeps the input as a crash.
inline void Check(bool holds, const std::string& what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}
