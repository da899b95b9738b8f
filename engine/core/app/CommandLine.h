#pragma once
// The program's command line: its words and the options among them.

#include <string>
#include <vector>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

class CommandLine {
public:
    // The words of a command-line text. A double quote switches quoting on and
    // off; outside quotes white space ends a word and "//" ends the command
    // line. stripQuotes removes a leading and a trailing double quote of each
    // word. A word that is exactly the stop word (outside quotes, and not the
    // program's path) ends the options: the text after it, trimmed, is kept
    // apart. skipProgram drops the first word, the program's own path.
    CommandLine(const WString& text, bool stripQuotes, const WString& stopWord, bool skipProgram);

    const std::vector<WString>& GetTokens() const { return m_tokens; }
    // The text after the stop word; the engine keeps it without reading it.
    const WString& GetStopWordText() const { return m_stopWordText; }
    // Some word equals the option, ignoring the case of A to Z.
    bool HasOption(const WString& word) const;
    // The word after the first word that equals the option exactly, when that
    // word does not begin with '-' and is not empty; otherwise the default.
    WString GetOptionValue(const WString& word, const WString& defaultValue = {}) const;

private:
    std::vector<WString> m_tokens;
    WString m_stopWordText;
};

// A process's command line from the bytes the system keeps for it (the
// program's name first), with quote stripping and the stop word "-lua".
// Bytes that are not UTF-8 cost nothing: they come back unchanged on their
// way to the file system.
CommandLine ReadProcessCommandLine(const std::string& bytes);

// This process's command line, read on first use.
const CommandLine& GetCommandLine();

// The text after the program's path exactly as the program's entry receives
// it (blanks and everything after a stop word included), read on first use.
const WString& GetArgumentLine();

}  // namespace TarnEngine
