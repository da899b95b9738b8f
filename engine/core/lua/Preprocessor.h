#pragma once
// The script preprocessor: C-style #define (object-like, with parameters,
// with a trailing rest parameter written "#name"), #undef, #ifdef, #ifndef,
// #else, #endif, #include of macro-only files, #warning and #error, and the
// names __FILE__ and __LINE__, over a Lua-aware tokenizer. Besides the macros
// a script defines, the system macros are always visible and cannot be
// changed by scripts. The output has exactly as many lines as the input, so
// Lua's line numbers stay right.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

struct Macro {
    AString name;
    AString body;
    std::vector<AString> parameters;
    // The last parameter takes all remaining arguments, joined with ",".
    bool rest = false;
    // Defined without a parameter list.
    bool objectLike = true;
};

using MacroMap = std::map<AString, Macro, std::less<>>;

class Preprocessor {
public:
    // Includes nest at most this deep; expansion rescans at most this many times.
    static constexpr int MaxIncludeDepth = 10;
    static constexpr int MaxExpansionDepth = 10;
    // Bound on the expanded text of a run and on the bytes its includes read.
    static constexpr size_t MaxTextBytes = size_t(1) << 20;

    // Expands the text. True with output assigned; on any failure false, and
    // output is left as it was.
    bool Process(const AString& input, AString& output);

    // A system macro or a macro of the current run.
    bool IsDefined(std::string_view name) const;
    // The macros the last run defined.
    const MacroMap& GetLocalMacros() const { return m_macros; }

    // Enters an object-like system macro, replacing one of the same name.
    static void DefineSystemMacro(const AString& name, const AString& text);
    static const MacroMap& GetSystemMacros();

private:
    bool Run(std::string_view text, AString* output);
    bool Directive(std::string_view line);
    bool Define(std::string_view rest);
    bool Undef(std::string_view rest);
    bool IfDef(std::string_view rest);
    bool IfNDef(std::string_view rest);
    bool Else(std::string_view rest);
    bool EndIf(std::string_view rest);
    bool Warning(std::string_view rest);
    bool Error(std::string_view rest);
    bool Include(std::string_view rest);

    bool Expand(std::string_view block, int line, AString& output) const;
    bool ExpandPass(std::string_view text, int line, AString& output, bool& replaced) const;
    const Macro* FindMacro(std::string_view name) const;

    void PushCondition(bool skip);
    void UpdateActive();

    MacroMap m_macros;
    AString m_fileName;
    int m_line = 0;
    int m_includeDepth = 0;
    size_t m_includedBytes = 0;
    // Condition state: bit 0 the section is skipped, bit 1 its #else was seen.
    uint8_t m_condition = 0;
    std::vector<uint8_t> m_conditionStack;
    // Stacked states that skip: with it the active flag costs nothing to recompute.
    size_t m_skippingStacked = 0;
    bool m_active = true;
};

// Registers an integer constant for scripts at program start: a system macro
// whose text is the value in decimal.
class ScriptConstant {
public:
    ScriptConstant(const char* name, int32_t value);
};

// Runs the text through a fresh preprocessor and makes every macro it defined
// a system macro, unless a system macro of that name exists.
void DefineSystemMacrosFromText(const AString& text);

}  // namespace TarnEngine
