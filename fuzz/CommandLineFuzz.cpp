// The command line: the input's NUL-separated words are the arguments. Options taken hold the
// ranges the program promises; options refused stop the program with status 2 before it writes
// anything, in the working folder, the home folder or the XDG folders.
#include "fuzz/support/Check.h"
#include "fuzz/support/QuietProgram.h"
#include "fuzz/support/Sandbox.h"
#include "platform/headless/Runner.h"
#include "platform/headless/Script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The program name counts towards this, so at most 23 words come from the input; bytes left once
// the list is full are ignored.
constexpr std::size_t maxArguments = 24;

const Sandbox& Folder() {
    static const Sandbox sandbox;
    return sandbox;
}

bool WebAddress(const std::string& address) {
    return address.empty() || address.starts_with("http://") || address.starts_with("https://");
}

// Negative seconds, frames and at skip their upper bound. A NaN in seconds or at is not below zero
// and not finite, so it fails the check.
void CheckTaken(const RunOptions& o) {
    Check(o.fps >= 1 && o.fps <= 1000, "fps out of range");
    Check(o.seconds < 0 || (std::isfinite(o.seconds) && o.seconds <= longestRunSeconds),
          "seconds out of range");
    // The bound grows with the frame rate: at 50 fps, 50 frames for each second of
    // longestRunSeconds.
    Check(o.frames < 0 || static_cast<double>(o.frames) <= longestRunSeconds * o.fps, "frames out of range");
    Check(o.width >= 16 && o.width <= 16384 && o.height >= 16 && o.height <= 16384, "size out of range");
    Check(o.adLatency >= 0 && o.adLatency <= 60, "ad latency out of range");
    Check(o.at < 0 || (std::isfinite(o.at) && o.at <= longestRunSeconds), "--at out of range");
    Check(WebAddress(o.promotionServer) && WebAddress(o.probe), "an address that is not a web address");
    Check(o.promotionServer.empty() || o.promotionServer.ends_with("/"), "a server address without its /");
}

} // namespace

// Runs once before the first input. The folder change makes relative paths land in the sandbox as
// well.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Whatever a refused run might write lands in the sandbox, where it is seen.
    const std::string home = Folder().path.string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    return chdir(home.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"balloonpop"};
    std::string word;
    // A NUL ends a word even when it is empty, but an empty word at the very end is dropped: "a",
    // NUL, NUL, "b" gives "a", "" and "b".
    for (std::size_t i = 0; i < size && words.size() < maxArguments; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (words.size() < maxArguments && !word.empty())
        words.push_back(word);
    // These pointers lead into the strings of words, which must stay unchanged from here on. No
    // null pointer closes the list, so argc alone bounds it.
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    const int argc = static_cast<int>(argv.size());

    RunOptions options;
    std::string error;
    if (ParseOptions(argc, argv.data(), options, error)) {
        CheckTaken(options);
        return 0;
    }
    Check(!error.empty(), "a refusal without a reason");
    // Emptied right before the run, so whatever Contents finds afterwards came from this run.
    // Clear keeps the folder itself, which is the working folder.
    Folder().Clear();
    Check(RunProgramQuietly(argc, argv.data()) == 2, "refused options do not end the program with status 2");
    Check(Folder().Contents().empty(), "refused options left files behind");
    return 0;
}
