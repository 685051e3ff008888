#pragma once

#include <string>
#include <string_view>

class Trace;

enum class LogLevel { Info, Warning, Error };

// The developer log: stderr and the trace. Switched off, it stays off for the rest of the process.
// Mark-up in a line (<color=red>…</color>, <b>, <i>, <size=N>) reaches the trace as written, and
// stderr as terminal colours when stderr is a terminal, without the tags otherwise.
class Log {
public:
    explicit Log(Trace* traceTo = nullptr);
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);
    void SetEnabled(bool value) { enabled = value; }
    bool Enabled() const { return enabled; }
    // Headless runs keep stderr for errors only, the trace has everything.
    void SetEchoInfo(bool value) { echoInfo = value; }
    // Whether stderr gets terminal colours; found out at construction.
    void SetTerminalColors(bool value) { terminalColors = value; }
    bool TerminalColors() const { return terminalColors; }

private:
    Trace* trace;
    bool enabled = true;
    bool echoInfo = true;
    bool terminalColors = false;
};
