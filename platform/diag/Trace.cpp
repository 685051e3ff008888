/*
 * Writes a run's events as JSON, one object to a line, to a file or to standard output. Each event
 * method starts its line with Head, which stamps the current frame and time, adds its own fields,
 * and passes the line through Dump to Emit. The clock is shared by all of them and has to be set
 * before a frame's events are logged. Without an output, lines are dropped silently.
 */
#include "platform/diag/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Keys keep the order they are added in, so each line begins with f, t and kind. Time is rounded
// to milliseconds: 1.23456 is written as 1.235.
Json Head(unsigned long long frame, double realTime, std::string_view kind) {
    Json line;
    line["f"] = frame;
    line["t"] = std::round(realTime * 1000.0) / 1000.0;
    line["kind"] = std::string(kind);
    return line;
}

// Log texts may carry bytes from outside that are not UTF-8; they must not stop the trace.
std::string Dump(const Json& line) {
    // An indent of -1 keeps the object on one line; line breaks inside texts are escaped, so they
    // cannot split it.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

Trace::Trace(const std::string& path) {
    if (path == "-") {
        out = stdout;
        return;
    }
    // An existing file is emptied. If opening fails, the run goes on without a trace, as out stays
    // null.
    out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        std::fprintf(stderr, "Cannot open trace file %s: %s\n", path.c_str(), std::strerror(errno));
        return;
    }
    ownsFile = true;
}

Trace::~Trace() {
    // Standard output belongs to the process, so it is flushed but left open.
    if (ownsFile) {
        std::fclose(out);
    } else if (out != nullptr) {
        std::fflush(out);
    }
}

void Trace::Emit(const std::string& line) {
    if (out == nullptr) {
        return;
    }
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    // A killed run still leaves every line written so far.
    std::fflush(out);
}

void Trace::Log(std::string_view level, std::string_view text) {
    Json line = Head(frame, realTime, "log");
    line["level"] = std::string(level);
    line["text"] = std::string(text);
    Emit(Dump(line));
}

void Trace::Scene(std::string_view name, int index) {
    Json line = Head(frame, realTime, "scene");
    line["name"] = std::string(name);
    line["index"] = index;
    Emit(Dump(line));
}

void Trace::Sound(std::string_view source, std::string_view event) {
    Json line = Head(frame, realTime, "sound");
    line["source"] = std::string(source);
    line["event"] = std::string(event);
    Emit(Dump(line));
}

void Trace::Url(std::string_view url) {
    Json line = Head(frame, realTime, "url");
    line["url"] = std::string(url);
    Emit(Dump(line));
}

void Trace::SettingInt(std::string_view key, long long value) {
    Json line = Head(frame, realTime, "setting");
    line["key"] = std::string(key);
    line["value"] = value;
    Emit(Dump(line));
}

void Trace::SettingString(std::string_view key, std::string_view value) {
    Json line = Head(frame, realTime, "setting");
    line["key"] = std::string(key);
    line["value"] = std::string(value);
    Emit(Dump(line));
}

void Trace::Save() {
    // The head alone says it all; this line has no fields of its own.
    Emit(Dump(Head(frame, realTime, "save")));
}

void Trace::TimeScale(float value) {
    Json line = Head(frame, realTime, "timescale");
    // The float is widened to double, so 0.5 is written as it is but 0.1 comes out as
    // 0.10000000149011612.
    line["value"] = value;
    Emit(Dump(line));
}

void Trace::Click(std::string_view path) {
    Json line = Head(frame, realTime, "click");
    line["path"] = std::string(path);
    Emit(Dump(line));
}

void Trace::Object(std::string_view event, std::string_view path) {
    Json line = Head(frame, realTime, "object");
    line["event"] = std::string(event);
    line["path"] = std::string(path);
    Emit(Dump(line));
}

void Trace::Text(std::string_view path, std::string_view text) {
    Json line = Head(frame, realTime, "text");
    line["path"] = std::string(path);
    line["text"] = std::string(text);
    Emit(Dump(line));
}

void Trace::Snapshot(std::string_view path, std::string_view treeJson) {
    Json line = Head(frame, realTime, "snapshot");
    line["path"] = std::string(path);
    // Parsing with exceptions off gives a discarded value for bad input. The line is then still
    // written, with a null tree, and the message goes to stderr.
    Json tree = Json::parse(treeJson, nullptr, false);
    if (tree.is_discarded()) {
        std::fprintf(stderr, "Trace: snapshot of %.*s is not valid JSON\n", static_cast<int>(path.size()),
                     path.data());
        tree = nullptr;
    }
    line["tree"] = std::move(tree);
    Emit(Dump(line));
}

void Trace::End(unsigned long long frames) {
    Json line = Head(frame, realTime, "end");
    line["frames"] = frames;
    Emit(Dump(line));
}

void Trace::Line(std::string_view kind, std::string_view fieldsJson) {
    Json line = Head(frame, realTime, kind);
    const Json fields = Json::parse(fieldsJson, nullptr, false);
    // Text that does not parse fails this test too, as does an array or a plain value. The line is
    // still written, with only its head.
    if (!fields.is_object()) {
        std::fprintf(stderr, "Trace: fields of a %.*s line are not a JSON object\n",
                     static_cast<int>(kind.size()), kind.data());
    } else {
        // For {"f": 1, "hp": 3} the line keeps its own f and gains hp.
        for (const auto& [name, value] : fields.items()) {
            // The common three stay as the trace set them.
            if (!line.contains(name)) {
                line[name] = value;
            }
        }
    }
    Emit(Dump(line));
}
