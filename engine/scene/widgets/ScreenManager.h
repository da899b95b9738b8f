#pragma once
// The service through which the game opens screens and dialogs by definition
// name. Every screen is a child of one movie, "_dialogs", directly below the
// user interface's root; the manager keeps the stack of open screens, steps
// their state machines once per frame step, deletes closed screens and
// answers which modal screen is on top. Its lists hold the screens weakly, so
// a screen a script deleted simply drops out of them. Scripts reach it as
// "g_ScreenMgr", the console through "screens.create" and "screens.createmodal".

#include <vector>

#include "engine/core/base/Singleton.h"
#include "engine/core/console/IConsoleHandler.h"
#include "engine/core/lua/LuaObject.h"
#include "engine/scene/instance/IInstanceEventHandler.h"
#include "engine/scene/movie/Instance_Movie.h"

namespace TarnEngine {

class Screen;

class ScreenManager : public Singleton<ScreenManager>,
                      public IInstanceEventHandler,
                      public IConsoleHandler,
                      public LuaSubclass {
    TARN_DECLARE_CLASS(ScreenManager)
    TARN_DECLARE_LUA_CLASS(ScreenManager)

public:
    // Needs the user interface: makes "_dialogs" under its root.
    ScreenManager();
    ~ScreenManager() override;

    // Creates the screen under "_dialogs" (of the class when named) and shows
    // it when asked; a name already used there answers the existing movie
    // unchanged, unless that is a screen on its way out, which gives up the
    // name to the new screen. An empty screen name means the definition name.
    WeakRef<Instance_Movie> CreateScreenOfClass(const WString& definition, const char* className,
                                                const WString& name, bool show, bool modal);
    WeakRef<Instance_Movie> CreateScreen(const WString& definition, const WString& name, bool show, bool modal) {
        return CreateScreenOfClass(definition, "", name, show, modal);
    }
    // The open screen of exactly that name, or null.
    Screen* FindScreen(const WString& name) const;
    // Whether "_dialogs" has a child on that path.
    bool HasScreen(const WString& name) const;
    // Closes the open screen of that name; false when none has it.
    bool CloseScreen(const WString& name, bool result);
    // The top-most open modal screen not closing; null when none.
    Screen* GetActiveTopScreen() const;
    WeakRef<Instance_Movie> GetRoot() const { return m_dialogs; }
    // The living open screens, bottom first.
    std::vector<Screen*> GetOpenScreens() const;
    size_t GetClosingCount() const { return m_closing.size(); }

    // Puts the screen on top of the stack (a screen already open swaps with the top).
    void AddScreen(Screen* screen);
    // Moves an open screen to the closing list.
    void OnScreenClosed(Screen* screen);
    // Deletes closed screens, then steps every open screen, bottom first.
    void Update(float seconds);

    void OnLoad(WeakRef<Instance_Base> sender) override;
    void HandleConsoleFunction(const ConsoleCall& call) override;

    static void RegisterLua();

private:
    WeakRef<Instance_Movie> m_dialogs;
    std::vector<WeakRef<Screen>> m_open;
    std::vector<WeakRef<Screen>> m_closing;
    bool m_consoleRegistered = false;
};

}  // namespace TarnEngine
