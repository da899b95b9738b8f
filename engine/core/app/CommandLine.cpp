/*
 * Splits a command line into words once, in the constructor, and answers later questions from that
 * list. The loop skips white space, has ReadWord take one word with its quotes still on, and then
 * stores it or stops. Quotes come off only after the stop word test, so a quoted stop word is an
 * ordinary word. The process's own line is parsed on first use and shared from then on.
 */
#include "engine/core/app/CommandLine.h"

#include "engine/platform/Process.h"

namespace TarnEngine {
namespace {

bool IsOption(const WString& token) { return token.StartsWith(u"-"); }

size_t SkipSpace(const WString& text, size_t position) {
    while (position < text.size() && IsCSpace(text[position])) ++position;
    return position;
}

bool IsCommentAt(const WString& text, size_t position) {
    // At the last character the comparison covers one unit only, so a single trailing slash is no
    // comment.
    return text.compare(position, 2, u"//") == 0;
}

// One word as written, from position; quoted white space and quoted "//"
// belong to it. `end` is set past the word, `comment` when "//" ended it.
WString ReadWord(const WString& text, size_t position, size_t& end, bool& comment) {
    // A quote left open runs the word to the end of the text. Unquoted a//b gives "a" and sets the
    // comment flag.
    bool quoted = false;
    for (end = position; end < text.size(); ++end) {
        const char16_t unit = text[end];
        if (unit == u'"') quoted = !quoted;
        else if (!quoted && IsCSpace(unit)) break;
        else if (!quoted && IsCommentAt(text, end)) break;
    }
    comment = end < text.size() && IsCommentAt(text, end) && !quoted;
    return text.substr(position, end - position);
}

WString WithoutQuotes(WString word) {
    if (word.StartsWith(u"\"")) word.erase(0, 1);
    if (word.EndsWith(u"\"")) word.pop_back();
    return word;
}

}  // namespace

// The stop word counts only as a word of its own: a folder such as
// "my-lua-games" must not end the options.
CommandLine::CommandLine(const WString& text, bool stripQuotes, const WString& stopWord, bool skipProgram) {
    bool comment = false;
    size_t words = 0;
    for (size_t position = SkipSpace(text, 0); position < text.size() && !comment;) {
        size_t end = 0;
        WString word = ReadWord(text, position, end, comment);
        position = SkipSpace(text, end);
        // A word is empty only where "//" stands at its start; the position has not moved then,
        // and the comment flag is what ends the loop.
        if (word.empty()) continue;
        const bool isProgram = skipProgram && words++ == 0;
        if (!isProgram && !stopWord.empty() && word == stopWord) {
            // Cut from the raw text, so quotes and "//" after the stop word survive.
            m_stopWordText = WString(text.substr(end));
            m_stopWordText.Trim(u" \t\n\r\v");
            break;
        }
        m_tokens.push_back(stripQuotes ? WithoutQuotes(std::move(word)) : std::move(word));
    }
    if (skipProgram && !m_tokens.empty()) m_tokens.erase(m_tokens.begin());
}

bool CommandLine::HasOption(const WString& word) const {
    for (const WString& token : m_tokens) {
        // The sizes must match because the comparison covers only the option's length: "-windowed"
        // would otherwise pass for "-window".
        if (token.size() == word.size() && WStrNICmp(token.c_str(), word.c_str(), word.size()) == 0) {
            return true;
        }
    }
    return false;
}

WString CommandLine::GetOptionValue(const WString& word, const WString& defaultValue) const {
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        if (m_tokens[i] != word) continue;
        // A negative number such as -5 looks like an option here, so it yields the default.
        const bool hasValue = i + 1 < m_tokens.size() && !IsOption(m_tokens[i + 1]);
        if (hasValue && !m_tokens[i + 1].empty()) return m_tokens[i + 1];
        // Only the first match counts, even if a later one has a value.
        break;
    }
    return defaultValue;
}

CommandLine ReadProcessCommandLine(const std::string& bytes) {
    return CommandLine(FromSystemBytes(bytes), true, u"-lua", true);
}

const CommandLine& GetCommandLine() {
    static const CommandLine commandLine = ReadProcessCommandLine(Platform::GetProcessCommandLine());
    return commandLine;
}

const WString& GetArgumentLine() {
    static const WString line = FromSystemBytes(Platform::GetProcessArgumentLine());
    return line;
}

}  // namespace TarnEngine
