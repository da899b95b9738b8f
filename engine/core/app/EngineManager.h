#pragma once
// The engine manager owns every engine service: it starts them in a fixed
// order, runs the single-threaded message loop with its fixed-step frame, and
// destroys them in a fixed order. The engine drives the game only through
// ITarnGame; everything else reaches the engine through its global pointer.

#include <cstdint>

#include "engine/core/app/EngineOptions.h"
#include "engine/core/app/WindowPlacement.h"
#include "engine/core/config/SystemPreferences.h"
#include "engine/core/base/Singleton.h"
#include "engine/core/base/StringT.h"
#include "engine/core/guard/UsageReport.h"

namespace TarnEngine::Platform {
class SingleInstance;
}

namespace TarnEngine::Effects {
class EffectTemplateLibrary;
}

namespace TarnEngine {

class Console;
class FileSystemManager;
class ISoundManager;
class LuaMgr;
class MeshModelFactory;
class PreferenceFileStore;
class StringTable;
class ResourceCache;
class XmlDocumentCache;

class FrameClock;
class IUserInputHandler;
class ILogger;
class RClass;
class RenderWindow;
class Renderer;
class TimeManager;
class TimerInstanceList;
class TimerScheduler;
class ScreenManager;
class UserInterface;

// The game as the engine drives it. The engine never owns or deletes the game.
class ITarnGame {
public:
    // Last step of start-up; false ends start-up.
    virtual bool Start() = 0;
    // After every service exists, before the splash screens; the result is not looked at.
    virtual bool LoadData() = 0;
    // The window is asked to close; true lets the program end.
    virtual bool OnCloseRequest() = 0;
    // The window became active again.
    virtual void OnResume() = 0;
    // The window lost the activation while the renderer is ready.
    virtual void OnSuspend() = 0;
    // Never called by the engine.
    virtual void Reserved(int32_t first, int32_t second) = 0;
    // At exit, after the engine's preferences are written.
    virtual void Shutdown() = 0;
    // Once per full update step.
    virtual void OnFrame() = 0;

protected:
    ~ITarnGame() = default;
};

// The start-up record the program entry fills for the engine.
struct STarnGameInitParams {
    WString name;       // the game's name: window class, per-user folders, preference key
    WString title;      // the window title
    int32_t icon = 0;   // icon resource id; 0 = none
    WString productId;  // the game's 16-character product identifier; kept, not read
    int32_t width = 0;  // layout size in pixels
    int32_t height = 0;
    uint32_t backgroundColour = 0;
    bool fullscreenAllowed = false;  // false forces windowed mode
    bool fullscreenByDefault = true;  // default of the "Fullscreen" preference
    bool vsyncAllowed = true;  // false forces the "EnableVSync" preference off
    // Class of the user interface's root movie; null means the plain movie class.
    const RClass* defaultInstanceClass = nullptr;
    // Working folder when no "-data" option is given; empty = the program's folder.
    WString dataFolder;
};

// Start-up steps, in the order they run.
enum class StartupStep : uint8_t {
    WorkingFolder,   // the program's folder or the "-data" folder becomes current
    Logger,
    RemoteSession,   // refused with its message before anything else exists
    FatalHandlers,
    CrashReporting,  // the usage-report library, or the engine's own crash handler
    XmlCache,        // the XML document cache
    FileSystem,      // "data.dat", "resources.dat", "input\\" and "data\\" mounted
    StringTable,
    SingleInstance,  // a second instance raises the first one's window and fails here
    EngineOptions,   // "engine.xml"
    Preferences,     // the preference store, "System.prefs" and the display override
    LuaManager,      // the Lua state with every class and global
    Console,         // with the Lua manager's console functions
    UserInterface,   // the definition library and the root movie
    ScreenManager,   // the "_dialogs" movie under the root and "g_ScreenMgr"
    MainWindow,      // created, placed, shown; full screen locked when it does not fit
    FrameClock,
    ResourceCache,
    Permissions,     // the start-up record's full-screen and VSync permissions
    Display,  // the device and the renderer made, the window shown and the engine active
    MeshModelFactory,
    Sound,    // the sound manager, switched by "AudioEnabled" and started with "AudioChannelCount" channels
    Timers,   // timer instance list, time manager, timer scheduler
    EffectTemplates,  // the particle effect template library
    StartupComplete,  // the logger is told
    LoadData,
    Started,  // from here activation counts
    SplashScreens,  // unless "-nosplash" is given without "-splash"
    GameStart,
    ReportOptions,
};

// What shutdown destroys, in the order it destroys them.
enum class EngineService : uint8_t {
    StringTable,
    UserInterface,
    ScreenManager,
    Console,
    LuaManager,
    EffectTemplates,
    FrameClock,
    TimerInstanceList,
    SoundManager,
    ResourceCache,
    MeshModelFactory,
    Renderer,  // with its device
    XmlCache,
    FileSystem,
    PreferenceStore,
    TimerScheduler,
    TimeManager,
    Window,
    Logger,
    ClassRecords,
    SingleInstance,
};

// Watches the engine's start-up, shutdown and drawing.
class IEngineObserver {
public:
    virtual ~IEngineObserver() = default;
    // After a start-up step did its work; false makes the step fail.
    virtual bool OnStartupStep(StartupStep step) = 0;
    // After shutdown destroyed a service.
    virtual void OnServiceDestroyed(EngineService service) = 0;
    virtual void OnFrameDrawn() = 0;
};

class EngineManager : public Singleton<EngineManager> {
public:
    // keepClassRecords: shutdown leaves the class registry alone.
    explicit EngineManager(bool keepClassRecords);
    ~EngineManager();

