#pragma once

#include "engine/ads/AdTypes.h"
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest run the runner makes: a million seconds of simulated time (eleven days), which
// --seconds and --frames keep to and a script's moments too.
inline constexpr double longestRunSeconds = 1e6;

// One line of a runner script.
struct ScriptCommand {
    enum class Kind { Touch, Down, Move, Up, Cancel, Back, Pause, Resume, Quit, Snapshot, Ad };
    // What an ad line does to the sandbox ad network.
    enum class AdAction { Fill, Fail, Finish, Close, Leave };
    struct Point {
        Vec2 position;
        std::string path; // set for @PATH points
        friend bool operator==(const Point&, const Point&) = default;
    };
    int line = 0;
    bool atFrame = false; // true: frame number, false: real seconds
    unsigned long long frame = 0;
    double seconds = 0;
    Kind kind = Kind::Touch;
    int slot = -1;
    bool optional = false;     // "touch?": made only where its target is there and on the screen
    std::vector<Point> points; // touch, down, move
    std::string path;          // snapshot target, empty for the whole scene
    AdAction adAction = AdAction::Fill;
    AdKind adKind = AdKind::Interstitial; // fill, fail

    // The frame a headless run at fps frames a second applies it in.
    unsigned long long FrameAt(int fps) const;
    // The line as Parse reads it back, without its comment.
    std::string Text() const;
    friend bool operator==(const ScriptCommand&, const ScriptCommand&) = default;
};

// A parsed script, in file order. Parsing checks every line before the run starts.
class Script {
public:
    // On a bad line answers false and sets error to "line N: what is wrong"; held touches are
    // followed in the order a run at fps (1 to 1000) applies them, so an up, cancel or move of a
    // slot that is not down, or a down of one that is, is a bad line too, and so is a moment past
    // the longest run. A UTF-8 byte-order mark before the first line is skipped.
    static bool Parse(std::string_view text, Script& out, std::string& error, int fps = 60);
    const std::vector<ScriptCommand>& Commands() const { return commands; }
    // The commands as a script, one a line in file order, which parses back to the same commands.
    std::string Text() const;
    // The frame of the first quit at fps frames a second, if there is one.
    std::optional<unsigned long long> QuitFrame(int fps) const;

private:
    std::vector<ScriptCommand> commands;
};
