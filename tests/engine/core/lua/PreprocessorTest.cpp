/*
 * Feeds short texts to the preprocessor and compares the result exactly, one table of cases for
 * each rule. A helper runs the cases in turn through a single Preprocessor, so they also show that
 * macros, conditions and line numbers do not leak from one run to the next. Directives and skipped
 * lines leave empty lines behind, which is why expected outputs often begin with newlines: a line
 * in the result keeps its number from the source. The include tests add files held in memory and
 * check which names may be opened and where nesting and repetition stop.
 */
#include "engine/core/lua/Preprocessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MemoryScripts.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

// Null marks a failure, which leaves the empty string free to be a valid expected output.
constexpr const char* Fails = nullptr;

struct Case {
    const char* input;
    const char* output;  // Fails: the run fails
};

// Turns each byte into one 16-bit unit, which is right for ASCII text such as the file names built
// here.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

size_t Newlines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Runs every case through a fresh run of one preprocessor. A successful run
// keeps the input's line count.
void ExpectCases(const Case* begin, const Case* end) {
    // Every run starts afresh: the macros of one case never reach the next.
    Preprocessor preprocessor;
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(::testing::Message() << "input: " << c->input);
        // A marker value shows that a failed run leaves the caller's output alone.
        AString output = "untouched";
        const bool ok = preprocessor.Process(c->input, output);
        if (!c->output) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(output, "untouched");
            continue;
        }
        // A fatal failure returns from this helper, so the remaining cases of the table are not
        // run.
        ASSERT_TRUE(ok);
        EXPECT_EQ(output, c->output);
        // Checked apart from the text, so that a wrong number of lines in an expected output is
        // caught as well.
        EXPECT_EQ(Newlines(output), Newlines(c->input));
    }
}

template <size_t N>
void ExpectCases(const Case (&cases)[N]) {
    // The array's length comes from its type, so a table needs neither a count nor an end marker.
    ExpectCases(cases, cases + N);
}

}  // namespace

TEST(PreprocessorTest, PlainTextLosesOnlyCommentsAndCarriageReturns) {
    // A block comment is removed but its line breaks stay: "a --[[ one\ntwo ]] b" gives "a \n b".
    // Dashes inside quoted or long strings are text and are kept.
    const Case cases[] = {
        {"local a = 1\n\tprint(a)\n", "local a = 1\n\tprint(a)\n"},
        {"a = 1 -- note\n--whole line\nb = 2", "a = 1 \n\nb = 2"},
        {"a --[[ one\ntwo ]] b", "a \n b"},
        {"a--[[x]]b", "ab"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"s = 'A -- not a comment' .. \"B\"", "s = 'A -- not a comment' .. \"B\""},
        {"s = [[A\n--]] x", "s = [[A\n--]] x"},
        {"x = 1..2, 3.5e-2, 2E+3, a.b...c", "x = 1..2, 3.5e-2, 2E+3, a.b...c"},
        {"if a ~= b and c <= d then end  ", "if a ~= b and c <= d then end  "},
        {"x = t[#t]", "x = t[#t]"},
        {"", ""},
    };
    ExpectCases(cases);
}

TEST(PreprocessorTest, BrokenTokensFailTheText) {
    // Lua itself accepts "1." and "1.e5", but here a digit must follow the point, and an exponent
    // needs digits too.
    const Case cases[] = {
        {"s = 'open", Fails},
        {"s = [[open", Fails},
        {"--[[ open", Fails},
        {"x = 1.e5", Fails},
        {"x = 1.", Fails},
        {"x = 1e+", Fails},
    };
    ExpectCases(cases);
}

TEST(PreprocessorTest, LinesEndingInABackslashJoinTheNext) {
    const Case cases[] = {
        {"a = 1 + \\\n 2\nb", "a = 1 +  2\n\nb"},
        {"a = 1 + \\  \r\n 2", "a = 1 +  2\n"},
        {"#define A 1 + \\\n 2\nx = A", "\n\nx = 1 +  2"},
        {"s = 'a\\'b'", "s = 'a\\'b'"},
        {"x = 1 \\", "x = 1 "},
    };
    ExpectCases(cases);
}

