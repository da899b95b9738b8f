#pragma once
// The engine's developer console: a registry of console functions in dotted
// namespaces ("audio.playsound" is "playsound" in "audio"), a runner for
// command lines with a parameter-count check, and a print buffer of lines.
// Native services register through IConsoleHandler, scripts with a handler
// table whose "HandleConsoleFunction" (handler, parts) is called. The
// console is also the Lua object "g_Console".

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/console/IConsoleHandler.h"
#include "engine/core/console/IConsoleOverlay.h"
#include "engine/core/lua/LuaObject.h"

namespace TarnEngine {

class Console : public LuaSubclass, public IConsoleHandler {
    TARN_DECLARE_CLASS(Console)
    TARN_DECLARE_LUA_CLASS(Console)

public:
    // Lines the history keeps; the oldest goes first.
    static constexpr size_t MaxHistory = 40;

    // Registers "exit", "echo" and "?"; with the engine's Lua state it also
    // becomes the global "g_Console".
    Console();
    ~Console() override;

    // Enters the function under the dotted name (blanks around each part are
    // dropped, a leading '.' is ignored, missing namespaces are created; a
    // negative count is 0). False for an empty name or part, a null handler,
    // or a name that is taken.
    bool RegisterFunction(const WString& name, int32_t parameterCount, IConsoleHandler* handler);
    // Each of a service's functions; true when all of them were entered.
    bool RegisterFunctions(std::span<const ConsoleCommand> commands, IConsoleHandler* handler);
    // The same with the table at the index of L as the handler, held strongly.
    bool RegisterLuaFunction(const WString& name, int32_t parameterCount, lua_State* L, int tableIndex);
    // Removes the function when there is one (namespaces on the way are created).
    void UnregisterFunction(const WString& name);

    // Runs one command line. A line starting with '/' is Lua text for the Lua
    // manager; otherwise the first word names the function and the rest of
    // the line is split into its parameters, the last taking what remains.
    // Failures are only printed. A typed line also goes into the history.
    void Execute(const WString& line, bool typed);

    // Appends the line to the print buffer, which is never trimmed.
    void Print(const WString& line);
    const std::vector<WString>& GetPrintBuffer() const { return m_printBuffer; }
    const std::deque<WString>& GetHistory() const { return m_history; }

    // "exit" asks the main window to close, "echo" prints its parameter and
    // "?" prints the functions of every first-level namespace.
    void HandleConsoleFunction(const ConsoleCall& call) override;

    // --- Overlays, drawn over the console's movie ---
    // Appends the page; false for null. The print buffer's page is the first.
    bool AddOverlay(IConsoleOverlay* overlay);
    size_t GetOverlayCount() const { return m_overlays.size(); }
    // 1-based; 0 is none.
    size_t GetCurrentOverlay() const { return m_currentOverlay; }
    // The movie the user interface shows the console on; overlays draw on its canvas.
    void SetMovie(const WeakRef<Instance_Movie>& movie);
    // The console's movie exists and is visible.
    bool IsVisible() const;
    // While visible: a selector hit (kind 1 picks the page its id names,
    // kind 2 steps forward or back) switches pages and answers true; any
    // other click goes to the current page.
    bool HandleMouseDown(UserInterface& ui, const ConsoleMouse& mouse);
    // Deactivates the current page and activates the numbered one (0 or a number past the last: none).
    void SelectOverlay(UserInterface& ui, size_t number);
    // Clears the movie's canvas and draws the page selectors, the current page and the input line.
    void Draw(UserInterface& ui, const RectF& rect);

    // --- The input line: typed characters, Backspace, and Enter runs the line ---
    void TypeCharacter(char16_t character);
    // The editing keys: Delete, Home, End, Left and Right move in the line or
    // delete; Up and Down step through the history (past the newest line: an
    // empty line). Other keys do nothing.
    void PressKey(uint16_t keyCode);
    // The typed text with the caret '|' at its place.
    WString GetInputLine() const;

    // The Lua class "Console": "RegisterConsoleFunction" and "UnregisterConsoleFunction".
    static void RegisterLua();

private:
    struct Function;
    struct Namespace;
    static const ConsoleAction<Console> s_builtIns[];

    bool Enter(const WString& name, Function function);
    // The namespace that holds the last part of the path, or null when one is
    // missing and create is false.
    Namespace* FindNamespace(const std::vector<WString>& path, bool create);
    void Call(const Function& function, const WString& word, const WString& line);
    void ListFunctions();

    std::unique_ptr<Namespace> m_root;
    std::vector<WString> m_printBuffer;
    std::deque<WString> m_history;
    ConsoleOverlayPrintBuffer m_printOverlay{*this};
    std::vector<IConsoleOverlay*> m_overlays;
    size_t m_currentOverlay = 0;
    WeakRef<Instance_Movie> m_movie;
    WString m_input;
    size_t m_caret = 0;
    // The history line Up and Down last recalled; the history's size is the new line.
    size_t m_recalled = 0;
};

}  // namespace TarnEngine
