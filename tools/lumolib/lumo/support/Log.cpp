/*
 * Builds each log line in a fixed stack buffer (time stamp, then the printf-style message),
 * replaces control characters, and hands the finished text to stderr, to the log file or to both.
 * One process-wide lock is held from formatting to the last write, so lines from different threads
 * never mix and the size check, rename and append of one line stay together. The log file is
 * opened and closed again for each line, so no descriptor is kept between calls.
 */
#include "lumo/support/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "lumo/support/DebugCheck.h"
#include "lumo/support/StateFolder.h"

namespace lumo {

namespace {

// Serialises every line of the process; built on first use, which the
// language makes safe when two threads log for the first time together.
std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

// write() may take only part of the text, so the loop moves on by what was taken. An error drops
// the rest without a report, since the logger has nowhere else to send it.
void WriteAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written <= 0) return;
        text += written;
        length -= size_t(written);
    }
}

void RotateWhenFull(const std::string& path) {
    struct stat info {};
    // The size is tested before the new line goes in, so a file one byte short of the limit still
    // takes a whole line and moves at the next call. A missing file fails stat and needs no move.
    if (stat(path.c_str(), &info) == 0 && info.st_size >= kLogFileLimit) {
        rename(path.c_str(), (path + ".1").c_str());
    }
}

void AppendToFile(const char* line, size_t length) {
    const std::string path = LogFilePath();
    if (path.empty()) return;
    RotateWhenFull(path);
    // O_APPEND puts each write at the current end of the file, and O_NOFOLLOW makes the open fail
    // when the last part of the path is a symbolic link.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    // A file made before (or by someone else) is made private too.
    fchmod(fd, 0600);
    WriteAll(fd, line, length);
    WriteAll(fd, "\n", 1);
    close(fd);
}

}  // namespace

std::string FormatTimeStamp(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = time.time_since_epoch();
    const time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    // The remainder is the part below one second, printed as a plain number: 7:08:09.004 becomes
    // "7:8:9.4", so the last field is a count of milliseconds and not a decimal fraction.
    const auto millisecond = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    struct tm parts {};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d %d:%d:%d.%d ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, int(millisecond));
    return text;
}

std::string LogFilePath() {
    const std::string folder = StateFolder();
    return folder.empty() ? std::string() : folder + "/lumolog.txt";
}

void Log(const char* file, int line, bool toFile, bool toDebugger, const char* format, ...) {
    if (!toFile && !toDebugger) return;
    std::lock_guard<std::mutex> hold(LogLock());
    char text[kLogLineLimit + 1];
    const std::string stamp = FormatTimeStamp(std::chrono::system_clock::now());
    const size_t stampLength = std::snprintf(text, sizeof text, "%s", stamp.c_str());
    va_list arguments;
    va_start(arguments, format);
    // The message gets the room left after the stamp. vsnprintf cuts a longer one and still ends
    // it with a zero, which is why the length is measured afterwards and not taken from its
    // result.
    std::vsnprintf(text + stampLength, sizeof text - stampLength, format, arguments);
    va_end(arguments);
    const size_t length = std::strlen(text);
    // Text from outside (a reply's keys, an address) cannot start a line of its own.
    std::replace_if(text, text + length, [](char c) { return (c >= 0 && c < ' ') || c == 0x7F; }, '?');
    if (toDebugger) {
        WriteAll(STDERR_FILENO, text, length);
        WriteAll(STDERR_FILENO, "\n", 1);
    }
    if (toFile) AppendToFile(text, length);
}

#ifdef LUMO_DEBUG_CHECKS
void ReportBrokenExpectation(const char* expectation, const char* file, int line) {
    std::fprintf(stderr, "lumo: expectation broken at %s:%d: %s\n", file, line, expectation);
}
#endif

}  // namespace lumo
