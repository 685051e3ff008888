#pragma once

#include "platform/headless/Runner.h"

#include <string>
#include <vector>

// The page's address parameters as the runner's options. Each argument after the program's name
// is one option, "--name" or "--name=value"; one the runner refuses (unknown, a bad value, a scene
// that does not exist) is left out with a line in warnings, and the others still count.
RunOptions AddressOptions(int argc, const char* const* argv, std::vector<std::string>& warnings);
