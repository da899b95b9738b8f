/*
 * Shows fatal messages, ends the process when video memory runs out, and sets up crash handling.
 * StartCrashReporting offers the job to the usage-report library first and installs the platform
 * crash handler only when Bind returns false. Message texts come from the string table and are
 * converted to UTF-8.
 */
#include "engine/core/guard/CriticalErrors.h"

#include "engine/core/guard/FileVersion.h"
#include "engine/core/guard/UsageReport.h"
#include "engine/platform/Fatal.h"
#include "engine/platform/MessageBox.h"

namespace TarnEngine {

namespace {

// Long enough to read the message; a crashed process must not linger longer.
constexpr std::chrono::seconds kCrashBoxTimeLimit(30);

std::string LoadUtf8(uint32_t id) { return ToUtf8(LoadResourceStringById(id)); }

void InstallCrashHandler(const WString& gameName, std::function<void()> onCrash) {
    Platform::CrashNotice notice;
    notice.onCrash = std::move(onCrash);
    // Text and caption are loaded and formatted at installation, so the notice carries finished
    // strings and no table lookup is left for the crash itself.
    notice.text = ToUtf8(WString::Format(LoadResourceStringById(kTextCrash).c_str(), gameName));
    notice.caption = LoadUtf8(kTextCriticalError);
    // Without a display showBox stays unset.
    if (Platform::HasDisplay()) {
        notice.showBox = [](const std::string& text, const std::string& caption) {
            Platform::ShowErrorBox(text, caption);
        };
    }
    notice.boxTimeLimit = kCrashBoxTimeLimit;
    Platform::InstallCrashHandler(std::move(notice));
}

}  // namespace

bool IsRemoteSession() { return false; }

void ShowCriticalMessage(uint32_t textId) { ShowCriticalText(LoadUtf8(textId)); }

void ShowCriticalText(const std::string& text) { Platform::ShowMessageBox(text, LoadUtf8(kTextCriticalError)); }

bool StartCrashReporting(UsageReport& usage, const std::string& programFolder, const WString& gameName,
                         std::function<void()> onCrash) {
    // When the library accepts, onCrash is dropped without being called.
    if (usage.Bind(programFolder, BuildNumber(GetProgramFileVersion()))) return true;
    InstallCrashHandler(gameName, std::move(onCrash));
    return false;
}

void StopForLackOfVideoMemory() {
    // The message has to come first, since the next call does not return.
    ShowCriticalMessage(kTextOutOfVideoMemory);
    Platform::EndProcessNow(kVideoMemoryExitCode);
}

}  // namespace TarnEngine
