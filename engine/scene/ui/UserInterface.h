#pragma once
// The user interface service: the one definition library of the program, the
// root movie ("root") that the frame step updates and draws, the routing of
// the window's keys and mouse to global listeners, key-input movies and the
// instances under the mouse (the hover list, published to scripts as
// "t_HitList"), the leave lists that give up-outside events, and the choice
// between the system cursor and a cursor instance of the game. Scripts reach
// it as "g_UserInterface".

#include <memory>
#include <vector>

#include "engine/core/app/UserInput.h"
#include "engine/core/base/Singleton.h"
#include "engine/core/lua/LuaObject.h"
#include "engine/scene/definition/DefinitionLibrary.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/InputEvents.h"

namespace TarnEngine {

class Console;
class RInstanceClass;

class UserInterface : public LuaSubclass, public Singleton<UserInterface>, public IUserInputHandler {
    TARN_DECLARE_CLASS(UserInterface)
    TARN_DECLARE_LUA_CLASS(UserInterface)

public:
    // defaultClass: the class of empty movies and of movies whose definition
    // names none, and of the root; null or a class that is no movie means the
    // plain movie class. With a Lua state the root becomes "root", the user
    // interface "g_UserInterface" with its "t_HitList" table.
    explicit UserInterface(const RInstanceClass* defaultClass = nullptr);
    // Unloads the tree, then deletes the definitions.
    ~UserInterface() override;

    DefinitionLibrary& GetLibrary() { return m_library; }
    // Always a movie class.
    const RInstanceClass* GetDefaultClass() const { return m_defaultClass; }
    WeakRef<Instance_Movie> GetRoot() const { return WeakRef<Instance_Movie>(m_root.Get()); }

    // One step of the whole tree.
    void Update(float seconds);
    // Places the cursor instance, then draws the tree from the root with the
    // layout-to-screen transform.
    void Render();

    TPoint<float> GetMousePosition() const {
        return {static_cast<float>(m_mouseX), static_cast<float>(m_mouseY)};
    }
    void SetMousePosition(const TPoint<float>& mouse);
    // Whether the button (0 left, 1 right, 2 middle) is held; false for any other number.
    bool IsMouseButtonHeld(int32_t button) const {
        return button >= 0 && button < eMouseButtonCount && m_held[button];
    }
    void GetLayoutSize(int32_t& width, int32_t& height) const {
        width = m_layoutWidth;
        height = m_layoutHeight;
    }
    void SetLayoutSize(int32_t width, int32_t height);

    // --- Input from the window (client pixels, buttons 0 left, 1 right, 2 middle) ---
    void OnKeyDown(uint16_t keyCode) override;
    void OnKeyUp(uint16_t keyCode) override;
    void OnChar(char16_t character) override;
    void OnMouseDown(int32_t button, uint32_t keyFlags) override;
    void OnMouseUp(int32_t button, uint32_t keyFlags) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void ReleaseMouseButtons() override;
    // The client point in layout coordinates, truncated toward zero.
    static TPoint<int32_t> ScreenToLayout(int32_t x, int32_t y, int32_t offsetX, int32_t offsetY, float scale);

    // --- Registration ---
    void AddGlobalEventListener(IEventListener* listener);
    void RemoveGlobalEventListener(IEventListener* listener);
    // Ignored for an empty handle or an instance already listed; a dead instance leaves by itself.
    void AddGlobalKeyInputHandler(const WeakRef<Instance_Base>& instance);

    // --- Hovering and the cursor ---
    // Rebuilds the hit and hover lists at the mouse (an empty hit list when
    // skipping the test) and sends the leave, enter and hover notifications.
    void UpdateHover(bool skipHitTest);
    const std::vector<WeakRef<Instance_Movie>>& GetHoverList() const { return m_hoverList; }
    void SetCursor(const WeakRef<Instance_Base>& cursor) { m_cursor = cursor; }
    void SetCustomCursorEnabled(bool enabled) { m_customCursor = enabled; }
    bool IsCustomCursorEnabled() const { return m_customCursor; }
    // Whether the game hides the system cursor behind its own; the engine manager answers it.
    void SetSystemCursorWanted(bool wanted) { m_showSystemCursor = wanted; }
    void SetBookmarked(const WeakRef<Instance_Base>& instance, bool marked);
    const std::vector<WeakRef<Instance_Base>>& GetBookmarks() const { return m_bookmarks; }
    // Whether the system cursor's display count lets it show.
    bool IsSystemCursorShown() const { return m_systemCursorCount >= 0; }

    // The engine's console, kept for the whole run (not owned); null for none.
    void SetConsole(Console* console) { m_console = console; }
    // The developer console over everything, on a movie of its own made on first show.
    void ShowConsole(bool show);
    // The key that shows and hides the console (the key below Escape). With a
    // console, the key and its character are the console's; while it shows,
    // every key and character is.
    static constexpr uint16_t kConsoleKey = 0xC0;

    static void RegisterLua();

private:
    // The console when it is shown; null otherwise.
    Console* GetShownConsole() const;
    // Every global listener in registration order, on a copy of the list.
    void NotifyListeners(const Event_Base& event);
    // The listeners hear the key first; then a copy of the live key-input entries.
    std::vector<WeakRef<Instance_Base>> BeginKeyRouting(const Event_Key& event);
    void SendMouseEvent(int32_t type, int32_t button, uint32_t keyFlags);
    void UpdateSystemCursor();
    void ShowSystemCursor(bool show);
    void PublishHitList(size_t count);
    void DropExpiredKeyHandlers();

    DefinitionLibrary m_library;
    const RInstanceClass* m_defaultClass;
    Ref<Instance_Movie> m_root;
    LuaStrongTable m_hitListTable;
    int32_t m_hitListCount = 0;
    std::vector<IEventListener*> m_listeners;
    std::vector<WeakRef<Instance_Base>> m_keyHandlers;
    int32_t m_layoutWidth = 800;
    int32_t m_layoutHeight = 600;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    bool m_held[eMouseButtonCount] = {};
    HitList m_hitList;
    HitList m_hoverList;
    HitList m_leaveLists[eMouseButtonCount];
    WeakRef<Instance_Base> m_cursor;
    bool m_mouseInside = false;
    bool m_customCursor = false;
    bool m_showSystemCursor = true;
    int32_t m_systemCursorCount = 0;
    std::vector<WeakRef<Instance_Base>> m_bookmarks;
    Console* m_console = nullptr;
    WeakRef<Instance_Movie> m_consoleMovie;
    // The console key went down: the character it types is still to come.
    bool m_consoleCharacterDue = false;
};

// The root movie of the user interface; empty while there is none.
WeakRef<Instance_Movie> GetUIRoot();

}  // namespace TarnEngine
