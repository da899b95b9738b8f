/*
 * Brings the engine's services up through one table of steps, hands control to the message loop,
 * then takes the services down in a separate fixed order. Early steps fill shared members, namely
 * the options and the preferences, and later steps read them. A step here that can fail after
 * creating a service stores it in its member first, so Shutdown can free what a broken start left
 * behind. The display mode lives in m_fullscreenNow during the run and is saved from the
 * renderer's state before Shutdown.
 */
#include "engine/core/app/EngineManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/app/CommandLine.h"
#include "engine/core/app/RenderWindow.h"
#include "engine/core/base/RObject.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/console/Console.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/Paths.h"
#include "engine/core/guard/CriticalErrors.h"
#include "engine/core/log/ILogger.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/core/text/StringTable.h"
#include "engine/core/time/FrameClock.h"
#include "engine/core/time/TimeManager.h"
#include "engine/core/time/TimerInstance.h"
#include "engine/core/time/Timers.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/SingleInstance.h"
#include "engine/render/Renderer.h"
#include "engine/scene/media/MeshModel.h"
#include "engine/scene/particles/EffectTemplateLibrary.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"

namespace TarnEngine {

// Each later step may use the services of the steps before it.
const EngineManager::StartupStepEntry EngineManager::s_startupSteps[] = {
    {StartupStep::WorkingFolder, &EngineManager::EnterWorkingFolder, "entering the working folder"},
    {StartupStep::Logger, &EngineManager::CreateLogger, "the logger"},
    {StartupStep::RemoteSession, &EngineManager::RefuseRemoteSession, "the remote-session check"},
    {StartupStep::FatalHandlers, &EngineManager::InstallFatalHandlers, "the fatal-error handlers"},
    {StartupStep::CrashReporting, &EngineManager::StartCrashReporting, "crash reporting"},
    {StartupStep::XmlCache, &EngineManager::CreateXmlCache, "the XML cache"},
    {StartupStep::FileSystem, &EngineManager::CreateFileSystem, "the file system"},
    {StartupStep::StringTable, &EngineManager::CreateStringTable, "the string table"},
    {StartupStep::SingleInstance, &EngineManager::ClaimSingleInstance, "the single-instance claim"},
    {StartupStep::EngineOptions, &EngineManager::ReadOptions, "the engine options"},
    {StartupStep::Preferences, &EngineManager::LoadPreferences, "the preferences"},
    {StartupStep::LuaManager, &EngineManager::CreateLuaManager, "the Lua manager"},
    {StartupStep::Console, &EngineManager::CreateConsole, "the console"},
    {StartupStep::UserInterface, &EngineManager::CreateUserInterface, "the user interface"},
    {StartupStep::ScreenManager, &EngineManager::CreateScreenManager, "the screen manager"},
    {StartupStep::MainWindow, &EngineManager::CreateMainWindow, "the main window (is the display reachable?)"},
    {StartupStep::FrameClock, &EngineManager::CreateFrameClock, "the frame clock"},
    {StartupStep::ResourceCache, &EngineManager::CreateResourceCache, "the resource cache"},
    {StartupStep::Permissions, &EngineManager::ApplyPermissions, "the permissions"},
    {StartupStep::Display, &EngineManager::StartDisplay, "the display device"},
    {StartupStep::MeshModelFactory, &EngineManager::CreateMeshModelFactory, "the mesh model factory"},
    {StartupStep::Sound, &EngineManager::StartSound, "the sound"},
    {StartupStep::Timers, &EngineManager::CreateTimers, "the timers"},
    {StartupStep::EffectTemplates, &EngineManager::CreateEffectTemplates, "the effect templates"},
    {StartupStep::StartupComplete, &EngineManager::CompleteStartup, "the start-up report"},
    {StartupStep::LoadData, &EngineManager::LoadGameData, "loading the game data"},
    {StartupStep::Started, &EngineManager::MarkStarted, "the started mark"},
    {StartupStep::SplashScreens, &EngineManager::RunSplashScreens, "the splash screens"},
    {StartupStep::GameStart, &EngineManager::StartGame, "the game start"},
    {StartupStep::ReportOptions, &EngineManager::SendOptionsReport, "the options report"},
};

EngineManager::EngineManager(bool keepClassRecords) : m_keepClassRecords(keepClassRecords) {}

// The services are raw pointers, so destroying the manager frees none of them. Shutdown has to run
// first, which a failed Initialize and Exit both see to.
EngineManager::~EngineManager() = default;

// The game must not be null, since the steps and Exit call it unchecked. After a failed Initialize
// everything is already torn down, so the game's Shutdown is not called and no preferences are
// written.
bool EngineManager::Run(const STarnGameInitParams& params, ITarnGame* game) {
    if (!Initialize(params, game)) return m_quitDuringSplash;
    PumpMessages();
    Exit();
    return true;
}

bool EngineManager::Initialize(const STarnGameInitParams& params, ITarnGame* game) {
    m_params = params;
    m_gameName = params.name;
    m_game = game;
    for (const StartupStepEntry& entry : s_startupSteps) {
        const bool done = (this->*entry.run)();
        // The observer is asked only about a step that succeeded. Its refusal counts as a failure
        // of that step, and a service the step has just made is destroyed by the Shutdown below.
        if (done && (!m_observer || m_observer->OnStartupStep(entry.step))) continue;
        // A player who quits during the splash screens ends the start as planned.
        if (!done && !m_quitDuringSplash) std::fprintf(stderr, "engine: the start failed at %s\n", entry.what);
        Shutdown();
        return false;
    }
    return true;
}

// Every relative path of the engine is relative to the working folder. A
// "-data" folder that is not a disk path of its own is relative to the program's folder.
bool EngineManager::EnterWorkingFolder() {
    const CommandLine& commandLine = GetCommandLine();
    WString folder = GetModuleFolder(false);
    // The option wins over the init record's folder, which wins over the program's folder. With
    // the program in C:\Game, "-data mods" gives C:\Game\mods, while "-data D:\mods" is taken as
    // it stands. The record's folder is not joined to the program's folder.
    if (commandLine.HasOption(u"-data")) {
        const WString value = commandLine.GetOptionValue(u"-data");
        folder = IsDiskPath(value) ? value : JoinPath(folder, value);
    } else if (!m_params.dataFolder.empty()) {
        folder = m_params.dataFolder;
    }
    // Without its folder the game would run without its data.
    const std::string native = NativePathOf(folder);
    std::string reason = "the folder is unknown";
    if (!native.empty() && Platform::SetCurrentFolder(native, &reason)) return true;
    ShowCriticalText("The game's folder \"" + native + "\" cannot be entered: " + reason);
    return false;
}

bool EngineManager::CreateXmlCache() {
    m_xmlCache = new XmlDocumentCache;
    return true;
}

bool EngineManager::CreateFileSystem() {
    m_fileSystem = new FileSystemManager;
    return MountSystemSources(*m_fileSystem);
}

// Cannot fail: without a usable engine.xml the defaults apply. It has to run before the steps that
// depend on the options: the cursor in CreateUserInterface, the OpenGL choice for window and
// device, and the channel count in StartSound.
bool EngineManager::ReadOptions() {
    m_options = ReadEngineOptions();
    return true;
}

// The command line and the keys held at start have the last word over the
// stored display mode.
bool EngineManager::LoadPreferences() {
    m_preferenceStore = new PreferenceFileStore(m_gameName);
    const SystemPreferences defaults = DefaultSystemPreferences(m_params.fullscreenByDefault, m_params.vsyncAllowed);
    m_systemPreferences = LoadSystemPreferences(*m_preferenceStore, m_xmlCache, m_systemPreferences, defaults);
    const bool stored = m_systemPreferences.fullscreen;
    // LockFullscreenUnlessWindowFits and ApplyPermissions may still change this mode before
    // StartDisplay puts it into effect. As SavePreferences writes the mode in use at exit, an
    // override still in effect then becomes the stored value.
    m_systemPreferences.fullscreen = OverrideDisplayMode(GetCommandLine(), Platform::GetHeldModifierKeys(), stored);
    m_fullscreenNow = m_systemPreferences.fullscreen;
    return true;
}

bool EngineManager::CreateStringTable() {
    m_stringTable = new StringTable;
    return true;
}

bool EngineManager::CreateLuaManager() {
    m_luaMgr = new LuaMgr;
    return m_luaMgr->Initialize();
}

// The console needs the Lua state for its "g_Console" table.
bool EngineManager::CreateConsole() {
    m_console = new Console;
    m_luaMgr->RegisterConsoleFunctions(*m_console);
    return true;
}

// Empty movies and movies whose definition names no class are of the
// start-up record's class when it gives one.
bool EngineManager::CreateUserInterface() {
    m_userInterface = new UserInterface(DynamicCast<RInstanceClass>(const_cast<RClass*>(m_params.defaultInstanceClass)));
    m_userInterface->SetLayoutSize(m_params.width, m_params.height);
    m_userInterface->SetSystemCursorWanted(GetShowSystemCursor());
    m_userInterface->SetConsole(m_console);
    // The main window's input goes to the user interface until SetInputHandler names another
    // receiver.
    m_input = m_userInterface;
    return true;
}

bool EngineManager::CreateScreenManager() {
    m_screenManager = new ScreenManager;
    return true;
}

bool EngineManager::CreateMainWindow() {
    if (!RegisterRenderWindowClass()) return false;
    m_window = new RenderWindow(this);
    if (!m_window->Create(TranslateString(m_params.title), {0, 0, m_params.width, m_params.height},
                          m_options.openGL))
        return false;
    m_window->SetWindowedStyle();
    m_window->SetClientSize(m_params.width, m_params.height);
    m_window->Show();
    LockFullscreenUnlessWindowFits();
    const Platform::ScreenRect rect = m_window->GetWindowRect();
    // Gives SwitchToWindowed a place to return to before any switch to full screen has recorded
    // one; a windowed start needs it as soon as StartDisplay forces the mode.
    m_savedWindowPosition = WindowPoint(rect.left, rect.top);
    return true;
}

// A layout whose framed window does not fit the monitor can only be shown full screen.
void EngineManager::LockFullscreenUnlessWindowFits() {
    if (m_window->FitsItsMonitor(m_params.width, m_params.height)) return;
    // Makes unforced SetFullscreen calls return at once; forced ones still get through. A 1024 by
    // 768 layout on a monitor of the same size is such a case, since the title bar and borders
    // need extra room.
    m_fullscreenLocked = true;
    m_fullscreenNow = true;
    m_systemPreferences.fullscreen = true;
    m_window->SetClientSize(m_params.width, m_params.height);
}

bool EngineManager::CreateFrameClock() {
    m_frameClock = new FrameClock;
    return m_frameClock->Initialize();
}

bool EngineManager::CreateResourceCache() {
    m_resourceCache = new ResourceCache;
    return true;
}

// The game's record may forbid full screen, even a locked one, and VSync.
bool EngineManager::ApplyPermissions() {
    // Has to follow CreateMainWindow, which may have locked full screen: run earlier, these resets
    // would be overwritten. With full screen forbidden, a layout too large for its monitor is
    // shown windowed.
    if (!m_params.fullscreenAllowed) {
        m_fullscreenNow = false;
        m_fullscreenLocked = false;
        m_systemPreferences.fullscreen = false;
    }
    if (!m_params.vsyncAllowed) m_systemPreferences.enableVSync = false;
    return true;
}

// The device is made windowed and switched to the display mode afterwards.
bool EngineManager::StartDisplay() {
    // The local pointer owns the device until the renderer takes it over, so a device that fails
    // to initialize is freed on return, while a renderer that fails is left to Shutdown.
    std::unique_ptr<IGIL> device = CreateRenderDevice(m_options.openGL ? kDeviceOpenGL : kDeviceDirect3D9);
    if (!device || !device->Initialize(m_window, false, m_systemPreferences.widescreen,
                                       m_systemPreferences.enableVSync)) {
        return false;
    }
    m_renderer = new Renderer;
    if (!m_renderer->Initialize(std::move(device), m_window)) return false;
    m_renderer->SetClearColor(true, m_params.backgroundColour);
    m_window->Show();
    m_active = true;
    // Force is needed because the mode asked for is already in m_fullscreenNow, and an unforced
    // call would return without switching anything.
    SetFullscreen(m_fullscreenNow, true);
    if (m_fullscreenNow) {
        m_window->SetFullscreenStyle();
        if (!m_renderer->IsWidescreen()) m_window->SetClientSize(m_params.width, m_params.height);
    }
    m_logger->OpenOutput(2);
    m_logger->OpenOutput(4);
    return true;
}

// A disabled manager still runs, into the no-sound output.
bool EngineManager::StartSound() {
    m_soundManager = CreateSoundManager();
    m_soundManager->SetEnabled(m_systemPreferences.audioEnabled);
    m_console->RegisterFunctions(ISoundManager::ConsoleCommands(), m_soundManager);
    // The count is unsigned and may be as large as 4294967295. Capped at INT32_MAX it becomes
    // 2147483647; a plain conversion would turn it into -1.
    return m_soundManager->Initialize(int32_t(std::min<uint32_t>(m_options.audioChannelCount, INT32_MAX)));
}

bool EngineManager::CreateTimers() {
    m_timerInstanceList = new TimerInstanceList;
    m_timeManager = new TimeManager;
    m_timerScheduler = new TimerScheduler;
    return true;
}

bool EngineManager::CreateEffectTemplates() {
    m_effectTemplates = new Effects::EffectTemplateLibrary;
    return true;
}

// The game runs with whatever it managed to load.
bool EngineManager::LoadGameData() {
    m_game->LoadData();
    return true;
}

bool EngineManager::MarkStarted() {
    m_started = true;
    return true;
}

// Made once the display works and destroyed just before the renderer, so a renderer exists for the
// factory's whole life.
bool EngineManager::CreateMeshModelFactory() {
    m_meshModelFactory = new MeshModelFactory;
    return true;
}

bool EngineManager::RunSplashScreens() {
    const CommandLine& commandLine = GetCommandLine();
    // "-splash" cancels "-nosplash": given both, the screens are shown. Skipping them leaves
    // m_quitDuringSplash false, so StartGame goes on to start the game.
    if (commandLine.HasOption(u"-nosplash") && !commandLine.HasOption(u"-splash")) return true;
    m_splashRunning = true;
    m_quitDuringSplash = ShowSplashScreens();
    m_splashRunning = false;
    return true;
}

// A program ended during the splash screens never starts the game.
bool EngineManager::StartGame() { return m_quitDuringSplash || m_game->Start(); }

// Needs a completed start, as the preference store and the game are used unchecked. Preferences
// come first because they are read from the sound manager and the renderer, which Shutdown
// deletes; the game's own Shutdown still finds the services in place.
void EngineManager::Exit() {
    SavePreferences();
    ReportOptions();
    m_game->Shutdown();
    Shutdown();
}

// Sound and the display mode are kept as the sound manager and the renderer
// end them; until they exist, as they were.
void EngineManager::SavePreferences() {
    if (m_soundManager) m_systemPreferences.audioEnabled = m_soundManager->IsEnabled();
    m_systemPreferences.fullscreen = m_renderer ? !m_renderer->IsWindowed() : m_fullscreenNow;
    m_systemPreferences.softwareDevice = false;
    m_systemPreferences.autoDetectSoftware = false;
    SaveSystemPreferences(*m_preferenceStore, m_systemPreferences);
}

// Takes the pointer by reference so that the member itself becomes null. A null service is skipped
// without a call to the observer, which lets Shutdown run after a start that stopped midway and
// keeps a second run from deleting a service twice.
template <class Service>
void EngineManager::DestroyService(Service*& service, EngineService which) {
    if (!service) return;
    delete service;
    service = nullptr;
    if (m_observer) m_observer->OnServiceDestroyed(which);
}

// Services go in a fixed order: each may still use those created before it.
void EngineManager::Shutdown() {
    DestroyService(m_stringTable, EngineService::StringTable);
    // Compared before the interface is deleted, because DestroyService nulls m_userInterface and
    // the match would then be lost, leaving m_input dangling. A handler set through
    // SetInputHandler is left in place.
    if (m_input == m_userInterface) m_input = nullptr;
    DestroyService(m_userInterface, EngineService::UserInterface);
    DestroyService(m_screenManager, EngineService::ScreenManager);
    // No Lua-visible object may outlive the Lua state.
    DestroyService(m_console, EngineService::Console);
    DestroyService(m_luaMgr, EngineService::LuaManager);
    DestroyService(m_effectTemplates, EngineService::EffectTemplates);
    DestroyService(m_frameClock, EngineService::FrameClock);
    DestroyService(m_timerInstanceList, EngineService::TimerInstanceList);
    DestroyService(m_soundManager, EngineService::SoundManager);
    DestroyService(m_resourceCache, EngineService::ResourceCache);
    DestroyService(m_meshModelFactory, EngineService::MeshModelFactory);
    DestroyService(m_renderer, EngineService::Renderer);
    DestroyService(m_xmlCache, EngineService::XmlCache);
    DestroyService(m_fileSystem, EngineService::FileSystem);
    DestroyService(m_preferenceStore, EngineService::PreferenceStore);
    DestroyService(m_timerScheduler, EngineService::TimerScheduler);
    DestroyService(m_timeManager, EngineService::TimeManager);
    if (m_window) m_window->Hide();
    // The library hears of the session's end even after a failed start-up.
    m_usageReport.Shutdown(u"ui");
    DestroyMainWindow();
    m_game = nullptr;
    DestroyService(m_logger, EngineService::Logger);
    if (!m_keepClassRecords) {
        RClass::DestroyAllClasses();
        if (m_observer) m_observer->OnServiceDestroyed(EngineService::ClassRecords);
    }
    DestroyService(m_singleInstance, EngineService::SingleInstance);
}

void EngineManager::DestroyMainWindow() {
    if (!m_window) return;
    m_window->Destroy();
    DestroyService(m_window, EngineService::Window);
}

// Only sets a flag, so code running inside the loop can call it: the services stay until
// PumpMessages returns and Run calls Exit.
void EngineManager::Quit() { m_quitRequested = true; }

void EngineManager::RequestClose() {
    if (m_window && m_window->IsValid()) m_window->PostClose();
}

void EngineManager::SetSuspended(bool suspended) { m_suspended = suspended; }

void EngineManager::SetFullscreen(bool fullscreen, bool force) {
    if (!force && (m_fullscreenLocked || fullscreen == m_fullscreenNow)) return;
    // Set before the switch because SwitchToFullscreen puts it back to false on failure; set
    // afterwards, it would name a mode the window is not in.
    m_fullscreenNow = fullscreen;
    if (fullscreen) SwitchToFullscreen();
    else SwitchToWindowed();
    // The time the switch took is not caught up.
    if (m_frameClock) m_frameClock->Resync();
}

// Where the system cannot show the window full screen, the window and the
// engine stay framed: the picture is never made for a screen it does not cover.
void EngineManager::SwitchToFullscreen() {
    // Read while the window still has its frame, but kept only once the style change succeeds. A
    // window at 120, 90 that goes full screen at 0, 0 is thus put back at 120, 90.
    const Platform::ScreenRect rect = m_window->GetWindowRect();
    if (!m_window->SetFullscreenStyle()) {
        m_fullscreenNow = false;
        return;
    }
    m_savedWindowPosition = WindowPoint(rect.left, rect.top);
    if (m_renderer) m_renderer->SetFullscreen(true);
    if (!m_renderer || !m_renderer->IsWidescreen()) m_window->SetClientSize(m_params.width, m_params.height);
}

void EngineManager::SwitchToWindowed() {
    // The renderer leaves full screen before the window changes. The frame comes back ahead of the
    // client size, because the outer size needed for a given client area depends on the style.
    if (m_renderer) m_renderer->SetFullscreen(false);
    m_window->SetWindowedStyle();
    m_window->MoveTo(m_savedWindowPosition.x, m_savedWindowPosition.y);
    m_window->SetClientSize(m_params.width, m_params.height);
    Platform::ReleaseCursorClip();
}

}  // namespace TarnEngine
