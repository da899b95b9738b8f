/*
 * Keeps console functions in a tree of namespaces and runs command lines against it. Native and
 * Lua registrations both end in Enter, which checks the name and stores a Function holding one of
 * the two handler kinds. Execute finds the function by the line's first word, then Call splits the
 * line again, now by that function's parameter count, and hands the parts to its handler. The
 * built-in commands take the same path, with the console registered as its own handler.
 */
#include "engine/core/console/Console.h"

#include <algorithm>
#include <limits>
#include <map>

#include "engine/core/app/EngineManager.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/render/Renderer.h"

namespace TarnEngine {

TARN_IMPLEMENT_ABSTRACT_INSTANCE_CLASS(Console, LuaSubclass, u"Console", &Console::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Console)

struct Console::Function {
    int32_t parameterCount = 0;
    IConsoleHandler* handler = nullptr;  // not owned
    LuaStrongTable luaHandler;           // empty for native handlers
};

// Children and functions are separate maps, so one name can be both a namespace and a function at
// the same level.
struct Console::Namespace {
    std::map<WString, std::unique_ptr<Namespace>> children;
    std::map<WString, Function> functions;
};

namespace {

// The parts of a dotted name, blanks around each removed.
std::vector<WString> SplitName(const WString& name) {
    std::vector<WString> parts;
    name.Split(parts, u'.', true, -1);
    return parts;
}

// An empty list has no empty part, so callers test for that case themselves.
bool HasEmptyPart(const std::vector<WString>& parts) {
    for (const WString& part : parts) {
        if (part.empty()) return true;
    }
    return false;
}

void RequestRedraw() {
    Renderer* renderer = Renderer::GetInstance();
    if (renderer && renderer->GetDevice()) renderer->Invalidate();
}

// handler:HandleConsoleFunction(parts), the parts in the ANSI code page;
// errors are dropped.
void CallLuaHandler(const LuaStrongTable& handler, const std::vector<WString>& parts) {
    lua_State* L = handler.GetState();
    if (!L || !handler.PushMethod("HandleConsoleFunction")) return;
    lua_createtable(L, static_cast<int>(parts.size()), 0);
    for (size_t i = 0; i < parts.size(); ++i) {
        const AString part = WideToAnsi(parts[i].c_str());
        lua_pushlstring(L, part.data(), part.size());
        // Lua arrays start at 1: the function's name lands at index 1 and its first parameter at
        // 2. The call also pops the string, leaving the table on top for the next round.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    lua::SafeCall(L, 2, 0);
}

int RegisterConsoleFunctionLua(lua_State* L) {
    Console* console = GetLuaObject<Console>(L, 1).Get();
    if (!console) return 0;
    WString name;
    int32_t parameterCount = 0;
    // A wrong argument makes the script's call return false; without a console it returns no value
    // at all.
    const bool fits = lua::GetString(L, name, 2) && lua::GetInt(L, parameterCount, 3) && lua_istable(L, 4);
    return lua::PushBool(L, fits && console->RegisterLuaFunction(name, parameterCount, L, 4));
}

int UnregisterConsoleFunctionLua(lua_State* L) {
    Console* console = GetLuaObject<Console>(L, 1).Get();
    WString name;
    if (console && lua::GetString(L, name, 2)) console->UnregisterFunction(name);
    return 0;
}

}  // namespace

// Each count is used twice: it is registered for the check in Call, and RunConsoleAction tests it
// again before running the action. That is why "echo" can read parts[1] directly.
const ConsoleAction<Console> Console::s_builtIns[] = {
    {{u"exit", 0},
     [](Console&, const ConsoleCall&) {
         if (EngineManager* engine = EngineManager::GetInstance()) engine->RequestClose();
     }},
    {{u"echo", 1}, [](Console& console, const ConsoleCall& call) { console.Print(call.parts[1]); }},
    {{u"?", 0}, [](Console& console, const ConsoleCall&) { console.ListFunctions(); }},
};

Console::Console() : m_root(std::make_unique<Namespace>()) {
    m_printBuffer.emplace_back(u"Use \"?\" to print a list of registered functions");
    AddOverlay(&m_printOverlay);
    for (const ConsoleAction<Console>& builtIn : s_builtIns) {
        RegisterFunction(builtIn.command.name, builtIn.command.parameterCount, this);
    }
    lua_State* L = lua::EngineState();
    // PushTable leaves the table on the Lua stack and lua_setglobal takes it off again.
    if (CreateLuaTable(nullptr) && PushTable()) lua_setglobal(L, "g_Console");
}

// Defined here because destroying m_root needs the complete Namespace, which the header only
// declares.
Console::~Console() = default;

void Console::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Console", lua::EngineState());
    info.AddMethod("RegisterConsoleFunction", &RegisterConsoleFunctionLua);
    info.AddMethod("UnregisterConsoleFunction", &UnregisterConsoleFunctionLua);
    RegisterLuaClass(info);
}

bool Console::RegisterFunction(const WString& name, int32_t parameterCount, IConsoleHandler* handler) {
    if (!handler) return false;
    Function function;
    function.parameterCount = parameterCount;
    // The pointer is kept as it is, so the handler must stay alive for as long as its functions
    // can be called.
    function.handler = handler;
    return Enter(name, std::move(function));
}

bool Console::RegisterFunctions(std::span<const ConsoleCommand> commands, IConsoleHandler* handler) {
    bool all = true;
    for (const ConsoleCommand& command : commands) {
        // The registration stands left of &&, so one refused name does not keep the later commands
        // from being entered.
        all = RegisterFunction(command.name, command.parameterCount, handler) && all;
    }
    return all;
}

bool Console::RegisterLuaFunction(const WString& name, int32_t parameterCount, lua_State* L, int tableIndex) {
    Function function;
    function.parameterCount = parameterCount;
    if (!function.luaHandler.ReadFromStack(L, tableIndex)) return false;
    return Enter(name, std::move(function));
}

bool Console::Enter(const WString& name, Function function) {
    const std::vector<WString> path = SplitName(name);
    // Checked before FindNamespace creates anything, so a malformed name leaves no namespaces
    // behind.
    if (path.empty() || HasEmptyPart(path)) return false;
    // Call converts the count to size_t, where a negative one could turn into a huge number.
    function.parameterCount = std::max(function.parameterCount, 0);
    Namespace* space = FindNamespace(path, true);
    // try_emplace leaves an existing entry alone, so the first registration of a name wins until
    // it is unregistered.
    return space->functions.try_emplace(path.back(), std::move(function)).second;
}

void Console::UnregisterFunction(const WString& name) {
    const std::vector<WString> path = SplitName(name);
    if (path.empty() || HasEmptyPart(path)) return;
    // With create set the result is never null, so it needs no test.
    FindNamespace(path, true)->functions.erase(path.back());
}

Console::Namespace* Console::FindNamespace(const std::vector<WString>& path, bool create) {
    Namespace* space = m_root.get();
    // Stops before the last part, which names the function: "a.b.c" walks through a and b, and a
    // single part stays at the root. Writing i + 1 instead of size() - 1 also keeps an empty path
    // from wrapping around.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        auto child = space->children.find(path[i]);
        if (child == space->children.end()) {
            if (!create) return nullptr;
            child = space->children.emplace(path[i], std::make_unique<Namespace>()).first;
        }
        space = child->second.get();
    }
    return space;
}

