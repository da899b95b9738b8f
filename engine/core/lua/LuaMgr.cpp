/*
 * Owns the engine's Lua state and fills it in Initialize: functions queued by static initialisers
 * first, then the native classes, the script globals and the manager's own table. Native callers,
 * scripts and console commands all run code through the same lua:: functions, which load a chunk
 * onto a stack and then call it. Files are compiled as read, while direct text goes through the
 * preprocessor first. Class registration finds the state through EngineState, so the state has to
 * be stored in the manager before any class registers.
 */
#include "engine/core/lua/LuaMgr.h"

#include <vector>

#include "engine/core/base/Random.h"
#include "engine/core/console/Console.h"
#include "engine/core/lua/Preprocessor.h"
#include "engine/core/lua/ScriptFiles.h"
#include "engine/core/text/StringTable.h"
#include "engine/core/time/TimeManager.h"

namespace TarnEngine {

TARN_IMPLEMENT_LUA_CLASS(LuaMgr)

namespace {

// The script-side class building: _clType(Name) opens a type table,
// _clParent(Base) adds a parent, _clMember(Name).field = ... adds fields and
// _clEnd(Name) builds the class.
constexpr const char* ClassMacros =
    "#define _clType(x) local __type = {}; __type._type = #x; __type._parents = {}; __type._fields = {}; "
    "__type._fields.__type = #x\n"
    " \t\t\t\t\t\t\t\t\t\t\t\t\t\t#define _clParent(x) table.insert(__type._parents, #x)\n"
    " \t\t\t\t\t\t\t\t\t\t\t\t\t\t#define _clMember(#x) __type._fields\n"
    " \t\t\t\t\t\t\t\t\t\t\t\t\t\t#define _clEnd(#x) BuildType(__type); __type = nil\n";

// A function-local static is built on first use, so static initialisers in other source files can
// add entries whatever order they run in.
std::vector<LuaMethodEntry>& GlobalFunctions() {
    static std::vector<LuaMethodEntry> functions;
    return functions;
}

// Walks up to the parent before calling the class's own callback, because RegisterLuaClass copies
// the parents' methods and skips a parent that has no class table yet. The flag stops a base
// shared by several classes from being registered again. A class without a callback is marked too.
void RegisterLuaClassOnce(RClass* record) {
    auto* instanceClass = DynamicCast<RInstanceClass>(record);
    if (!instanceClass || instanceClass->IsLuaRegistered()) return;
    RegisterLuaClassOnce(instanceClass->GetParent());
    if (LuaRegisterFn registerLua = instanceClass->GetLuaRegister()) registerLua();
    instanceClass->SetLuaRegistered(true);
}

void ForgetRegisteredClasses() {
    for (size_t i = 0; i < RClass::ClassCount(); ++i) {
        if (auto* instanceClass = DynamicCast<RInstanceClass>(RClass::ClassAt(i))) {
            instanceClass->SetLuaRegistered(false);
        }
    }
}

// Runs the chunk on top and returns all its results; none when it fails.
int CallChunkKeepingResults(lua_State* L, int base) {
    // The base is the stack top before the chunk was loaded. With one argument the base is 1 and
    // the chunk sits at 2; the call replaces it with, say, three results, the top becomes 4 and 3
    // is returned.
    if (!lua::SafeCall(L, 0, LUA_MULTRET)) return 0;
    return lua_gettop(L) - base;
}

// The script globals.
namespace globals {

int ExecFile(lua_State* L) {
    // Tests the exact type, so a number is refused here instead of being converted to a string.
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    const int base = lua_gettop(L);
    if (!lua::LoadScript(L, AnsiToWide(lua_tostring(L, 1)))) return 0;
    return CallChunkKeepingResults(L, base);
}

int ExecString(lua_State* L) {
    WString text;
    if (!lua::GetString(L, text, 1)) return 0;
    const int base = lua_gettop(L);
    if (!lua::LoadString(L, text)) return 0;
    return CallChunkKeepingResults(L, base);
}

int IncludeScript(lua_State* L) {
    const char* name = nullptr;
    if (lua::GetString(L, name, 1)) lua::ExecuteFile(L, AnsiToWide(name));
    return 0;
}

int IncludeScriptFolder(lua_State* L) {
    const char* folder = nullptr;
    if (lua::GetString(L, folder, 1)) lua::IncludeScriptFolder(L, AnsiToWide(folder));
    return 0;
}

int Log(lua_State*) { return 0; }

int FRand(lua_State* L) { return lua::PushFloat(L, RandomGenerator::Global().NextFloat()); }

int Rand2(lua_State* L) {
    int32_t a = 0;
    int32_t b = 0;
    if (!lua::GetInt(L, a, 1) || !lua::GetInt(L, b, 2)) return 0;
    return lua::PushInt(L, RandomGenerator::Global().RangeInt(a, b));
}

int FRand2(lua_State* L) {
    float a = 0;
    float b = 0;
    if (!lua::GetFloat(L, a, 1) || !lua::GetFloat(L, b, 2)) return 0;
    return lua::PushFloat(L, RandomGenerator::Global().Range(a, b));
}

// A channel number that names no channel reads 0.
int GetTime(lua_State* L) {
    // The division is done in double and narrowed afterwards: a current value of 2500 returns 2.5.
    int32_t channel = 0;
    if (!lua::GetInt(L, channel, 1)) return 0;
    const TimeManager* time = TimeManager::GetInstance();
    const TimeRecord* record = time ? time->GetChannel(channel) : nullptr;
    return lua::PushFloat(L, record ? static_cast<float>(record->current / 1000.0) : 0.0f);
}

int GetFrameTime(lua_State* L) {
    int32_t channel = 0;
    if (!lua::GetInt(L, channel, 1)) return 0;
    const TimeManager* time = TimeManager::GetInstance();
    return lua::PushFloat(L, time ? time->GetChannelDeltaSeconds(channel) : 0.0f);
}

int TranslateString(lua_State* L) {
    WString text;
    if (!lua::GetString(L, text, 1)) return 0;
    // The qualification is needed: the bare name would find this Lua function instead of the
    // engine's.
    return PushWideStringToLua(L, TarnEngine::TranslateString(text));
}

}  // namespace globals

// Both registration and dispatch read this table, so a new command needs only a new row.
const ConsoleAction<LuaMgr> kLuaConsoleActions[] = {
    {{u"lua.dofile", 1}, [](LuaMgr& m, const ConsoleCall& c) { m.ExecuteFile(c.parts[1]); }},
    {{u"lua.dostring", 1}, [](LuaMgr& m, const ConsoleCall& c) { m.DoString(c.parts[1]); }},
    {{u"lua.collectgarbage", 0}, [](LuaMgr& m, const ConsoleCall&) { m.CollectGarbage(); }},
};

}  // namespace

namespace lua {

lua_State* EngineState() {
    LuaMgr* manager = LuaMgr::GetInstance();
    return manager ? manager->GetState() : nullptr;
}

void AddGlobalFunction(const char* name, lua_CFunction function) { GlobalFunctions().push_back({name, function}); }

bool LoadScript(lua_State* L, const WString& path) {
    if (!L || !IsSafeScriptName(path)) return false;
    WString name = path;
    // A script asking for "ui/menu.lua" gets "ui/menu.luc"; a name already ending in ".luc" stays
    // as it is.
    name.ReplaceAll(u".lua", u".luc");
    const WString fullPath = ScriptPath(name);
    AString bytes;
    if (!ReadScriptFile(fullPath, bytes)) return false;
    const AString chunkName = WideToAnsi(fullPath.c_str());
    if (luaL_loadbuffer(L, bytes.data(), bytes.size(), chunkName.c_str()) != 0) {
        // A failed load leaves its error message on the stack; popping it restores the caller's
        // stack height.
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool ExecuteFile(lua_State* L, const WString& path) { return LoadScript(L, path) && SafeCall(L, 0, 0); }

bool IncludeScriptFolder(lua_State* L, const WString& folder) {
    if (!L || !IsSafeScriptName(folder)) return false;
    const std::vector<WString> names = ListScriptFiles(ScriptPath(folder + u"\\*.luc"));
    bool allRan = !names.empty();
    // ExecuteFile stands left of && so that it still runs after an earlier file has failed.
    for (const WString& name : names) allRan = ExecuteFile(L, folder + u"/" + name) && allRan;
    return allRan;
}

bool LoadString(lua_State* L, const WString& text) {
    if (!L) return false;
    Preprocessor preprocessor;
    AString source;
    if (!preprocessor.Process(WideToAnsi(text.c_str()), source)) return false;
    // The processed source doubles as the chunk name, so Lua's error messages quote its beginning.
    if (luaL_loadbuffer(L, source.data(), source.size(), source.c_str()) != 0) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

}  // namespace lua

LuaMgr::LuaMgr() = default;

// The table is disconnected while the state is still open, because that runs its
// "OnTableDisconnect" handler. m_state is cleared before closing, so code run by the closing state
// gets null from EngineState. Clearing the class flags lets a later manager fill its new state.
LuaMgr::~LuaMgr() {
    DisconnectTable();
    lua_State* L = m_state;
    m_state = nullptr;
    lua::CloseState(L);
    ForgetRegisteredClasses();
}

bool LuaMgr::Initialize() {
    DefineSystemMacrosFromText(ClassMacros);
    m_state = lua::OpenState();
    if (!m_state) return false;
    lua::RegisterFunction(m_state, "ExecFile", &globals::ExecFile);
    lua::RegisterFunction(m_state, "ExecString", &globals::ExecString);
    for (const LuaMethodEntry& function : GlobalFunctions()) {
        lua::RegisterFunction(m_state, function.name.c_str(), function.function);
    }
    for (size_t i = 0; i < RClass::ClassCount(); ++i) RegisterLuaClassOnce(RClass::ClassAt(i));
    // This also sets the Lua class name that CreateLuaTable(nullptr) reads next, so it must come
    // first.
    RegisterLuaClass(LuaClassInfo(LuaClassName(), "LuaMgr", m_state));
    RegisterScriptGlobals();
    CreateLuaTable(nullptr);
    if (PushTable()) lua_setglobal(m_state, "LuaMgr");
    return true;
}

void LuaMgr::RegisterScriptGlobals() {
    // Before "::" the compiler looks only for namespaces and types, so globals:: still means the
    // namespace although the array has the same name.
    static const LuaMethodEntry globals[] = {
        {"IncludeScript", &globals::IncludeScript},
        {"IncludeScriptFolder", &globals::IncludeScriptFolder},
        {"log", &globals::Log},
        {"frand", &globals::FRand},
        {"rand2", &globals::Rand2},
        {"frand2", &globals::FRand2},
        {"GetTime", &globals::GetTime},
        {"GetFrameTime", &globals::GetFrameTime},
        {"TranslateString", &globals::TranslateString},
    };
    for (const LuaMethodEntry& global : globals) lua::RegisterFunction(m_state, global.name.c_str(), global.function);
}

bool LuaMgr::LoadScript(const WString& path) { return lua::LoadScript(m_state, path); }

bool LuaMgr::ExecuteFile(const WString& path) { return lua::ExecuteFile(m_state, path); }

bool LuaMgr::IncludeScriptFolder(const WString& folder) { return lua::IncludeScriptFolder(m_state, folder); }

bool LuaMgr::LoadString(const WString& text) { return lua::LoadString(m_state, text); }

// Without a state LoadString returns false, so SafeCall is not reached. Results of the chunk are
// dropped.
bool LuaMgr::DoString(const WString& text) { return LoadString(text) && lua::SafeCall(m_state, 0, 0); }

void LuaMgr::CollectGarbage() {
    if (m_state) lua_gc(m_state, LUA_GCCOLLECT, 0);
}

void LuaMgr::RegisterConsoleFunctions(Console& console) {
    for (const ConsoleAction<LuaMgr>& action : kLuaConsoleActions) {
        console.RegisterFunction(action.command.name, action.command.parameterCount, this);
    }
}

void LuaMgr::HandleConsoleFunction(const ConsoleCall& call) {
    RunConsoleAction<LuaMgr>(kLuaConsoleActions, *this, call);
}

}  // namespace TarnEngine
