/*
 * Builds one JSON object per line by appending text to a shared buffer, mostly without making a
 * JSON value first. A typical event method calls Begin, then a Key and a value for each field,
 * then Close, and that order keeps the text valid. Close sends the buffer out at once unless
 * BeginFrame has set buffering, in which case EndFrame does it. Fractions, parsed JSON and
 * non-ASCII strings go through the JSON library, and the hand-written path gives the same text for
 * the rest. Frame and time are those last passed to SetClock.
 */
#include "engine/diag/Trace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using Json = nlohmann::ordered_json;

// Log texts may carry bytes from outside that are not UTF-8; they must not stop the trace.
std::string Dump(const Json& value) {
    // The indent of -1 gives compact text without line breaks, which one record per line depends
    // on. The replace handler writes U+FFFD for a bad byte, where the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Plain ASCII is escaped here exactly as the JSON library would; anything else goes through it.
bool PlainAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

Trace::Trace(const std::string& path) {
    pending.reserve(1 << 16);
    if (path == "-") {
        out = stdout;
        return;
    }
    out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        std::fprintf(stderr, "Cannot open trace file %s: %s\n", path.c_str(), std::strerror(errno));
        return;
    }
    // Set only for a file opened here, so the destructor neither closes stdout nor passes a null
    // pointer to fclose.
    ownsFile = true;
}

Trace::~Trace() {
    Flush();
    if (ownsFile)
        std::fclose(out);
}

void Trace::Flush() {
    if (pending.empty())
        return;
    if (out != nullptr) {
        std::fwrite(pending.data(), 1, pending.size(), out);
        // A killed run still leaves every frame written so far.
        std::fflush(out);
    }
    // Cleared even without an output, or the buffer would grow for the whole run.
    pending.clear();
}

void Trace::EndFrame() {
    buffering = false;
    Flush();
}

void Trace::WriteAfterCrash() const {
    if (out == nullptr || pending.empty())
        return;
    // Goes around stdio, whose locks and buffers may be in any state inside a signal handler.
    // Flush ends with fflush, so earlier lines are already out and the order holds.
    [[maybe_unused]] ssize_t written = ::write(fileno(out), pending.data(), pending.size());
}

void Trace::Begin(std::string_view kind) {
    pending += "{\"f\":";
    Integer(static_cast<long long>(frame));
    pending += ",\"t\":";
    // The time in whole milliseconds, as the JSON library writes the rounded double.
    double ms = std::round(realTime * 1000.0);
    if (ms < 0) {
        pending += '-';
        ms = -ms;
    }
    // 12.3456 seconds becomes 12346 ms, written as 12 and the digits 3, 4 and 6. Trailing zeros
    // are dropped but one digit stays: 2500 ms gives 2.5 and 3000 ms gives 3.0.
    const auto whole = static_cast<long long>(ms);
    Integer(whole / 1000);
    char digits[4] = {static_cast<char>('0' + whole % 1000 / 100), static_cast<char>('0' + whole % 100 / 10),
                      static_cast<char>('0' + whole % 10), 0};
    int length = 3;
    while (length > 1 && digits[length - 1] == '0')
        --length;
    pending += '.';
    pending.append(digits, static_cast<std::size_t>(length));
    pending += ",\"kind\":";
    String(kind);
}

void Trace::Key(std::string_view name) {
    // No first-field case is needed, since Begin has already written three members.
    pending += ',';
    String(name);
    pending += ':';
}

void Trace::String(std::string_view text) {
    if (!PlainAscii(text)) {
        pending += Dump(Json(std::string(text)));
        return;
    }
    pending += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            pending += "\\\"";
            break;
        case '\\':
            pending += "\\\\";
            break;
        case '\b':
            pending += "\\b";
            break;
        case '\f':
            pending += "\\f";
            break;
        case '\n':
            pending += "\\n";
            break;
        case '\r':
            pending += "\\r";
            break;
        case '\t':
            pending += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                pending += escaped;
            } else {
                pending += c;
            }
        }
    }
    pending += '"';
}

