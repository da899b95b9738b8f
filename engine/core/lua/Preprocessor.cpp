/*
 * Turns script text with C-style directives and macros into plain Lua text, and fails the whole
 * run at the first thing it cannot accept. Run gathers the lines between directives into a block
 * and expands it just before the next directive takes effect, so text sees the macros defined
 * above it. Macros and conditionals belong to the Preprocessor and carry across included files,
 * while system macros are shared by all instances and looked up first. Line ends are written back
 * as they are read, so error positions in the result match the input.
 */
#include "engine/core/lua/Preprocessor.h"

#include <algorithm>
#include <string>

#include "engine/core/lua/ScriptFiles.h"

namespace TarnEngine {

namespace {

// --- Tokens ---

enum class Tok {
    End,
    Newline,
    LineComment,
    LongComment,
    Identifier,
    Hash,
    HashHash,
    LParen,
    RParen,
    Comma,
    LBrace,
    RBrace,
    Dot,
    String,
    LongString,
    Number,
    Operator,
    Other,
    Invalid,
};

// Holds offsets only, so each accessor must be given the text the lexer ran over. blankStart is
// where the previous token ended, which means the Spans of consecutive tokens join up to the
// source again. For "a  b" the second token has blankStart 1, start 3 and end 4.
struct Token {
    Tok kind;
    size_t blankStart;  // where the blanks before the token begin
    size_t start;
    size_t end;

    std::string_view Text(std::string_view source) const { return source.substr(start, end - start); }
    std::string_view Blanks(std::string_view source) const { return source.substr(blankStart, start - blankStart); }
    // The token as copied: its blanks and its text.
    std::string_view Span(std::string_view source) const { return source.substr(blankStart, end - blankStart); }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }

size_t CountNewlines(std::string_view text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Views the text without copying it, so the text has to outlive the lexer. Its state is just that
// view and an offset: a copy serves as lookahead in Substitute, and Position lets a caller
// continue with another lexer or a substring.
class Lexer {
public:
    explicit Lexer(std::string_view text, size_t position = 0) : m_text(text), m_pos(position) {}

    Token Next() {
        const size_t blankStart = m_pos;
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) ++m_pos;
        const size_t start = m_pos;
        const Tok kind = Scan();
        return {kind, blankStart, start, m_pos};
    }
    size_t Position() const { return m_pos; }

private:
    char At(size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    bool StartsAt(size_t i, std::string_view s) const { return m_text.substr(std::min(i, m_text.size())).starts_with(s); }

    Tok Scan() {
        if (m_pos >= m_text.size()) return Tok::End;
        const char c = m_text[m_pos];
        const char next = At(m_pos + 1);
        if (c == '\n') return Advance(1, Tok::Newline);
        if (c == '-' && next == '-') {
            if (StartsAt(m_pos + 2, "[[")) {
                m_pos += 4;
                return SkipLongBracket() ? Tok::LongComment : Tok::Invalid;
            }
            // The line end stays unread and comes back as a Newline token, so dropping a comment
            // does not drop its line. On a last line without one, find gives npos, hence the min.
            m_pos = std::min(m_text.find('\n', m_pos), m_text.size());
            return Tok::LineComment;
        }
        if (IsIdentifierStart(c)) {
            while (m_pos < m_text.size() && IsIdentifierChar(m_text[m_pos])) ++m_pos;
            return Tok::Identifier;
        }
        if (IsDigit(c)) return ScanNumber();
        if (c == '"' || c == '\'') return ScanQuoted(c);
        if (c == '[' && next == '[') {
            m_pos += 2;
            return SkipLongBracket() ? Tok::LongString : Tok::Invalid;
        }
        switch (c) {
        case '#': return next == '#' ? Advance(2, Tok::HashHash) : Advance(1, Tok::Hash);
        case '(': return Advance(1, Tok::LParen);
        case ')': return Advance(1, Tok::RParen);
        case ',': return Advance(1, Tok::Comma);
        case '{': return Advance(1, Tok::LBrace);
        case '}': return Advance(1, Tok::RBrace);
        case '.': return Advance(next != '.' ? 1 : At(m_pos + 2) == '.' ? 3 : 2, Tok::Dot);
        case '=':
        case '~': return next == '=' ? Advance(2, Tok::Operator) : Advance(1, Tok::Other);
        case '<':
        case '>': return Advance(next == '=' ? 2 : 1, Tok::Operator);
        default: return Advance(1, Tok::Other);
        }
    }

    Tok Advance(size_t count, Tok kind) {
        m_pos += count;
        return kind;
    }

    void SkipDigits() {
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) ++m_pos;
    }

    // Digits, an optional fraction and an optional exponent. Digits followed
    // by ".." end before the "..".
    Tok ScanNumber() {
        SkipDigits();
        // "1.5" is one number and "1..2" gives 1, ".." and 2, but "1." with neither a digit nor a
        // second dot behind it is Invalid.
        if (At(m_pos) == '.' && At(m_pos + 1) != '.') {
            if (!IsDigit(At(m_pos + 1))) return Advance(1, Tok::Invalid);
            ++m_pos;
            SkipDigits();
        }
        if (At(m_pos) == 'e' || At(m_pos) == 'E') {
            ++m_pos;
            if (At(m_pos) == '+' || At(m_pos) == '-') ++m_pos;
            if (!IsDigit(At(m_pos))) return Tok::Invalid;
            SkipDigits();
        }
        return Tok::Number;
    }

    // A backslash makes the next character part of the string.
    Tok ScanQuoted(char quote) {
        // A line end does not break the string, so callers count newlines in String tokens too.
        // The min below keeps a backslash at the very end from moving past the text.
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\\') {
                m_pos = std::min(m_pos + 2, m_text.size());
            } else {
                ++m_pos;
                if (c == quote) return Tok::String;
            }
        }
        return Tok::Invalid;
    }

