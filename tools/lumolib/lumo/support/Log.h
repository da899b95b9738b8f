#pragma once
// The library's diagnostic log: one function serves every connection of the
// process, from the host's thread and the workers alike, and writes each line
// whole to the log file in the user's state folder, to stderr (the debugger
// output), to both or to neither. The log file is private to the user and
// kept below a fixed size; callers mask secrets before they log. Control
// characters in a message (line breaks among them) are written as '?', so a
// message is always one line.

#include <chrono>
#include <cstdint>
#include <string>

namespace lumo {

// Longest line, time stamp included; longer messages are cut.
constexpr size_t kLogLineLimit = 8191;
// Once the log file reaches this size it moves to "lumolog.txt.1" (replacing
// the older one) and a fresh file begins.
constexpr int64_t kLogFileLimit = 1 << 20;

// Writes one line "<UTC time stamp><message>"; `file` and `line` name the caller and are not written.
void Log(const char* file, int line, bool toFile, bool toDebugger, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// "year.month.day hour:minute:second.millisecond " in UTC, without leading zeros.
std::string FormatTimeStamp(std::chrono::system_clock::time_point time);

// Path of the log file; empty when there is no state folder.
std::string LogFilePath();

}  // namespace lumo

// Logs with the switches of a ConnectParams.
#define LUMO_LOG(params, ...) ::lumo::Log(__FILE__, __LINE__, (params).logToFile, (params).logToDebugger, __VA_ARGS__)
