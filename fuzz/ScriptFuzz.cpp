// The runner's script parser: a script it takes prints back to the same commands, every moment
// within the longest run; a script it refuses names its line and stops the program before it
// writes anything.
#include "fuzz/support/Check.h"
#include "fuzz/support/QuietProgram.h"
#include "fuzz/support/Sandbox.h"
#include "platform/headless/Runner.h"
#include "platform/headless/Script.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// Parsing, FrameAt and QuitFrame must share one rate, or the frames compared would not match.
constexpr int fps = 60;

void CheckTaken(const Script& script) {
    std::string error;
    Script again;
    Check(Script::Parse(script.Text(), again, error, fps), "the printed script is refused: " + error);
    Check(again.Commands().size() == script.Commands().size(), "the printed script has other commands");
    // The limit itself is excluded: a longest run of 10 seconds would give 600, and 599 as the
    // last frame allowed.
    const auto longest = static_cast<unsigned long long>(longestRunSeconds * fps);
    for (size_t i = 0; i < script.Commands().size(); ++i) {
        ScriptCommand c = script.Commands()[i];
        // The printed text may place a command on another line, so the line number is levelled
        // before comparing the rest. The size check above keeps the index valid in both lists.
        c.line = again.Commands()[i].line;
        Check(c == again.Commands()[i], "printed back as another command: " + c.Text());
        Check(c.FrameAt(fps) < longest, "a moment past the longest run: " + c.Text());
    }
    Check(script.QuitFrame(fps) == again.QuitFrame(fps), "the printed script quits elsewhere");
}

void CheckRefused(std::string_view text, const std::string& error) {
    Check(error.starts_with("line "), "a refusal without its line: " + error);
    static const Sandbox sandbox;
    sandbox.Clear();
    const std::string script = (sandbox.path / "script.txt").string();
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program opens it.
    std::ofstream(script, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    const std::string data = (sandbox.path / "data").string();
    const std::string trace = (sandbox.path / "trace.jsonl").string();
    const char* argv[] = {"balloonpop", "--headless", "--script", script.c_str(),
                          "--data-dir", data.c_str(), "--trace",  trace.c_str()};
    // The count must match the entries of argv, which has no closing null pointer.
    Check(RunProgramQuietly(8, argv) == 2, "a refused script does not end the program with status 2");
    // Contents lists folders too, so even an empty data folder or trace file fails this
    // comparison.
    Check(sandbox.Contents() == std::vector<std::string>{"script.txt"}, "a refused script left files behind");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Script script;
    std::string error;
    if (Script::Parse(text, script, error, fps))
        CheckTaken(script);
    else
        CheckRefused(text, error);
    return 0;
}