    // Up to the "]]" that closes the "[[" just read, nested pairs counted.
    bool SkipLongBracket() {
        // Starts at one for the pair already open: "[[a [[b]] c]]" goes 1, 2, 1, 0 and ends at the
        // last "]]".
        int depth = 1;
        while (m_pos < m_text.size()) {
            if (StartsAt(m_pos, "[[")) {
                ++depth;
                m_pos += 2;
            } else if (StartsAt(m_pos, "]]")) {
                m_pos += 2;
                if (--depth == 0) return true;
            } else {
                ++m_pos;
            }
        }
        return false;
    }

    std::string_view m_text;
    size_t m_pos;
};

// --- Logical lines ---

struct LogicalLine {
    AString text;
    int newlines = 0;  // physical line ends it covered
    bool directive = false;
};

// Reads the line starting at pos: carriage returns dropped, lines ending in
// a backslash (blanks may follow it) joined with the next, a directive's '#'
// and the blanks around it removed. False at the end of the text.
bool ReadLine(std::string_view text, size_t& pos, LogicalLine& line) {
    if (pos >= text.size()) return false;
    line.text.clear();
    line.newlines = 0;
    size_t p = pos;
    while (p < text.size() && IsBlank(text[p])) ++p;
    line.directive = p < text.size() && text[p] == '#';
    if (line.directive) {
        ++p;
        while (p < text.size() && IsBlank(text[p])) ++p;
    } else {
        p = pos;
    }
    while (p < text.size()) {
        const char c = text[p];
        if (c == '\n') {
            ++p;
            ++line.newlines;
            break;
        }
        if (c == '\\') {
            // The backslash joins lines only when nothing but blanks and carriage returns precede
            // the line end. "a \" followed by the line "b" gives the text "a b" with newlines 2,
            // and Run writes both line ends after the text.
            size_t q = p + 1;
            while (q < text.size() && (IsBlank(text[q]) || text[q] == '\r')) ++q;
            if (q >= text.size()) {
                p = q;
                break;
            }
            if (text[q] == '\n') {
                p = q + 1;
                ++line.newlines;
                continue;
            }
            // Any other backslash is copied together with the character behind it, so the second
            // of two backslashes at a line's end is not taken for a joint.
            line.text += c;
            if (text[p + 1] != '\r') line.text += text[p + 1];
            p += 2;
            continue;
        }
        if (c != '\r') line.text += c;
        ++p;
    }
    pos = p;
    return true;
}

