// The engine manager's guards (logger, remote-session refusal, fatal and
// crash handling, single instance) and its usage reports.

#include "engine/core/app/EngineManager.h"

#include "engine/core/app/RenderWindow.h"
#include "engine/core/fs/Paths.h"
#include "engine/core/guard/CriticalErrors.h"
#include "engine/core/log/Logger.h"
#include "engine/core/time/FrameClock.h"
#include "engine/platform/Fatal.h"
#include "engine/platform/SingleInstance.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace TarnEngine {

bool EngineManager::CreateLogger() {
    m_logger = TarnEngine::CreateLogger();
    m_logger->OpenOutput(1);
    m_logger->OpenOutput(8);
    return true;
}

bool EngineManager::RefuseRemoteSession() {
    if (!IsRemoteSession()) return true;
    delete m_logger;
    m_logger = nullptr;
    ShowCriticalMessage(kTextRemoteSession);
    return false;
}

bool EngineManager::InstallFatalHandlers() {
    Platform::InstallFatalHandlers();
    return true;
}

// A crash must not leave the mouse held inside a window that is going away.
bool EngineManager::StartCrashReporting() {
    TarnEngine::StartCrashReporting(m_usageReport, NativePathOf(GetModuleFolder(false)), m_gameName,
                                    Platform::ReleaseCursorClip);
    return true;
}

// A later start of the same game asks this one to raise its window and fails
// before it opens a window of its own.
bool EngineManager::ClaimSingleInstance() {
    m_singleInstance = new Platform::SingleInstance(ToUtf8(m_gameName));
    return m_singleInstance->Claim() == Platform::InstanceClaim::First;
}

void EngineManager::RaiseOnRequest() {
    if (m_singleInstance && m_singleInstance->TakeRaiseRequest() && m_window) {
        Platform::RaiseWindow(m_window->GetHandle());
    }
}

bool EngineManager::CompleteStartup() {
    m_logger->OnStartupComplete();
    return true;
}

// The report goes out also when the user ended the program during the splash
// screens; start-up fails after it then.
bool EngineManager::SendOptionsReport() {
    ReportOptions();
    return !m_quitDuringSplash;
}

double EngineManager::GetReportSeconds() const { return m_frameClock ? m_frameClock->GetSteppedSeconds() : 0; }

void EngineManager::ReportOptions() {
    m_usageReport.Options(GetReportSeconds(), m_fullscreenNow, m_renderer && m_renderer->IsSixteenBit());
}

void EngineManager::ReportModeStart(const WString& mode) { m_usageReport.ModeStart(GetReportSeconds(), mode.c_str()); }

void EngineManager::ReportModeEnd(const WString& mode, double number, const WString& reason) {
    m_usageReport.ModeEnd(GetReportSeconds(), mode.c_str(), number, reason.c_str());
}

void EngineManager::ReportStageStart(const WString& first, const WString& second) {
    m_usageReport.StageStart(GetReportSeconds(), first.c_str(), second.c_str());
}

void EngineManager::ReportStageEnd(const WString& first, const WString& second, double number,
                                   const WString& result) {
    m_usageReport.StageEnd(GetReportSeconds(), first.c_str(), second.c_str(), number, result.c_str());
}

void EngineManager::ReportItem(const WString& name) { m_usageReport.Item(GetReportSeconds(), name.c_str()); }

void EngineManager::ReportValue(const WString& name, const WString& value) {
    m_usageReport.Value(GetReportSeconds(), name.c_str(), value.c_str());
}

void EngineManager::ReportCountedAction(const WString& name, const WString& detail, int32_t number) {
    m_usageReport.CountedAction(GetReportSeconds(), name.c_str(), detail.c_str(), number);
}

void EngineManager::ReportCountedSkip(const WString& name, const WString& detail, int32_t number) {
    m_usageReport.CountedSkip(GetReportSeconds(), name.c_str(), detail.c_str(), number);
}

void EngineManager::ReportCountedTip(const WString& name, const WString& detail, int32_t number) {
    m_usageReport.CountedTip(GetReportSeconds(), name.c_str(), detail.c_str(), number);
}

void EngineManager::ReportCountedResource(const WString& name, double value, int32_t number) {
    m_usageReport.CountedResource(GetReportSeconds(), name.c_str(), value, number);
}

void EngineManager::FatalOutOfVideoMemory() { StopForLackOfVideoMemory(); }

}  // namespace TarnEngine
