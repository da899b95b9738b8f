#pragma once
// The program's command line: its words and the options among them.

#include <vector>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

class CommandLine {
public:
    // The words after the program's own path, in order.
    explicit CommandLine(std::vector<WString> tokens);

    const std::vector<WString>& GetTokens() const { return m_tokens; }
    // Some word equals the option, ignoring the case of A to Z.
    bool HasOption(const WString& word) const;
    // The word after the first word that equals the option exactly, when that
    // word does not begin with '-'; otherwise the default.
    WString GetOptionValue(const WString& word, const WString& defaultValue = {}) const;
    // The first word when it does not begin with '-' (a stage to start at
    // once); empty otherwise.
    WString GetLeadingWord() const;

private:
    std::vector<WString> m_tokens;
};

// The process's command line, built on first use.
const CommandLine& GetCommandLine();

}  // namespace TarnEngine
