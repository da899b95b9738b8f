#pragma once
// The engine's logger. No output of its own opens: a build that wants
// logging gives it an output with SetOutput.

#include "engine/core/base/StringT.h"
#include "engine/core/console/IConsoleHandler.h"
#include "engine/core/log/ILogger.h"

#include <functional>
#include <span>
#include <vector>

namespace TarnEngine {

class Logger : public ILogger, public IConsoleHandler {
public:
    // Every channel on, no filter, no output.
    Logger();
    // Closes the outputs 8, 1 and 4.
    ~Logger() override;

    void OnStartupComplete() override;
    void WriteFormatted(int32_t channel, const char* sourceFile, int line, const char16_t* format,
                        std::span<const FormatArg> args) override;
    void WriteText(int32_t channel, const char* sourceFile, int line, std::u16string_view text) override;
    void EnableChannels(int32_t bits) override;
    void DisableChannels(int32_t bits) override;
    void OpenOutput(int32_t output) override;
    void CloseOutput(int32_t output) override;

    // Receives each finished line: the channel and the text with its line
    // end. Null: lines go nowhere.
    using Output = std::function<void(int32_t channel, std::u16string_view line)>;
    void SetOutput(Output output);

    // Lines that do not contain the filter text are dropped; empty: none.
    void SetFilter(const WString& filter);

    int32_t GetChannelMask() const { return m_channelMask; }
    const WString& GetFilter() const { return m_filter; }

    // The bits of a channel name, ignoring the case of A to Z; 0 for any
    // other name.
    static int32_t ChannelBits(std::u16string_view name);

    // "log.enable", "log.enableall", "log.disable", "log.disableall",
    // "log.filteron", "log.filteroff", for the console to register with the
    // logger as their handler.
    static std::span<const ConsoleCommand> ConsoleCommands();
    // Runs one of them; a call with another name or missing parameters does nothing.
    void HandleConsoleFunction(const ConsoleCall& call) override;

    // Units a line may hold, its terminator included; longer lines are cut
    // and still end with "\r\n".
    static constexpr size_t kLineCapacity = 4096;

private:
    void WriteLine(int32_t channel, const char* sourceFile, int line, std::u16string_view text);

    int32_t m_channelMask = -1;
    WString m_filter;
    Output m_output;
};

// A new logger, published as the ILogger.
ILogger* CreateLogger();

}  // namespace TarnEngine