TEST(PreprocessorTest, MacrosExpand) {
    // A parameter marked "#" takes all remaining arguments and may be empty, in which case the
    // comma before it goes too: F(1) gives "f(1 )". In a body, "#" puts the next name in quotes
    // whether or not it is a parameter, and "##" joins its neighbours. A call that spans lines
    // gives its line breaks back after the line it ends on.
    const Case cases[] = {
        {"#define A 1\nx = A", "\nx = 1"},
        {"#define A 1\n#define B A+A\nx = B", "\n\nx = 1+1"},
        {"#define A 1 -- one\nx = A", "\nx = 1"},
        {"#define A 1\ns = 'A'", "\ns = 'A'"},
        {"#define ADD(a, b) (a + b)\nx = ADD(1, 2)", "\nx = (1 + 2)"},
        {"#define ADD(a, b) (a + b)\nx = ADD((1, 2), {3, 4})", "\nx = ((1, 2) + {3, 4})"},
        {"#define F(a, #rest) f(a, rest)\nF(1)\nF(1, 2, 3)", "\nf(1 )\nf(1, 2,3)"},
        {"#define S(x) #x .. # y\ns = S(hello)", "\ns = \"hello\" ..  \"y\""},
        {"#define CAT(a, b) a ## b\nCAT(foo, bar)", "\nfoobar"},
        {"#define G() g\nG()", "\ng"},
        {"#define F(a) [a]\nF(x,)", "\n[x]"},
        {"#define F(a, b) a + b\nx = F(1,\n2)\ny", "\nx = 1 +  2\n\ny"},
        {"#define E\nx = E;", "\nx = ;"},
        {"#undef NOTHING\n#define A 1\n#undef A\nx = A", "\n\n\nx = A"},
    };
    ExpectCases(cases);
}

TEST(PreprocessorTest, MacroMisuseFailsTheText) {
    // A macro with parameters needs its "(" on the same line, and brackets inside arguments must
    // pair up by kind. A "#" parameter has to come last and does not make up for a missing
    // ordinary one. A macro that expands to itself fails instead of looping.
    const Case cases[] = {
        {"#define F(a) a\nx = F", Fails},
        {"#define F(a) a\nx = F\n(1)", Fails},
        {"#define F(a, b) a\nF(1)", Fails},
        {"#define F(a) a\nF(1, 2)", Fails},
        {"#define F(a, #rest) a\nF()", Fails},
        {"#define F(a) a\nF((1})", Fails},
        {"#define F(a) a\nF(1}", Fails},
        {"#define F(a) a\nF(1", Fails},
        {"#define F(a) x,,a\nF(1)", Fails},
        {"#define A A\nA", Fails},
        {"#define A+1", Fails},
        {"#define F(a", Fails},
        {"#define F(a,) a", Fails},
        {"#define F(#a, b) a", Fails},
        {"#define A --[[x]] 1", Fails},
        {"#define", Fails},
        {"#undef", Fails},
    };
    ExpectCases(cases);
}

TEST(PreprocessorTest, BuiltInNamesGiveFileAndLine) {
    const Case cases[] = {
        {"a\nb\nx = __LINE__", "a\nb\nx = 3"},
        {"#define A 1\n\nx = __LINE__", "\n\nx = 3"},
        {"#define L __LINE__\n\nx = L", "\n\nx = 3"},
        {"--[[\n]] x = __LINE__", "\n x = 2"},
        {"f = __FILE__", "f = \"[string]\""},
    };
    ExpectCases(cases);
}