    // Initialize, the message loop, then Exit; false when start-up failed.
    // A quit the user or the system asked for during the splash screens ends
    // start-up early, and counts as a run that ended well.
    bool Run(const STarnGameInitParams& params, ITarnGame* game);
    // The start-up steps in order; the first that fails shuts down what exists.
    bool Initialize(const STarnGameInitParams& params, ITarnGame* game);
    // Tells the game and shuts down.
    void Exit();
    // Destroys whatever services exist, in a fixed order; safe after a partial start-up.
    void Shutdown();

    // Mounts the package's archive (the name, or the name and ".dat" when it
    // has no '.') and folder once, then imports the definition libraries its
    // "_libraries.xml" lists and applies its meta documents; "input" and
    // "data" make the sound manager re-read its definitions first. False
    // when there is no library list or the import failed. Lives with the
    // scene's packages.
    bool LoadPackage(const WString& name, bool resolveReferences, bool mountOnly);

    // Ends the message loop after its current pass.
    void Quit();
    bool IsQuitRequested() const { return m_quitRequested; }
    // Asks the main window to close, as its close button would.
    void RequestClose();
    // Dispatches window messages and runs a frame step whenever none is waiting,
    // until Quit or the quit message.
    void PumpMessages();
    // At most one update of timers, time channels and the game, then one drawn
    // frame. fullStep false (splash screens, the game's loading) leaves out
    // game time, the game's timers and the game's per-frame work. While the
    // device is lost the step only tries to draw.
    void StepFrame(bool fullStep);
    // One frame through the renderer; nothing when the device cannot begin one.
    void Draw();
    // Shows the splash screens of "..\\SplashScreens.xml" in order, each in
    // its own message loop of frame steps without game time; true when the
    // user ended the program during one.
    bool ShowSplashScreens();

    // The window gained or lost the activation; only counts once started.
    void OnActivated();
    void OnDeactivated();
    // The session was locked or disconnected (true) or came back (false).
    void SetSuspended(bool suspended);

    // Switches between windowed and full-screen display. Without force,
    // nothing happens while the display is locked to full screen or when the
    // mode is already the current one.
    void SetFullscreen(bool fullscreen, bool force);
    // The current display mode.
    bool IsFullscreen() const { return m_fullscreenNow; }
    // The framed window does not fit its monitor: full screen for the whole run.
    bool IsFullscreenLocked() const { return m_fullscreenLocked; }
    // Where the framed window goes back to when full screen ends (its outer
    // top-left corner on the screen).
    WindowPoint GetSavedWindowPosition() const { return m_savedWindowPosition; }

    // Receives the main window's keys, characters and mouse; null for none.
    void SetInputHandler(IUserInputHandler* input) { m_input = input; }
    IUserInputHandler* GetInputHandler() const { return m_input; }

    // Usage reports, sent to the usage-report library with the frame clock's
    // stepped seconds (nothing happens without the library).
    // The display options, at the end of start-up and at exit.
    void ReportOptions();
    void ReportModeStart(const WString& mode);
    void ReportModeEnd(const WString& mode, double number, const WString& reason);
    void ReportStageStart(const WString& first, const WString& second);
    void ReportStageEnd(const WString& first, const WString& second, double number, const WString& result);
    void ReportItem(const WString& name);
    void ReportValue(const WString& name, const WString& value);
    // The counted reports send `number` as the named value "num" first.
    void ReportCountedAction(const WString& name, const WString& detail, int32_t number);
    void ReportCountedSkip(const WString& name, const WString& detail, int32_t number);
    void ReportCountedTip(const WString& name, const WString& detail, int32_t number);
    void ReportCountedResource(const WString& name, double value, int32_t number);
    // The device reports each presented frame through it.
    UsageReport& GetUsageReport() { return m_usageReport; }

    // Video memory ran out: shows the message over the main window and ends
    // the process at once with a failure code; nothing is saved.
    [[noreturn]] void FatalOutOfVideoMemory();