void Console::Execute(const WString& line, bool typed) {
    std::vector<WString> words;
    line.Split(words, u' ', true, 2);
    if (words.empty()) return;
    if (typed) {
        m_history.push_back(line);
        if (m_history.size() > MaxHistory) m_history.pop_front();
        // Puts the recall position behind the newest line, so the next Up brings back the line
        // just typed.
        m_recalled = m_history.size();
    }
    // This tests the line itself, not its first word: with a blank before the '/' it is looked up
    // as a function.
    if (line.StartsWith(u"/")) {
        if (LuaMgr* lua = LuaMgr::GetInstance()) lua->DoString(line.substr(1));
        return;
    }
    const WString& word = words[0];
    const std::vector<WString> path = SplitName(word);
    // A lookup must not create namespaces, or each mistyped name would add some to the tree.
    const Namespace* space = FindNamespace(path, false);
    if (!space) {
        Print(WString::Format(u"Couldn't find namespace for function %s", word));
        return;
    }
    RequestRedraw();
    // path.back() is undefined on an empty path, so that case goes straight to "not found".
    const auto found = path.empty() ? space->functions.end() : space->functions.find(path.back());
    if (found == space->functions.end()) {
        Print(u"Function \"" + word + u"\" wasn't found");
        return;
    }
    // A handler may unregister its own function: the call works on copies.
    const Function function = found->second;
    Call(function, word, line);
}

void Console::Call(const Function& function, const WString& word, const WString& line) {
    const int32_t count = function.parameterCount;
    // With the largest count every part is asked for; there are never that many.
    const int maxParts = count < std::numeric_limits<int32_t>::max() ? count + 1 : -1;
    ConsoleCall call{{}, *this};
    // The name takes one part more than the count. For "echo" the limit is 2, so "echo hello
    // world" gives "echo" and "hello world".
    line.Split(call.parts, u' ', true, maxParts);
    if (call.parts.size() < size_t(count) + 1) {
        Print(WString::Format(u"Invalid Param Count - Function \"%s\" uses %d parameters", word, count));
        return;
    }
    if (function.handler) {
        function.handler->HandleConsoleFunction(call);
    } else {
        CallLuaHandler(function.luaHandler, call.parts);
    }
}

void Console::Print(const WString& line) { m_printBuffer.push_back(line); }

void Console::HandleConsoleFunction(const ConsoleCall& call) { RunConsoleAction<Console>(s_builtIns, *this, call); }

// Only first-level namespaces are listed: not the root's own functions, nor deeper ones.
void Console::ListFunctions() {
    WString list;
    // The built-in commands sit in the root, so they do not appear here. The maps keep the output
    // sorted by name.
    for (const auto& [spaceName, space] : m_root->children) {
        for (const auto& [functionName, function] : space->functions) {
            list += WString::Format(u"%s.%s ( %d arg(s) )\n", spaceName, functionName, function.parameterCount);
        }
    }
    const WString text = WString::Format(u"Console functions:\n-----------------------------------\n%s\n\n", list);
    std::vector<WString> lines;
    // Each line becomes its own print buffer entry, because the log page draws one entry per row.
    text.Split(lines, u'\n', true, -1);
    for (const WString& line : lines) Print(line);
}

}  // namespace TarnEngine