TEST(PreprocessorTest, ConditionsNestAndMustBalance) {
    // In the first case A is defined and B is not, so "a" and "nb" survive and the other ten lines
    // become empty. In a skipped part #error, #include and #define have no effect, but nested
    // conditions are still tracked so that the right #endif closes it.
    const Case cases[] = {
        {"#define A\n#ifdef A\na\n#ifdef B\nb\n#else\nnb\n#endif\n#else\nna\n#endif\nz",
         "\n\na\n\n\n\nnb\n\n\n\n\nz"},
        {"#ifndef A\nx\n#endif", "\nx\n"},
        {"#ifdef NOPE\n#error\n#include \"missing\"\n#define A 1\n#endif\nx = A", "\n\n\n\n\nx = A"},
        {"#ifdef NOPE\n#ifdef ALSO\n#else\nx\n#endif\n#endif", "\n\n\n\n\n"},
        {"#ifdef SYSTEM_TIME\nx\n#endif", "\nx\n"},
        {"#warning \"careful\"\nx", "\nx"},
        {"#else", Fails},
        {"#ifdef A\n#else\n#else\n#endif", Fails},
        {"#endif", Fails},
        {"#ifdef A", Fails},
        {"#ifdef\n#endif", Fails},
        {"#if A\n#endif", Fails},
        {"#error", Fails},
        {"#warning careful", Fails},
        {"#", Fails},
        {"#t", Fails},          // a length expression at the start of a line reads as a directive
        {"s = [[\n#x\n]]", Fails},
    };
    ExpectCases(cases);
}

TEST(PreprocessorTest, SystemMacrosAreVisibleAndProtected) {
    // Defining or undefining a system macro is not an error; the directive is ignored and the old
    // value stays.
    const Case cases[] = {
        {"t = SYSTEM_TIME + GAME_TIME", "t = 0 + 1"},
        {"h = {HTT_All, HTT_NonAlpha, HTT_None, HTT_COUNT}", "h = {0, 1, 2, 3}"},
        {"w = {WR_Top, WR_Right, WR_Bottom, WR_Left, WR_All}", "w = {1, 2, 4, 8, 15}"},
        {"#define SYSTEM_TIME 5\nt = SYSTEM_TIME", "\nt = 0"},
        {"#undef SYSTEM_TIME\nt = SYSTEM_TIME", "\nt = 0"},
    };
    ExpectCases(cases);
}

TEST(PreprocessorTest, DeeplyNestedConditionsAreAccepted) {
    // Deep enough that handling each level by a recursive call could exhaust the native stack.
    constexpr int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "#ifdef NOPE\n";
    text += "x\n";
    for (int i = 0; i < depth; ++i) text += "#endif\n";
    Preprocessor preprocessor;
    AString output;
    ASSERT_TRUE(preprocessor.Process(AString(text), output));
    // There are 100000 opening lines, one skipped line and 100000 closing lines, so 200001 line
    // breaks remain.
    EXPECT_EQ(output, std::string(2 * depth + 1, '\n'));
}

TEST(PreprocessorTest, ExpansionThatKeepsGrowingFailsWithinBounds) {
    // The first macro repeats itself without end. The second would end, but each T multiplies its
    // argument and six nested calls raise that factor to the sixth power, so a check for
    // self-reference alone would not stop it.
    const Case cases[] = {
        {"#define A A A A A A A A A A A A A A A A\nA", Fails},
        {"#define T(x) x x x x x x x x x x x x x x x x\n#define A T(T(T(T(T(T(B))))))\nA", Fails},
    };
    ExpectCases(cases);
}

TEST(PreprocessorTest, DefineSystemMacrosFromTextKeepsExistingNames) {
    // System macros are shared by all preprocessors and cannot be undefined from a text, so the
    // new one stays for later tests; its name is chosen to clash with none of theirs. GAME_TIME
    // already exists and keeps its value 1.
    DefineSystemMacrosFromText("#define PreprocessorTestMacro(x) [x]\n#define GAME_TIME 9\n");
    const Case cases[] = {
        {"PreprocessorTestMacro(1), GAME_TIME", "[1], 1"},
        {"#undef PreprocessorTestMacro\nPreprocessorTestMacro(2)", "\n[2]"},
    };
    ExpectCases(cases);
}

// --- Includes ---

class PreprocessorIncludeTest : public ::testing::Test {
protected:
    // Declared before the reference below, which is bound to the scripts inside it.
    ScriptFileSystem fileSystem;
    MemoryScripts& files = fileSystem.Scripts();
};

