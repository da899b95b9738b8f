#pragma once
// The engine's line logger: lines are sorted into channels selected by bits,
// stamped with the local time and handed to the logger's outputs.

#include "engine/core/base/Format.h"
#include "engine/core/base/Singleton.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace TarnEngine {

// Channel bits. Bits 1, 2 and 4 have no name of their own.
enum LogChannel : int32_t {
    kLogRendering = 8,
    kLogResources = 16,
    kLogTime = 32,
    kLogLibrary = 128,
    kLogEvent = 256,
    kLogFs = 512,
    kLogXml = 1024,
    kLogUi = 2048,
    kLogAudio = 4096,
    kLogInstances = 8192,
    kLogGame = 0x4000,
    kLogLua = 0x8000,
    // Every bit except 1, 2, 4, 64 and the game's.
    kLogEngine = int32_t(0xFFFFBFB8),
};

// Published while it exists; the engine creates it first and deletes it last.
class ILogger : public Singleton<ILogger> {
public:
    virtual ~ILogger() = default;

    // Start-up has created its last service.
    virtual void OnStartupComplete() = 0;

    // Writes one line formatted from `format` and the arguments. The format
    // is always the program's own text: text from outside goes to WriteText.
    // sourceFile (may be null) and line name the place that wrote it.
    template <class... Args>
    void Write(int32_t channel, const char* sourceFile, int line, const char16_t* format, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
        WriteFormatted(channel, sourceFile, line, format, std::span<const FormatArg>(list, sizeof...(Args)));
    }
    virtual void WriteFormatted(int32_t channel, const char* sourceFile, int line, const char16_t* format,
                                std::span<const FormatArg> args) = 0;
    // Writes the text as it stands.
    virtual void WriteText(int32_t channel, const char* sourceFile, int line, std::u16string_view text) = 0;

    // mask |= bits
    virtual void EnableChannels(int32_t bits) = 0;
    // mask &= ~bits
    virtual void DisableChannels(int32_t bits) = 0;

    // Outputs are named by bits 1, 2, 4 and 8; start-up asks for 1 and 8
    // first, 2 and 4 once the renderer exists.
    virtual void OpenOutput(int32_t output) = 0;
    virtual void CloseOutput(int32_t output) = 0;
};

}  // namespace TarnEngine
