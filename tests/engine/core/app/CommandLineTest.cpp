#include "engine/core/app/CommandLine.h"

#include <gtest/gtest.h>

namespace TarnEngine {
namespace {

CommandLine Words(std::initializer_list<const char16_t*> words) {
    std::vector<WString> tokens;
    for (const char16_t* word : words) tokens.emplace_back(word);
    return CommandLine(std::move(tokens));
}

TEST(CommandLineTest, HasOptionIgnoresTheCaseOfLettersOnly) {
    const struct {
        CommandLine commandLine;
        const char16_t* option;
        bool expected;
    } cases[] = {
        {Words({u"-windowed"}), u"-windowed", true},
        {Words({u"-WINDOWED"}), u"-windowed", true},
        {Words({u"-window"}), u"-windowed", false},
        {Words({u"-windowedx"}), u"-windowed", false},
        {Words({u"-data", u"folder"}), u"folder", true},
        {Words({}), u"-data", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.option));
        EXPECT_EQ(c.commandLine.HasOption(c.option), c.expected);
    }
}

TEST(CommandLineTest, OptionValueIsTheNextWordUnlessItIsAnOption) {
    const struct {
        const char* what;
        CommandLine commandLine;
        WString expected;
    } cases[] = {
        {"value follows", Words({u"-data", u"levels"}), u"levels"},
        {"first occurrence wins", Words({u"-data", u"a", u"-data", u"b"}), u"a"},
        {"option follows", Words({u"-data", u"-windowed"}), u"fallback"},
        {"nothing follows", Words({u"-data"}), u"fallback"},
        {"lookup is case-sensitive", Words({u"-DATA", u"levels"}), u"fallback"},
        {"absent", Words({u"levels"}), u"fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.commandLine.GetOptionValue(u"-data", u"fallback"), c.expected);
    }
}

TEST(CommandLineTest, LeadingWordNamesAStageOnlyWhenItIsNotAnOption) {
    EXPECT_EQ(Words({u"Stage1_1", u"-windowed"}).GetLeadingWord(), u"Stage1_1");
    EXPECT_EQ(Words({u"-windowed", u"Stage1_1"}).GetLeadingWord(), u"");
    EXPECT_EQ(Words({}).GetLeadingWord(), u"");
}

}  // namespace
}  // namespace TarnEngine