// An included file may hold directives, comments and blank lines only.
bool HoldsNoStatement(std::string_view block) {
    Lexer lexer(block);
    for (;;) {
        switch (lexer.Next().kind) {
        case Tok::End: return true;
        case Tok::Newline:
        case Tok::LineComment:
        case Tok::LongComment: break;
        default: return false;
        }
    }
}

// The identifier that follows, or empty when the next token is none.
std::string_view NextIdentifier(std::string_view text) {
    Lexer lexer(text);
    const Token token = lexer.Next();
    return token.kind == Tok::Identifier ? token.Text(text) : std::string_view();
}

// The contents of the double- or single-quoted string that follows, without
// its quotes; false when the next token is no such string.
bool NextString(std::string_view text, std::string_view& contents) {
    Lexer lexer(text);
    const Token token = lexer.Next();
    if (token.kind != Tok::String) return false;
    contents = text.substr(token.start + 1, token.end - token.start - 2);
    return true;
}

// --- Macro calls ---

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A blank last argument is dropped, so "F()" passes none and "F(a,)" one, while "F(,a)" passes an
// empty one and then a. Line ends become spaces because ReadArguments has counted them already and
// ExpandPass writes them after the expansion; kept here, they would appear twice.
void AddArgument(std::string_view raw, bool last, std::vector<AString>& arguments) {
    const std::string_view text = TrimBlanks(raw);
    if (last && text.empty()) return;
    AString argument(text);
    argument.ReplaceChar('\n', ' ');
    arguments.push_back(std::move(argument));
}

// Reads the arguments after a macro call's '(' up to the matching ')'.
// '(' and '{' nest and must close in order; commas at the outermost level
// separate arguments. lines counts the line ends inside the list.
bool ReadArguments(Lexer& lexer, std::string_view text, std::vector<AString>& arguments, size_t& lines) {
    // The brackets still open. In "F({1,2}, g(3,4))" the inner commas find this non-empty, so the
    // call has two arguments. Commas inside strings do not matter, as a string is a single token.
    std::vector<Tok> open;
    size_t argumentStart = lexer.Position();
    for (;;) {
        const Token token = lexer.Next();
        lines += CountNewlines(token.Text(text));
        switch (token.kind) {
        case Tok::End:
        case Tok::Invalid: return false;
        case Tok::LParen:
        case Tok::LBrace: open.push_back(token.kind); break;
        case Tok::RBrace:
            if (open.empty() || open.back() != Tok::LBrace) return false;
            open.pop_back();
            break;
        case Tok::RParen:
            if (open.empty()) {
                AddArgument(text.substr(argumentStart, token.start - argumentStart), true, arguments);
                return true;
            }
            if (open.back() != Tok::LParen) return false;
            open.pop_back();
            break;
        case Tok::Comma:
            if (open.empty()) {
                AddArgument(text.substr(argumentStart, token.start - argumentStart), false, arguments);
                argumentStart = token.end;
            }
            break;
        default: break;
        }
    }
}

