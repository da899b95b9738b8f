/*
 * Turns log calls into finished lines and delivers them to a single output callback. A call is
 * dropped at once when its channel bits miss the mask or no output is set; otherwise the text gets
 * a time stamp, a source prefix and a line end, passes the text filter and goes out. The console
 * commands change that same mask and filter through a table of actions, so they affect the next
 * line written.
 */
#include "engine/core/log/Logger.h"

#include "engine/platform/LocalTime.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace TarnEngine {

namespace {

struct ChannelName {
    const char16_t* name;
    int32_t bits;
};

// ChannelBits searches this table. An entry may stand for many bits: "engine" is a mask, so
// disabling it also turns off channels that have names of their own here, such as "lua", but
// leaves "game" on.
const ChannelName kChannels[] = {
    {u"rendering", kLogRendering}, {u"resources", kLogResources}, {u"time", kLogTime},
    {u"library", kLogLibrary},     {u"event", kLogEvent},         {u"fs", kLogFs},
    {u"xml", kLogXml},             {u"ui", kLogUi},               {u"audio", kLogAudio},
    {u"Instances", kLogInstances}, {u"game", kLogGame},           {u"lua", kLogLua},
    {u"engine", kLogEngine},
};

// The number beside each name is its parameter count, and parts[1] is the first parameter. An
// unknown channel name yields 0 bits, so enabling or disabling it leaves the mask as it was.
const ConsoleAction<Logger> kConsoleActions[] = {
    {{u"log.enable", 1}, [](Logger& l, const ConsoleCall& c) { l.EnableChannels(Logger::ChannelBits(c.parts[1])); }},
    {{u"log.enableall", 0}, [](Logger& l, const ConsoleCall&) { l.EnableChannels(-1); }},
    {{u"log.disable", 1}, [](Logger& l, const ConsoleCall& c) { l.DisableChannels(Logger::ChannelBits(c.parts[1])); }},
    {{u"log.disableall", 0}, [](Logger& l, const ConsoleCall&) { l.DisableChannels(-1); }},
    {{u"log.filteron", 1}, [](Logger& l, const ConsoleCall& c) { l.SetFilter(c.parts[1]); }},
    {{u"log.filteroff", 0}, [](Logger& l, const ConsoleCall&) { l.SetFilter(WString()); }},
};

// Room left for the line end and the terminator when a line is cut.
constexpr size_t kLineEndRoom = 3;

WString TimeStamp() {
    // The format yields ASCII digits and punctuation, so widening the stamp byte by byte is exact.
    const std::string stamp = Platform::FormatLocalTimeNow("%y.%m.%d/%H:%M:%S>");
    return WString(stamp.begin(), stamp.end());
}

// "name(line): ", "name: " or "line: ", where name is the file's name
// without its folders.
WString SourcePrefix(const char* sourceFile, int line) {
    if (!sourceFile) return line != 0 ? WString::Format(u"%d: ", line) : WString();
    const std::string_view path(sourceFile);
    const size_t slash = path.find_last_of("\\/");
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    return line != 0 ? WString::Format(u"%S(%d): ", name, line) : WString::Format(u"%S: ", name);
}

// Cuts the line to fit and makes sure it ends in a newline. For 5000 units: cut to 4095, then,
// with no newline at the end, to 4093, and "\r\n" brings it back to 4095, leaving one unit of the
// 4096 for the terminator. The first cut precedes the newline test so that the test sees the end
// that is kept.
void EndLine(WString& line) {
    if (line.size() > Logger::kLineCapacity - 1) line.resize(Logger::kLineCapacity - 1);
    if (!line.empty() && line.back() == u'\n') return;
    if (line.size() > Logger::kLineCapacity - kLineEndRoom) line.resize(Logger::kLineCapacity - kLineEndRoom);
    line += u"\r\n";
}

}  // namespace

Logger::Logger() = default;

Logger::~Logger() {
    // Virtual calls in a destructor resolve to this class, so an override in a derived logger
    // would not be reached.
    CloseOutput(8);
    CloseOutput(1);
    CloseOutput(4);
}

ILogger* CreateLogger() { return new Logger; }

void Logger::OnStartupComplete() {}

void Logger::OpenOutput(int32_t) {}

void Logger::CloseOutput(int32_t) {}

void Logger::SetOutput(Output output) { m_output = std::move(output); }

void Logger::SetFilter(const WString& filter) { m_filter = filter; }

void Logger::EnableChannels(int32_t bits) { m_channelMask |= bits; }

void Logger::DisableChannels(int32_t bits) { m_channelMask &= ~bits; }

void Logger::WriteFormatted(int32_t channel, const char* sourceFile, int line, const char16_t* format,
                            std::span<const FormatArg> args) {
    // Tested before formatting, so a disabled channel costs no text work. A channel of 0 shares no
    // bit with the mask and is dropped too.
    if ((channel & m_channelMask) == 0 || !m_output) return;
    WriteLine(channel, sourceFile, line, FormatText<char16_t>(format, args));
}

void Logger::WriteText(int32_t channel, const char* sourceFile, int line, std::u16string_view text) {
    if ((channel & m_channelMask) == 0 || !m_output) return;
    WriteLine(channel, sourceFile, line, text);
}

void Logger::WriteLine(int32_t channel, const char* sourceFile, int line, std::u16string_view text) {
    WString composed = TimeStamp();
    composed += SourcePrefix(sourceFile, line);
    // Limits the copy for huge texts; EndLine makes the exact cut once the prefix is in place.
    composed.append(text.substr(0, kLineCapacity));
    EndLine(composed);
    // The filter sees the composed line, so it can also match the time stamp or the source file's
    // name.
    if (!m_filter.empty() && composed.Find(m_filter) == WString::npos) return;
    m_output(channel, composed);
}

int32_t Logger::ChannelBits(std::u16string_view name) {
    for (const ChannelName& channel : kChannels) {
        const std::u16string_view known(channel.name);
        // Equal lengths are required first, so a mere prefix such as "lib" does not match
        // "library". The copy supplies the terminator that a string_view need not have.
        if (known.size() == name.size() && WStrNICmp(known.data(), WString(name).c_str(), known.size()) == 0) {
            return channel.bits;
        }
    }
    return 0;
}

std::span<const ConsoleCommand> Logger::ConsoleCommands() {
    // Built on the first call and static, so the returned span stays valid afterwards.
    static const auto commands = [] {
        std::array<ConsoleCommand, std::size(kConsoleActions)> list {};
        for (size_t i = 0; i < list.size(); ++i) list[i] = kConsoleActions[i].command;
        return list;
    }();
    return commands;
}

void Logger::HandleConsoleFunction(const ConsoleCall& call) {
    RunConsoleAction<Logger>(kConsoleActions, *this, call);
}

}  // namespace TarnEngine
