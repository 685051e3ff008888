/*
 * Turns script text into a list of commands and back. Script::Parse cuts the text into lines,
 * drops comments, reads the time word itself and hands the rest to ParseCommand; the first bad
 * line ends the parse. Lines need not stand in time order, so held touches are checked only after
 * the last line, by replaying the commands in run order. FrameAt alone turns seconds into frames,
 * which keeps the sort, that check and QuitFrame in agreement. Text writes the words that
 * ParseCommand reads, so the two have to change together.
 */
#include "platform/headless/Script.h"

#include "engine/diag/FromChars.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <type_traits>

namespace {

// Bounds both the slot numbers and the points of one touch. The messages in ParseCommand spell
// these limits out and have to follow a change here.
constexpr int maxSlots = 10;

bool ParseFloat(std::string_view s, float& out) {
    auto [p, ec] = FromChars(s.data(), s.data() + s.size(), out);
    // The whole word must be used up, so "1.5x" fails, and infinities and NaN are refused.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Reads the seconds of a time word, so unlike ParseFloat it also refuses a negative number.
bool ParseDouble(std::string_view s, double& out) {
    auto [p, ec] = FromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out) && out >= 0;
}

template <class T> bool ParseInt(std::string_view s, T& out) {
    auto [p, ec] = FromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// After an '@' the rest of the word is the path as it stands, commas included. Otherwise the first
// comma splits the numbers: "360,640" gives 360 and 640, while "1,2,3" fails because "2,3" is no
// number.
bool ParsePoint(std::string_view s, ScriptCommand::Point& out) {
    if (!s.empty() && s[0] == '@') {
        out.path = std::string(s.substr(1));
        return !out.path.empty();
    }
    size_t comma = s.find(',');
    if (comma == std::string_view::npos)
        return false;
    return ParseFloat(s.substr(0, comma), out.position.x) && ParseFloat(s.substr(comma + 1), out.position.y);
}

bool ParseSlot(std::string_view s, int& slot) {
    return ParseInt(s, slot) && slot >= 0 && slot < maxSlots;
}

// The words are views into line, so the script text has to outlive them. A '\r' counts as a blank,
// which lets files with CRLF line ends parse too.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Blanks at the end of a line leave start at its end; without this test they would add an
        // empty word.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Fills everything after the time word; answers an error text or "".
std::string ParseCommand(const std::vector<std::string_view>& w, ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    std::string_view name = w[1];
    // Parse has already refused lines of fewer than two words, so this cannot wrap below zero.
    size_t args = w.size() - 2;
    auto point = [&](size_t i) {
        ScriptCommand::Point p;
        if (!ParsePoint(w[i], p))
            return false;
        c.points.push_back(std::move(p));
        return true;
    };
    if (name == "touch" || name == "touch?") {
        c.kind = K::Touch;
        c.optional = name == "touch?";
        if (args == 0 || args > maxSlots)
            return "touch needs 1 to 10 points X,Y or @PATH";
        for (size_t i = 2; i < w.size(); ++i)
            if (!point(i))
                return "bad touch point '" + std::string(w[i]) + "'";
        return "";
    }
    if (name == "down" || name == "move") {
        c.kind = name == "down" ? K::Down : K::Move;
        // The count is tested first because the later tests read w[2] and w[3].
        if (args != 2 || !ParseSlot(w[2], c.slot) || !point(3))
            return std::string(name) + " needs SLOT (0 to 9) and X,Y or @PATH";
        return "";
    }
    if (name == "up" || name == "cancel") {
        c.kind = name == "up" ? K::Up : K::Cancel;
        if (args != 1 || !ParseSlot(w[2], c.slot))
            return std::string(name) + " needs SLOT (0 to 9)";
        return "";
    }
    if (name == "snapshot") {
        c.kind = K::Snapshot;
        // A bare "@" is refused, since an empty path already stands for the whole scene.
        if (args > 1 || (args == 1 && (w[2].size() < 2 || w[2][0] != '@')))
            return "snapshot takes nothing or @PATH";
        if (args == 1)
            c.path = std::string(w[2].substr(1));
        return "";
    }
    if (name == "ad") {
        c.kind = K::Ad;
        using A = ScriptCommand::AdAction;
        const char* usage =
            "ad takes fill KIND, fail KIND (KIND: interstitial, video, banner), finish, close or leave";
        if (args == 2 && (w[2] == "fill" || w[2] == "fail")) {
            c.adAction = w[2] == "fill" ? A::Fill : A::Fail;
            for (AdKind kind : {AdKind::Interstitial, AdKind::RewardedVideo, AdKind::Banner})
                if (w[3] == AdKindName(kind)) {
                    c.adKind = kind;
                    return "";
                }
            return usage;
        }
        // A fill or fail without its KIND also has one argument; it matches none of these words
        // and ends at the usage text.
        if (args == 1)
            for (auto [word, action] :
                 {std::pair{"finish", A::Finish}, std::pair{"close", A::Close}, std::pair{"leave", A::Leave}})
                if (w[2] == word) {
                    c.adAction = action;
                    return "";
                }
        return usage;
    }
    struct Simple {
        std::string_view word;
        K kind;
    };
    for (Simple s : {Simple{"back", K::Back}, Simple{"pause", K::Pause}, Simple{"resume", K::Resume},
                     Simple{"quit", K::Quit}})
        if (name == s.word) {
            c.kind = s.kind;
            return args == 0 ? "" : std::string(name) + " takes no arguments";
        }
    return "unknown command '" + std::string(name) + "'";
}

// Decimal text that reads back as exactly the same value.
template <class T> std::string NumberText(T value) {
    char text[32];
    // Nine significant digits tell any two floats apart and seventeen any two doubles; the float
    // nearest 0.1 is written as 0.100000001.
    std::snprintf(text, sizeof text, "%.*g", std::is_same_v<T, float> ? 9 : 17, static_cast<double>(value));
    return text;
}

std::string PointText(const ScriptCommand::Point& p) {
    return p.path.empty() ? NumberText(p.position.x) + "," + NumberText(p.position.y) : "@" + p.path;
}

} // namespace

std::string ScriptCommand::Text() const {
    using K = ScriptCommand::Kind;
    using A = ScriptCommand::AdAction;
    std::string out = atFrame ? "f" + std::to_string(frame) : NumberText(seconds) + "s";
    auto add = [&out](std::string_view word) {
        out += ' ';
        out += word;
    };
    switch (kind) {
    case K::Touch:
        add(optional ? "touch?" : "touch");
        break;
    case K::Down:
    case K::Move:
        add(kind == K::Down ? "down" : "move");
        add(std::to_string(slot));
        break;
    case K::Up:
    case K::Cancel:
        add(kind == K::Up ? "up" : "cancel");
        add(std::to_string(slot));
        break;
    case K::Back:
        add("back");
        break;
    case K::Pause:
        add("pause");
        break;
    case K::Resume:
        add("resume");
        break;
    case K::Quit:
        add("quit");
        break;
    case K::Snapshot:
        add("snapshot");
        if (!path.empty())
            add("@" + path);
        break;
    case K::Ad:
        add("ad");
        if (adAction == A::Fill || adAction == A::Fail) {
            add(adAction == A::Fill ? "fill" : "fail");
            add(AdKindName(adKind));
        } else {
            add(adAction == A::Finish ? "finish" : adAction == A::Close ? "close" : "leave");
        }
        break;
    }
    // Points come last in each form that has them, after the slot for down and move, so one loop
    // serves all; a parsed command of another kind holds none.
    for (const Point& p : points)
        add(PointText(p));
    return out;
}

std::string Script::Text() const {
    std::string out;
    for (const ScriptCommand& c : commands)
        out += c.Text() + "\n";
    return out;
}

unsigned long long ScriptCommand::FrameAt(int fps) const {
    if (atFrame)
        return frame;
    // Frame n runs once n + 1 steps of real time have passed.
    const double steps = std::ceil(seconds * fps - 1e-9);
    // At 60 fps 2.5 s makes 150 steps, so frame 149, and 0 s lands in frame 0. The small amount
    // taken off absorbs rounding: 0.07 s at 100 fps multiplies out to a hair over 7, which would
    // otherwise become 8 steps and land one frame late.
    return steps < 1 ? 0 : static_cast<unsigned long long>(steps) - 1;
}

namespace {

// The commands in the order a run applies them: by frame, a frame's numbered lines before its
// timed ones, each kind in file order.
std::vector<const ScriptCommand*> InRunOrder(const std::vector<ScriptCommand>& commands, int fps) {
    // Points into commands, so the order holds only while that vector is left unchanged.
    std::vector<const ScriptCommand*> order;
    for (const ScriptCommand& c : commands)
        order.push_back(&c);
    // The sort must be stable for ties to keep file order. At 60 fps "2.5s" and "f149" share frame
    // 149, and f149 goes first even when it stands later in the file.
    std::stable_sort(order.begin(), order.end(), [fps](const ScriptCommand* a, const ScriptCommand* b) {
        const unsigned long long fa = a->FrameAt(fps), fb = b->FrameAt(fps);
        return fa != fb ? fa < fb : a->atFrame && !b->atFrame;
    });
    return order;
}

// "" when every held touch goes down before it moves or goes up, and up before it goes down again.
std::string CheckHeldTouches(const std::vector<ScriptCommand>& commands, int fps) {
    using K = ScriptCommand::Kind;
    std::array<bool, maxSlots> down{};
    for (const ScriptCommand* c : InRunOrder(commands, fps)) {
        // A plain touch names no slot, so it neither takes nor frees one here.
        if (c->kind != K::Down && c->kind != K::Move && c->kind != K::Up && c->kind != K::Cancel)
            continue;
        // ParseSlot has limited the slot to 0 to 9, which keeps the index inside the array.
        const auto slot = static_cast<size_t>(c->slot);
        const char* name = c->kind == K::Down   ? "down"
                           : c->kind == K::Move ? "move"
                           : c->kind == K::Up   ? "up"
                                                : "cancel";
        if (c->kind == K::Down ? down[slot] : !down[slot])
            return "line " + std::to_string(c->line) + ": " + name + " of slot " + std::to_string(c->slot) +
                   (c->kind == K::Down ? ", which is down already" : ", which is not down");
        // A move leaves its slot down; up and cancel both free it for the next down.
        if (c->kind != K::Move)
            down[slot] = c->kind == K::Down;
    }
    return "";
}

} // namespace

std::optional<unsigned long long> Script::QuitFrame(int fps) const {
    std::optional<unsigned long long> first;
    // Looks for the lowest frame, not the first line: "f200 quit" followed by "f90 quit" answers
    // 90.
    for (const ScriptCommand& c : commands)
        if (c.kind == ScriptCommand::Kind::Quit && (!first || c.FrameAt(fps) < *first))
            first = c.FrameAt(fps);
    return first;
}

// After a failure out still holds the commands read up to then, so it is of use only when the
// answer is true.
bool Script::Parse(std::string_view text, Script& out, std::string& error, int fps) {
    out.commands.clear();
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const auto longestFrames = static_cast<unsigned long long>(longestRunSeconds * fps);
    int lineNumber = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline empties text and ends the loop; a newline at the very end
        // adds no further line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++lineNumber;
        // Looked for before the comment is cut off, so a NUL inside a comment is refused as well.
        if (size_t nul = line.find('\0'); nul != std::string_view::npos) {
            error = "line " + std::to_string(lineNumber) + ": a NUL byte at column " +
                    std::to_string(nul + 1) + ", which no text script holds";
            return false;
        }
        // A comment starts at a '#' that begins a word; "#2" inside a path is a child index.
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line = line.substr(0, i);
                break;
            }
        auto w = Words(line);
        if (w.empty())
            continue;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        ScriptCommand c;
        c.line = lineNumber;
        std::string_view when = w[0];
        // The leading 'f' is tried before the trailing 's', so "f5s" is reported as a bad frame
        // number. A lone "f" or "s" is too short for either form and gets the general message.
        if (when.size() > 1 && when[0] == 'f') {
            c.atFrame = true;
            if (!ParseInt(when.substr(1), c.frame))
                return fail("bad frame number '" + std::string(when) + "'");
            // Frames count from 0, so at 60 fps the last one allowed is f59999999, the frame that
            // 1000000s falls in too. That is why this test is >= and the one for seconds is >.
            if (c.frame >= longestFrames)
                return fail(std::string(when) + " is past the longest run, " + std::to_string(longestFrames) +
                            " frames at " + std::to_string(fps) + " fps");
        } else if (when.size() > 1 && when.back() == 's') {
            if (!ParseDouble(when.substr(0, when.size() - 1), c.seconds))
                return fail("bad time '" + std::string(when) + "'");
            if (c.seconds > longestRunSeconds)
                return fail(std::string(when) + " is past the longest run, " + NumberText(longestRunSeconds) +
                            " s");
        } else {
            return fail("a line starts with its time, like 2.5s or f90, not '" + std::string(when) + "'");
        }
        if (w.size() < 2)
            return fail("missing command after the time");
        if (std::string what = ParseCommand(w, c); !what.empty())
            return fail(what);
        out.commands.push_back(std::move(c));
    }
    // An empty answer means success, so a good parse also clears whatever error held before.
    error = CheckHeldTouches(out.commands, fps);
    return error.empty();
}