int FindParameter(const Macro& macro, std::string_view name) {
    for (size_t i = 0; i < macro.parameters.size(); ++i) {
        if (macro.parameters[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// The parameter values of a call, or false when the argument count does not fit.
bool BindArguments(const Macro& macro, const std::vector<AString>& arguments, std::vector<AString>& values) {
    const size_t parameters = macro.parameters.size();
    // With a rest parameter the fixed ones must be present and the rest may be empty. For
    // parameters a and rest r, the call (1,2,3) gives the values 1 and "2,3"; the call (1) passes
    // too, as 1 + 1 is not below 2, and r is empty. The iterator arithmetic below relies on this
    // test: fixed cannot exceed the argument count after it.
    if (macro.rest ? arguments.size() + 1 < parameters : arguments.size() != parameters) return false;
    const size_t fixed = macro.rest ? parameters - 1 : parameters;
    values.assign(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(fixed));
    if (macro.rest) {
        AString rest;
        for (size_t i = fixed; i < arguments.size(); ++i) {
            if (i > fixed) rest += ',';
            rest += arguments[i];
        }
        values.push_back(std::move(rest));
    }
    return true;
}

// Writes the macro's body with the parameters replaced. "#name" becomes the
// quoted argument (or name), "##" joins its neighbours, and a comma in front
// of an empty argument goes away with it.
bool Substitute(const Macro& macro, const std::vector<AString>& values, AString& output) {
    const std::string_view body = macro.body;
    Lexer lexer(body);
    // A comma waits here until the next token shows whether an empty argument follows, and "##"
    // leaves it waiting. With the body "f(a, r)" and an empty r the comma goes, but the blank
    // before r stays. Only one comma can wait, so two in a row fail the call.
    std::string_view heldComma;
    bool holdingComma = false;
    bool joining = false;
    for (;;) {
        // Arguments can be long and a body can repeat them.
        if (output.size() > Preprocessor::MaxTextBytes) return false;
        const Token token = lexer.Next();
        if (token.kind == Tok::End) break;
        if (token.kind == Tok::Comma) {
            if (holdingComma) return false;
            holdingComma = true;
            heldComma = token.Span(body);
            continue;
        }
        if (token.kind == Tok::HashHash) {
            joining = true;
            continue;
        }
        // Blanks before "##" were not written and those after it are dropped here, so "a ## b"
        // with the values x and 1 gives "x1".
        const std::string_view blanks = joining ? std::string_view() : token.Blanks(body);
        joining = false;
        const int parameter = token.kind == Tok::Identifier ? FindParameter(macro, token.Text(body)) : -1;
        if (holdingComma && !(parameter >= 0 && values[parameter].empty())) output += heldComma;
        holdingComma = false;
        output += blanks;
        if (parameter >= 0) {
            output += values[parameter];
            continue;
        }
        if (token.kind == Tok::Hash) {
            // The copy looks one token ahead and replaces the lexer only when an identifier
            // follows. Otherwise '#' is copied as Lua's length operator, as in "#{1}".
            Lexer peek = lexer;
            const Token name = peek.Next();
            if (name.kind == Tok::Identifier) {
                lexer = peek;
                const int quoted = FindParameter(macro, name.Text(body));
                output += name.Blanks(body);
                output += '"';
                output += quoted >= 0 ? std::string_view(values[quoted]) : name.Text(body);
                output += '"';
                continue;
            }
        }
        output += token.Text(body);
    }
    if (holdingComma) output += heldComma;
    return true;
}

MacroMap& SystemMacros() {
    // Built on first use, so a ScriptConstant constructed during static initialisation finds the
    // map ready, whatever the order of the translation units.
    static MacroMap macros;
    return macros;
}

}  // namespace

// --- Running ---

bool Preprocessor::Process(const AString& input, AString& output) {
    // Every field of the previous run is reset, so an object can be used repeatedly. The text is
    // built in a local string: a failed run leaves output as it was, and input and output may be
    // the same string. The macros stay in the object afterwards, which DefineSystemMacrosFromText
    // depends on.
    m_macros.clear();
    m_conditionStack.clear();
    m_condition = 0;
    m_skippingStacked = 0;
    m_active = true;
    m_fileName = "[string]";
    m_line = 0;
    m_includeDepth = 0;
    m_includedBytes = 0;
    AString result;
    if (!Run(input, &result)) return false;
    output = std::move(result);
    return true;
}

// The main loop over one text; output is null inside an included file,
// whose text adds nothing.
bool Preprocessor::Run(std::string_view text, AString* output) {
    if (m_includeDepth > MaxIncludeDepth) return false;
    const bool included = output == nullptr;
    AString block;
    bool haveBlock = false;
    int blockLine = m_line;
    // Must run before a directive is carried out, or a later #define or #undef would change how
    // the text above it expands. A macro call can span lines within a block, but not a directive.
    const auto flush = [&]() {
        if (!haveBlock) return true;
        haveBlock = false;
        const bool ok = included ? HoldsNoStatement(block) : Expand(block, blockLine, *output);
        block.clear();
        return ok;
    };

    size_t pos = 0;
    LogicalLine line;
    while (ReadLine(text, pos, line)) {
        if (!line.directive) {
            if (!haveBlock) {
                haveBlock = true;
                blockLine = m_line;
            }
            // Skipped text leaves only its line ends, which keeps the numbering. In an included
            // file even skipped text enters the block, so a statement is refused there whichever
            // branch holds it.
            if (m_active || included) block += line.text;
            block.append(static_cast<size_t>(line.newlines), '\n');
            m_line += line.newlines;
            continue;
        }
        if (!flush()) return false;
        if (!included) output->append(static_cast<size_t>(line.newlines), '\n');
        if (!Directive(line.text)) return false;
        m_line += line.newlines;
    }
    if (!flush()) return false;
    // Only the outermost text has to close its conditionals. The stack is shared, so one opened in
    // an included file carries on in the includer, where an #endif can close it.
    return included || m_conditionStack.empty();
}

bool Preprocessor::Directive(std::string_view line) {
    struct Entry {
        std::string_view name;
        bool (Preprocessor::*handler)(std::string_view);
        bool evenWhenSkipping;
    };
    static const Entry entries[] = {
        {"define", &Preprocessor::Define, false},   {"undef", &Preprocessor::Undef, false},
        {"ifdef", &Preprocessor::IfDef, true},      {"ifndef", &Preprocessor::IfNDef, true},
        {"endif", &Preprocessor::EndIf, true},      {"else", &Preprocessor::Else, true},
        {"warning", &Preprocessor::Warning, false}, {"error", &Preprocessor::Error, false},
        {"include", &Preprocessor::Include, false},
    };
    Lexer lexer(line);
    const Token name = lexer.Next();
    if (name.kind != Tok::Identifier) return false;
    for (const Entry& entry : entries) {
        if (entry.name != name.Text(line)) continue;
        // Tested after the name is found, so an unknown directive fails even in a skipped branch.
        // The conditionals run while skipping, because nested ones must be stacked for each #endif
        // to meet its partner.
        if (!m_active && !entry.evenWhenSkipping) return true;
        return (this->*entry.handler)(line.substr(name.end));
    }
    return false;
}

// --- Directives ---

bool Preprocessor::Define(std::string_view rest) {
    Lexer lexer(rest);
    const Token name = lexer.Next();
    if (name.kind != Tok::Identifier) return false;
    Macro macro;
    macro.name = AString(name.Text(rest));
    size_t bodyFrom = name.end;
    // Only a '(' directly behind the name starts parameters: "F(x) x" takes one, while "F (x)"
    // takes none and has the body "(x)".
    if (bodyFrom < rest.size() && rest[bodyFrom] == '(') {
        macro.objectLike = false;
        Lexer parameters(rest, bodyFrom + 1);
        Token token = parameters.Next();
        if (token.kind != Tok::RParen) {
            for (;;) {
                // A '#' marks the rest parameter, and the list must close right after it, since
                // BindArguments puts the joined arguments last.
                const bool isRest = token.kind == Tok::Hash;
                if (isRest) token = parameters.Next();
                if (token.kind != Tok::Identifier) return false;
                macro.parameters.emplace_back(token.Text(rest));
                token = parameters.Next();
                if (token.kind == Tok::RParen) {
                    macro.rest = isRest;
                    break;
                }
                if (isRest || token.kind != Tok::Comma) return false;
                token = parameters.Next();
            }
        }
        bodyFrom = parameters.Position();
    } else if (bodyFrom < rest.size() && !IsBlank(rest[bodyFrom])) {
        return false;
    }

    // The body ends at the line's end or where a line comment's blanks begin.
    Lexer body(rest, bodyFrom);
    size_t bodyStart = bodyFrom;
    while (bodyStart < rest.size() && IsBlank(rest[bodyStart])) ++bodyStart;
    size_t bodyEnd = rest.size();
    for (Token token = body.Next(); token.kind != Tok::End; token = body.Next()) {
        if (token.kind == Tok::LongComment || token.kind == Tok::Invalid) return false;
        if (token.kind == Tok::LineComment) {
            bodyEnd = token.blankStart;
            break;
        }
    }
    // When the body is only a comment, bodyEnd lies before bodyStart. For the rest " A -- note"
    // they are 2 and 3, and the test gives length 0 where the subtraction would wrap around.
    macro.body = AString(rest.substr(bodyStart, bodyEnd > bodyStart ? bodyEnd - bodyStart : 0));
    const AString key = macro.name;
    m_macros[key] = std::move(macro);
    return true;
}

bool Preprocessor::Undef(std::string_view rest) {
    const std::string_view name = NextIdentifier(rest);
    if (name.empty()) return false;
    // An unknown name is no error. System macros are out of reach here and stay defined.
    if (auto found = m_macros.find(name); found != m_macros.end()) m_macros.erase(found);
    return true;
}

bool Preprocessor::IfDef(std::string_view rest) {
    const std::string_view name = NextIdentifier(rest);
    if (name.empty()) return false;
    PushCondition(!IsDefined(name));
    return true;
}

bool Preprocessor::IfNDef(std::string_view rest) {
    const std::string_view name = NextIdentifier(rest);
    if (name.empty()) return false;
    PushCondition(IsDefined(name));
    return true;
}

bool Preprocessor::Else(std::string_view) {
    // Bit 1 of m_condition means skipping and bit 2 that #else was seen. A skipped branch goes
    // from 1 to 2, so its #else is read; a taken one goes from 0 to 3. The second bit makes a
    // repeated #else fail.
    constexpr uint8_t elseSeen = 2;
    if (m_conditionStack.empty() || (m_condition & elseSeen)) return false;
    m_condition = static_cast<uint8_t>((m_condition ^ 1) | elseSeen);
    UpdateActive();
    return true;
}

bool Preprocessor::EndIf(std::string_view) {
    if (m_conditionStack.empty()) return false;
    m_condition = m_conditionStack.back();
    m_conditionStack.pop_back();
    // The condition just popped is current again and no longer counts as stacked, so its share
    // goes before UpdateActive reads the counter.
    if (m_condition & 1) --m_skippingStacked;
    UpdateActive();
    return true;
}

bool Preprocessor::Warning(std::string_view rest) {
    std::string_view text;
    return NextString(rest, text);
}

// Fails the whole run; Directive calls it only in an active branch.
bool Preprocessor::Error(std::string_view) { return false; }

bool Preprocessor::Include(std::string_view rest) {
    std::string_view name;
    if (!NextString(rest, name)) return false;
    const WString wideName = ANSIToWide(AString(name).c_str(), static_cast<int>(name.size()));
    if (!IsSafeScriptName(wideName)) return false;
    AString bytes;
    if (!ReadScriptFile(ScriptPath(wideName), bytes)) return false;
    // Every include costs at least 1 KiB of the budget, so includes that fan
    // out stop after about a thousand files.
    m_includedBytes += std::max<size_t>(bytes.size(), 1024);
    if (m_includedBytes > MaxTextBytes) return false;

    // Name and line are put back even when the nested run fails. Macros and conditionals are not
    // saved, so what the file defines reaches the includer. Run works on a view of bytes, which
    // therefore has to live until it returns.
    const AString fileName = m_fileName;
    const int line = m_line;
    m_fileName = AString(name);
    m_line = 0;
    ++m_includeDepth;
    const bool ok = Run(bytes, nullptr);
    --m_includeDepth;
    m_fileName = fileName;
    m_line = line;
    return ok;
}

void Preprocessor::PushCondition(bool skip) {
    // The enclosing condition is stacked, not the new one. Inside a skipped #ifdef, a nested
    // #ifdef of a defined name has condition 0 but m_skippingStacked 1, so its text stays
    // inactive.
    m_conditionStack.push_back(m_condition);
    if (m_condition & 1) ++m_skippingStacked;
    m_condition = skip ? 1 : 0;
    UpdateActive();
}

void Preprocessor::UpdateActive() { m_active = !(m_condition & 1) && m_skippingStacked == 0; }

// --- Expansion ---

const Macro* Preprocessor::FindMacro(std::string_view name) const {
    // System macros win: a script may define the same name, but its uses still get the system
    // macro. The pointer leads into a map, so use it before that map changes.
    const MacroMap& system = SystemMacros();
    if (auto found = system.find(name); found != system.end()) return &found->second;
    if (auto found = m_macros.find(name); found != m_macros.end()) return &found->second;
    return nullptr;
}

bool Preprocessor::IsDefined(std::string_view name) const { return FindMacro(name) != nullptr; }

// Passes over the block until one replaces nothing.
bool Preprocessor::Expand(std::string_view block, int line, AString& output) const {
    AString text(block);
    // Replacement text is not examined again in the same pass. With A defined as B and B as 1, the
    // first pass gives B, the second 1, and the third replaces nothing and ends the loop. A macro
    // that expands to its own name never settles and fails at the limit.
    for (int depth = 0; depth <= MaxExpansionDepth; ++depth) {
        AString next;
        bool replaced = false;
        if (!ExpandPass(text, line, next, replaced)) return false;
        if (!replaced) {
            if (output.size() + next.size() > MaxTextBytes) return false;
            output += next;
            return true;
        }
        text.swap(next);
    }
    return false;
}

bool Preprocessor::ExpandPass(std::string_view text, int line, AString& output, bool& replaced) const {
    Lexer lexer(text);
    std::vector<AString> arguments;
    std::vector<AString> values;
    for (;;) {
        if (output.size() > MaxTextBytes) return false;
        const Token token = lexer.Next();
        switch (token.kind) {
        case Tok::End:
            output += token.Blanks(text);
            return true;
        case Tok::Invalid: return false;
        case Tok::LineComment:
            // A comment shrinks to one blank when blanks stood before it, and to nothing
            // otherwise.
            if (token.start > token.blankStart) output += ' ';
            continue;
        case Tok::LongComment: {
            if (token.start > token.blankStart) output += ' ';
            const size_t lines = CountNewlines(token.Text(text));
            output.append(lines, '\n');
            line += static_cast<int>(lines);
            continue;
        }
        case Tok::Identifier: break;
        default:
            output += token.Span(text);
            line += static_cast<int>(CountNewlines(token.Text(text)));
            continue;
        }

        const std::string_view name = token.Text(text);
        output += token.Blanks(text);
        if (name == "__FILE__") {
            output += '"';
            output += m_fileName;
            output += '"';
            continue;
        }
        if (name == "__LINE__") {
            // line counts from zero, hence the + 1. replaced stays false because a literal needs
            // no further pass; a __LINE__ out of a macro body is handled in the next pass, which
            // that macro's replacement forces.
            output += std::to_string(line + 1);
            continue;
        }
        const Macro* macro = FindMacro(name);
        if (!macro) {
            output += name;
            continue;
        }
        replaced = true;
        if (macro->objectLike) {
            output += macro->body;
            continue;
        }
        // A function-like macro must be called: its name alone is an error. Blanks may precede the
        // '(', a line end or a comment may not.
        if (lexer.Next().kind != Tok::LParen) return false;
        arguments.clear();
        size_t lines = 0;
        if (!ReadArguments(lexer, text, arguments, lines)) return false;
        if (!BindArguments(*macro, arguments, values)) return false;
        if (!Substitute(*macro, values, output)) return false;
        // A call spread over three lines yields its text and then two line ends, so what follows
        // keeps its line. A __LINE__ among the arguments gives the line where the call starts.
        output.append(lines, '\n');
        line += static_cast<int>(lines);
    }
}

// --- System macros ---

void Preprocessor::DefineSystemMacro(const AString& name, const AString& text) {
    // The text is stored unread, so a mistake in it shows only when an expansion reaches it. An
    // earlier system macro of the same name is replaced.
    Macro macro;
    macro.name = name;
    macro.body = text;
    SystemMacros()[name] = std::move(macro);
}

const MacroMap& Preprocessor::GetSystemMacros() { return SystemMacros(); }

ScriptConstant::ScriptConstant(const char* name, int32_t value) {
    Preprocessor::DefineSystemMacro(name, AString(std::to_string(value)));
}

void DefineSystemMacrosFromText(const AString& text) {
    Preprocessor preprocessor;
    AString ignored;
    // The result is not looked at, so macros defined ahead of a failing line are still taken over.
    // An #ifndef in the text also sees the system macros registered earlier, and emplace leaves
    // those as they are, unlike DefineSystemMacro.
    preprocessor.Process(text, ignored);
    MacroMap& system = SystemMacros();
    for (const auto& [name, macro] : preprocessor.GetLocalMacros()) system.emplace(name, macro);
}

}  // namespace TarnEngine
