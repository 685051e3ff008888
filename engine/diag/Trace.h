#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// JSON Lines record of a run. Every line carries the frame, the real time and a kind. Each line is
// written once; inside a frame the lines gather in a buffer that goes to the file in one write when
// the frame ends (or on WriteAfterCrash), outside one each line goes at once.
class Trace {
public:
    // Writes to the file, or to standard output for "-"; an unopenable path logs and writes nothing.
    explicit Trace(const std::string& path);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    bool Ok() const { return out != nullptr; }

    void SetClock(unsigned long long currentFrame, double currentRealTime) {
        frame = currentFrame;
        realTime = currentRealTime;
    }
    // The frame loop's bracket around a frame: lines wait in the buffer until EndFrame writes them.
    void BeginFrame() { buffering = true; }
    void EndFrame();
    // From a fatal signal's handler: writes what is buffered with one system call and nothing else.
    void WriteAfterCrash() const;
    void Log(std::string_view level, std::string_view text);
    void Scene(std::string_view name, int index);
    void Sound(std::string_view source, std::string_view event);
    void Url(std::string_view url);
    void SettingInt(std::string_view key, long long value);
    void SettingString(std::string_view key, std::string_view value);
    void Save();
    // A save that did not reach the disk; its writes stay in memory for the next one.
    void SaveFailed(std::string_view error);
    void TimeScale(float value);
    void Click(std::string_view path);
    // An object event: "spawn" (a template copy), "destroy" (of a copy), "show" or "hide".
    void Object(std::string_view event, std::string_view path);
    // A text label shows new text.
    void Text(std::string_view path, std::string_view text);
    // tree is a JSON text made by the snapshot writer.
    void Snapshot(std::string_view path, std::string_view treeJson);
    void End(unsigned long long frames);
    // Any other line; fieldsJson is a JSON object text whose members are added to the line.
    void Line(std::string_view kind, std::string_view fieldsJson);
    // The same for a compact object text as nlohmann's dump or a "%d"/"%.1f" format writes it,
    // without the keys f, t and kind: its members are copied as they stand.
    void Members(std::string_view kind, std::string_view compactObject);

private:
    // Starts a line in the buffer with its frame, time and kind; End closes it.
    void Begin(std::string_view kind);
    void Key(std::string_view name);
    void String(std::string_view text);
    void Integer(long long value);
    void Close();
    void Flush();
    std::FILE* out = nullptr;
    bool buffering = false;
    bool ownsFile = false;
    std::string pending;
    unsigned long long frame = 0;
    double realTime = 0;
};