TEST_F(PreprocessorIncludeTest, IncludedDefinitionsReachTheIncludingText) {
    files.Add(u"script\\defs\\colours.lua", "-- shared\n#define RED 1\n\n--[[ more ]]\n#define BLUE(x) x\n");
    files.Add(u"script\\statement.lua", "x = 1\n");
    files.Add(u"script\\inactive.lua", "#ifdef NOPE\nx = 1\n#endif\n");
    files.Add(u"script\\open.lua", "#ifdef NOPE\n");
    files.Add(u"script\\self.lua", "#include \"self.lua\"\n");
    // An included file may hold definitions, comments and blank lines but must produce no text,
    // and its line breaks are not added to the result. A condition it leaves open carries on in
    // the including text: open.lua causes "x" to be skipped, and the #endif after it closes the
    // condition.
    const Case cases[] = {
        {"#include \"defs/colours.lua\"\nc = RED + BLUE(2)", "\nc = 1 + 2"},
        {"#include 'defs/colours.lua'\nc = RED", "\nc = 1"},
        {"#include \"statement.lua\"", Fails},
        {"#include \"inactive.lua\"", Fails},  // an included file's skipped lines still count
        {"#include \"missing.lua\"", Fails},
        {"#include \"self.lua\"", Fails},
        {"#include missing.lua", Fails},
        {"#include \"open.lua\"\nx\n#endif", "\n\n"},
    };
    ExpectCases(cases);
}

TEST_F(PreprocessorIncludeTest, NamesThatLeaveTheScriptFolderAreRefusedUnread) {
    files.Add(u"script\\..\\secret.lua", "#define SECRET 1\n");
    const Case cases[] = {
        {"#include \"../secret.lua\"", Fails},
        {"#include \"a/../../secret.lua\"", Fails},
        {"#include \"..\\\\secret.lua\"", Fails},
        {"#include \"c:/secret.lua\"", Fails},
        {"#include \"C:secret.lua\"", Fails},
    };
    ExpectCases(cases);
    // Failing alone could also mean that a file was not found; an empty request list shows the
    // names were turned down before anything was opened.
    EXPECT_TRUE(files.Requests().empty());
}

TEST_F(PreprocessorIncludeTest, IncludesNestTenDeep) {
    // <name>1.lua includes <name>2.lua and so on; the last one defines DEEP.
    const auto chain = [this](const std::string& name, int levels) {
        for (int i = 1; i <= levels; ++i) {
            const std::string file = "script\\" + name + std::to_string(i) + ".lua";
            files.Add(Widen(file), i < levels ? "#include \"" + name + std::to_string(i + 1) + ".lua\"\n"
                                              : "#define DEEP 1\n");
        }
    };
    // One chain is exactly as long as the limit allows and the other one file longer, so the two
    // cases pin down the boundary.
    chain("ten", Preprocessor::MaxIncludeDepth);
    chain("eleven", Preprocessor::MaxIncludeDepth + 1);
    const Case cases[] = {
        {"#include \"ten1.lua\"\nx = DEEP", "\nx = 1"},
        {"#include \"eleven1.lua\"", Fails},
    };
    ExpectCases(cases);
}

TEST_F(PreprocessorIncludeTest, IncludesThatFanOutStopAtTheirBudget) {
    // Each level includes the next ten times: all ten levels would be 10^9 includes.
    for (int i = 1; i <= 10; ++i) {
        std::string text;
        // The test on i inside the loop condition leaves the tenth file without includes. The
        // chain is therefore ten files deep, which the depth limit allows, so the failure must
        // come from the number of includes.
        for (int copy = 0; i < 10 && copy < 10; ++copy) text += "#include \"fan" + std::to_string(i + 1) + ".lua\"\n";
        // The memory source cannot open an empty file, so the last level needs some content, and a
        // comment adds no text.
        if (i == 10) text = "-- the last level includes nothing\n";
        files.Add(Widen("script\\fan" + std::to_string(i) + ".lua"), text);
    }
    const Case cases[] = {{"#include \"fan1.lua\"", Fails}};
    ExpectCases(cases);
}