void Trace::Integer(long long value) {
    // The longest value, the smallest long long, takes 20 characters, so to_chars cannot run out
    // of room and its error code is not looked at.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    pending.append(digits, end);
}

void Trace::Close() {
    pending += "}\n";
    if (!buffering)
        Flush();
}

void Trace::Log(std::string_view level, std::string_view text) {
    Begin("log");
    Key("level");
    String(level);
    Key("text");
    String(text);
    Close();
}

void Trace::Scene(std::string_view name, int index) {
    Begin("scene");
    Key("name");
    String(name);
    Key("index");
    Integer(index);
    Close();
}

void Trace::Sound(std::string_view source, std::string_view event) {
    Begin("sound");
    Key("source");
    String(source);
    Key("event");
    String(event);
    Close();
}

void Trace::Url(std::string_view url) {
    Begin("url");
    Key("url");
    String(url);
    Close();
}

void Trace::SettingInt(std::string_view key, long long value) {
    Begin("setting");
    Key("key");
    String(key);
    Key("value");
    Integer(value);
    Close();
}

void Trace::SettingString(std::string_view key, std::string_view value) {
    Begin("setting");
    Key("key");
    String(key);
    Key("value");
    String(value);
    Close();
}

void Trace::Save() {
    Begin("save");
    Close();
}

void Trace::SaveFailed(std::string_view error) {
    Begin("unsaved");
    Key("error");
    String(error);
    Close();
}

void Trace::TimeScale(float value) {
    Begin("timescale");
    Key("value");
    // The float is widened to double first, so 0.1f is written as 0.10000000149011612; an infinity
    // or NaN becomes null.
    pending += Dump(Json(value));
    Close();
}

void Trace::Click(std::string_view path) {
    Begin("click");
    Key("path");
    String(path);
    Close();
}

void Trace::Object(std::string_view event, std::string_view path) {
    Begin("object");
    Key("event");
    String(event);
    Key("path");
    String(path);
    Close();
}

void Trace::Text(std::string_view path, std::string_view text) {
    Begin("text");
    Key("path");
    String(path);
    Key("text");
    String(text);
    Close();
}

void Trace::Snapshot(std::string_view path, std::string_view treeJson) {
    // With exceptions off, a bad text gives a discarded value, and the line is still written with
    // a null tree. Parsing and dumping again also takes out line breaks between the tokens.
    Json tree = Json::parse(treeJson, nullptr, false);
    if (tree.is_discarded()) {
        std::fprintf(stderr, "Trace: snapshot of %.*s is not valid JSON\n", static_cast<int>(path.size()),
                     path.data());
        tree = nullptr;
    }
    Begin("snapshot");
    Key("path");
    String(path);
    Key("tree");
    pending += Dump(tree);
    Close();
}

void Trace::End(unsigned long long frames) {
    Begin("end");
    Key("frames");
    Integer(static_cast<long long>(frames));
    Close();
}

void Trace::Members(std::string_view kind, std::string_view compactObject) {
    Begin(kind);
    // {"a":1} is added as ,"a":1 after the common members. The size test leaves out {}, whose lone
    // comma would break the line; text without the braces adds nothing.
    if (compactObject.size() > 2 && compactObject.front() == '{' && compactObject.back() == '}') {
        pending += ',';
        pending.append(compactObject.substr(1, compactObject.size() - 2));
    }
    Close();
}

void Trace::Line(std::string_view kind, std::string_view fieldsJson) {
    Json line;
    // The ordered JSON type keeps insertion order, so these three come first, as they do after
    // Begin.
    line["f"] = frame;
    line["t"] = std::round(realTime * 1000.0) / 1000.0;
    line["kind"] = std::string(kind);
    const Json fields = Json::parse(fieldsJson, nullptr, false);
    if (!fields.is_object()) {
        std::fprintf(stderr, "Trace: fields of a %.*s line are not a JSON object\n",
                     static_cast<int>(kind.size()), kind.data());
    } else {
        for (const auto& [name, value] : fields.items()) {
            // The common three stay as the trace set them.
            if (!line.contains(name)) {
                line[name] = value;
            }
        }
    }
    pending += Dump(line);
    pending += '\n';
    if (!buffering)
        Flush();
}
