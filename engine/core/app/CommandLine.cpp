#include "engine/core/app/CommandLine.h"

#include <utility>

#include "engine/platform/Process.h"

namespace TarnEngine {
namespace {

bool IsOption(const WString& token) { return token.StartsWith(u"-"); }

std::vector<WString> ProcessTokens() {
    std::vector<std::string> arguments = Platform::GetProcessArguments();
    std::vector<WString> tokens;
    // The first argument is the program's own path.
    for (size_t i = 1; i < arguments.size(); ++i) tokens.push_back(FromUtf8(arguments[i]));
    return tokens;
}

}  // namespace

CommandLine::CommandLine(std::vector<WString> tokens) : m_tokens(std::move(tokens)) {}

bool CommandLine::HasOption(const WString& word) const {
    for (const WString& token : m_tokens) {
        if (token.size() == word.size() && WStrNICmp(token.c_str(), word.c_str(), word.size()) == 0) {
            return true;
        }
    }
    return false;
}

WString CommandLine::GetOptionValue(const WString& word, const WString& defaultValue) const {
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        if (m_tokens[i] != word) continue;
        const bool hasValue = i + 1 < m_tokens.size() && !IsOption(m_tokens[i + 1]);
        if (hasValue && !m_tokens[i + 1].empty()) return m_tokens[i + 1];
        break;
    }
    return defaultValue;
}

WString CommandLine::GetLeadingWord() const {
    if (m_tokens.empty() || IsOption(m_tokens.front())) return {};
    return m_tokens.front();
}

const CommandLine& GetCommandLine() {
    static const CommandLine commandLine(ProcessTokens());
    return commandLine;
}

}  // namespace TarnEngine
