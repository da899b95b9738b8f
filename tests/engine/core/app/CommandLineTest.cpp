/*
 * Checks how a command line is cut into words and how options and their values are found among
 * them. Two helpers fix the constructor's settings, so the tables vary only the text: one drops a
 * program path in front, the other begins with the options at once. The last test goes through the
 * process's raw bytes instead, into words and back out again.
 */
#include "engine/core/app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace TarnEngine {
namespace {

using Words = std::vector<WString>;

// A command line as the engine builds it from the process: quotes stripped,
// "-lua" as the stop word, the program's path first.
CommandLine FromProcess(const char16_t* text) { return CommandLine(text, true, u"-lua", true); }

// The same words without a program path in front.
CommandLine Options(const char16_t* text) { return CommandLine(text, true, u"-lua", false); }

// Blanks inside quotes do not split, even when the quote opens in mid-word: the row with -data="a
// b" c yields two words, not three. Two slashes cut off the rest of the line unless they stand in
// quotes, and the stop word counts only as a whole word after the program's path.
TEST(CommandLineTest, TokenisesQuotesWhiteSpaceCommentsAndTheStopWord) {
    const struct {
        const char* what;
        const char16_t* text;
        Words words;
        // The text behind the stop word stays in one piece, with the blanks around it removed.
        WString stopWordText;
    } cases[] = {
        {"program path dropped", u"Quarnel -windowed", {u"-windowed"}, u""},
        {"quoted paths are one word without their quotes",
         u"\"C:\\Program Files\\Quarnel.exe\" -data \"C:\\My Games\\data\" -windowed",
         {u"-data", u"C:\\My Games\\data", u"-windowed"},
         u""},
        {"runs of white space separate once", u"  Quarnel \t -a\t\t-b \r\n", {u"-a", u"-b"}, u""},
        {"a lone double quote becomes an empty word", u"Quarnel -data \"", {u"-data", u""}, u""},
        {"two double quotes become an empty word", u"Quarnel \"\" -x", {u"", u"-x"}, u""},
        {"quotes inside a word stay", u"Quarnel -data=\"a b\" c", {u"-data=\"a b", u"c"}, u""},
        {"an open quote runs to the end", u"Quarnel a\"b c", {u"a\"b c"}, u""},
        {"two slashes end the line", u"Quarnel -windowed // -fullscreen", {u"-windowed"}, u""},
        {"two slashes end a word too", u"Quarnel -a//b -c", {u"-a"}, u""},
        {"quoted slashes are text", u"Quarnel -data \"/tmp//x\"", {u"-data", u"/tmp//x"}, u""},
        {"words after the stop word are kept apart", u"Quarnel -windowed -lua  print('-fullscreen')  ",
         {u"-windowed"}, u"print('-fullscreen')"},
        {"the stop word inside a folder name is text", u"Quarnel -data my-lua-games -windowed",
         {u"-data", u"my-lua-games", u"-windowed"}, u""},
        {"the stop word in the program's path is text", u"/opt/-lua -windowed", {u"-windowed"}, u""},
        {"the stop word as a prefix is text", u"Quarnel -luax -windowed", {u"-luax", u"-windowed"}, u""},
        {"nothing but the program", u"Quarnel", {}, u""},
        {"empty", u"", {}, u""},
    };
    for (const auto& c : cases) {
        // Names the table row in a failure message.
        SCOPED_TRACE(c.what);
        const CommandLine commandLine = FromProcess(c.text);
        EXPECT_EQ(commandLine.GetTokens(), c.words);
        EXPECT_EQ(commandLine.GetStopWordText(), c.stopWordText);
    }
}

TEST(CommandLineTest, QuotesStayWithoutStripping) {
    // Built directly, since both helpers strip quotes. The blank inside the quotes still does not
    // split the word.
    const CommandLine commandLine(u"Quarnel \"a b\" c", false, u"-lua", true);
    EXPECT_EQ(commandLine.GetTokens(), (Words{u"\"a b\"", u"c"}));
}

TEST(CommandLineTest, WordsAfterTheStopWordAreNotOptions) {
    const CommandLine commandLine = FromProcess(u"Quarnel -lua -fullscreen");
    // A script's own arguments must not switch the engine's options, though the same word is still
    // there as stop-word text.
    EXPECT_FALSE(commandLine.HasOption(u"-fullscreen"));
    EXPECT_EQ(commandLine.GetStopWordText(), u"-fullscreen");
}

// The whole word has to match, so both the shorter -window and the longer -windowedx miss. A word
// without a dash, such as folder, is found too.
TEST(CommandLineTest, HasOptionIgnoresTheCaseOfLettersOnly) {
    const struct {
        const char16_t* text;
        const char16_t* option;
        bool expected;
    } cases[] = {
        {u"-windowed", u"-windowed", true},
        {u"-WINDOWED", u"-windowed", true},
        {u"-window", u"-windowed", false},
        {u"-windowedx", u"-windowed", false},
        {u"-data folder", u"folder", true},
        {u"", u"-data", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        EXPECT_EQ(Options(c.text).HasOption(c.option), c.expected);
    }
}

// A missing, empty or dashed next word gives the fallback. Unlike HasOption, this lookup needs the
// exact case, so -DATA does not count as -data.
TEST(CommandLineTest, OptionValueIsTheNextWordUnlessItIsAnOption) {
    const struct {
        const char* what;
        const char16_t* text;
        WString expected;
    } cases[] = {
        {"value follows", u"-data levels", u"levels"},
        {"first occurrence wins", u"-data a -data b", u"a"},
        {"option follows", u"-data -windowed", u"fallback"},
        {"nothing follows", u"-data", u"fallback"},
        {"empty quoted value", u"-data \"\"", u"fallback"},
        {"lookup is case-sensitive", u"-DATA levels", u"fallback"},
        {"absent", u"levels", u"fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Options(c.text).GetOptionValue(u"-data", u"fallback"), c.expected);
    }
    // Without a fallback argument the answer is an empty string.
    EXPECT_EQ(Options(u"-data -windowed").GetOptionValue(u"-data"), u"");
}

// Arguments are bytes: one that is not UTF-8 must cost no option, and comes
// back unchanged on its way to the file system.
TEST(CommandLineTest, ArgumentThatIsNotUtf8KeepsEveryOption) {
    // The byte E9 followed by a space is no valid UTF-8, and FF never is.
    const CommandLine line = ReadProcessCommandLine("Quarnel caf\xe9 -windowed -data \xff");
    EXPECT_TRUE(line.HasOption(u"-windowed"));
    // A bad byte becomes a lone surrogate, DC00 plus the byte: E9 turns into DCE9. Valid UTF-8
    // never decodes to that, so the way back is unambiguous.
    EXPECT_EQ(line.GetTokens().front(), u"caf\xDCE9");
    EXPECT_EQ(ToSystemBytes(line.GetOptionValue(u"-data")), "\xff");
}

}  // namespace
}  // namespace TarnEngine
