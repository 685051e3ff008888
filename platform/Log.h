#pragma once

#include <string>
#include <string_view>

class Trace;

enum class LogLevel { Info, Warning, Error };

// The developer log: stderr and the trace. Switched off, it stays off for the rest of the process.
class Log {
public:
    explicit Log(Trace* traceTo = nullptr) : trace(traceTo) {}
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);
    void SetEnabled(bool value) { enabled = value; }
    bool Enabled() const { return enabled; }
    // Headless runs keep stderr for errors only, the trace has everything.
    void SetEchoInfo(bool value) { echoInfo = value; }

private:
    Trace* trace;
    bool enabled = true;
    bool echoInfo = true;
};