    // Watches start-up, shutdown and drawing; null for none.
    void SetObserver(IEngineObserver* observer) { m_observer = observer; }

    const WString& GetGameName() const { return m_gameName; }
    const STarnGameInitParams& GetInitParams() const { return m_params; }
    const EngineOptions& GetOptions() const { return m_options; }
    ITarnGame* GetGame() const { return m_game; }
    RenderWindow* GetRenderWindow() const { return m_window; }
    // Services register their console functions here; null outside the run.
    Console* GetConsole() const { return m_console; }
    bool GetShowSystemCursor() const { return !m_options.hasCustomCursor; }
    bool IsMipmapEnabled() const { return !m_options.disableMipMap; }
    bool IsSuspended() const { return m_suspended; }
    bool IsStarted() const { return m_started; }
    bool IsSplashRunning() const { return m_splashRunning; }
    bool IsActive() const { return m_active; }
    const SystemPreferences& GetPreferences() const { return m_systemPreferences; }

private:
    struct StartupStepEntry {
        StartupStep step;
        bool (EngineManager::*run)();
        const char* what;  // named when the start stops there
    };
    static const StartupStepEntry s_startupSteps[];

    bool EnterWorkingFolder();
    bool CreateLogger();
    bool RefuseRemoteSession();
    bool InstallFatalHandlers();
    bool StartCrashReporting();
    bool CreateXmlCache();
    bool CreateFileSystem();
    bool ClaimSingleInstance();
    bool ReadOptions();
    bool LoadPreferences();
    bool CreateStringTable();
    bool CreateLuaManager();
    bool CreateConsole();
    bool CreateUserInterface();
    bool CreateScreenManager();
    bool CreateMainWindow();
    bool CreateFrameClock();
    bool CreateResourceCache();
    bool ApplyPermissions();
    bool StartDisplay();
    bool CreateMeshModelFactory();
    bool RunSplashScreens();
    // One splash screen from start to end; true when the user quit during it.
    bool ShowSplashScreen(const WString& source, float fadeTime, float waitTime, uint32_t color,
                          const WString& soundName, bool isVideo, bool skippable);
    bool RunSplashLoop(const bool& done);
    bool StartSound();
    bool CreateTimers();
    bool CreateEffectTemplates();
    bool LoadGameData();
    bool MarkStarted();
    bool StartGame();
    bool CompleteStartup();
    bool SendOptionsReport();
    // The first instance's answer to later starts.
    void RaiseOnRequest();
    double GetReportSeconds() const;

    bool IsPaused() const;
    void RedrawOnActivation();
    void Update(bool fullStep);
    template <class Service>
    void DestroyService(Service*& service, EngineService which);
    void DestroyMainWindow();
    void LockFullscreenUnlessWindowFits();
    void SwitchToFullscreen();
    void SwitchToWindowed();
    void SavePreferences();

    Console* m_console = nullptr;
    ResourceCache* m_resourceCache = nullptr;
    MeshModelFactory* m_meshModelFactory = nullptr;
    XmlDocumentCache* m_xmlCache = nullptr;
    FileSystemManager* m_fileSystem = nullptr;
    PreferenceFileStore* m_preferenceStore = nullptr;
    FrameClock* m_frameClock = nullptr;
    TimerInstanceList* m_timerInstanceList = nullptr;
    Renderer* m_renderer = nullptr;
    ISoundManager* m_soundManager = nullptr;
    LuaMgr* m_luaMgr = nullptr;
    UserInterface* m_userInterface = nullptr;
    ScreenManager* m_screenManager = nullptr;
    TimeManager* m_timeManager = nullptr;
    TimerScheduler* m_timerScheduler = nullptr;
    StringTable* m_stringTable = nullptr;
    Effects::EffectTemplateLibrary* m_effectTemplates = nullptr;
    RenderWindow* m_window = nullptr;
    ILogger* m_logger = nullptr;
    Platform::SingleInstance* m_singleInstance = nullptr;
    ITarnGame* m_game = nullptr;
    IEngineObserver* m_observer = nullptr;
    IUserInputHandler* m_input = nullptr;

    EngineOptions m_options;
    bool m_suspended = false;
    bool m_started = false;
    bool m_splashRunning = false;
    // The user ended the program during a splash screen: the game does not start.
    bool m_quitDuringSplash = false;
    bool m_fullscreenNow = false;
    bool m_active = false;
    bool m_fullscreenLocked = false;
    bool m_quitRequested = false;
    bool m_keepClassRecords;
    // Where the window was before it went full screen, to go back to.
    WindowPoint m_savedWindowPosition;

    WString m_gameName;
    STarnGameInitParams m_params;
    SystemPreferences m_systemPreferences;
    UsageReport m_usageReport;
};

}  // namespace TarnEngine
