/*
 * Checks which lines a logger passes on and exactly how they are built. The fixture replaces the
 * output with a function that collects lines, so a write adds either one entry or, when the
 * channel mask or the filter rejects it, none. Console commands go in through
 * HandleConsoleFunction and change that mask and filter for later writes. The time stamp varies,
 * so one test checks its shape and most others cut it off before comparing.
 */
#include "engine/core/log/Logger.h"

#include "engine/core/console/Console.h"

#include <gtest/gtest.h>

#include <memory>

using namespace TarnEngine;

namespace {

struct Line {
    int32_t channel;
    WString text;
};

// A logger whose output keeps every line it receives.
class LoggerTest : public testing::Test {
protected:
    LoggerTest() {
        // The text arrives as a view that owns nothing, so it is copied into the stored line.
        logger.SetOutput([this](int32_t channel, std::u16string_view line) { lines.push_back({channel, WString(line)}); });
    }

    // The line without its time stamp, which is checked on its own.
    static WString WithoutStamp(const WString& line) { return line.substr(kStampLength); }

    // The first part is the command name and the rest are its parameters, already split; the list
    // may also be empty.
    void Run(std::vector<WString> parts) { logger.HandleConsoleFunction({std::move(parts), console}); }

    static constexpr size_t kStampLength = 18;  // "yy.mm.dd/HH:MM:SS>"
    Logger logger;
    Console console;
    std::vector<Line> lines;
};

}  // namespace

TEST_F(LoggerTest, LineBeginsWithTheLocalTimeStamp) {
    logger.WriteText(kLogGame, nullptr, 0, u"x");
    ASSERT_EQ(lines.size(), 1u);
    const WString stamp = lines[0].text.substr(0, kStampLength);
    // A '9' stands for any digit and the other characters for themselves. Only the shape is
    // compared, because the time of the write cannot be known beforehand.
    const char16_t pattern[] = u"99.99.99/99:99:99>";
    for (size_t i = 0; i < kStampLength; ++i) {
        if (pattern[i] == u'9') {
            EXPECT_TRUE(stamp[i] >= u'0' && stamp[i] <= u'9') << i;
        } else {
            EXPECT_EQ(stamp[i], pattern[i]) << i;
        }
    }
}

TEST_F(LoggerTest, SourceAndLineEndFollowTheirRules) {
    struct Case {
        const char* sourceFile;
        int line;
        const char16_t* text;
        const char16_t* written;
    };
    // The source is cut after its last slash or backslash, a line number of 0 is left out, and
    // without a file a nonzero number stands alone. "\r\n" is added unless the text already ends
    // in "\n", so empty text still gives a complete line.
    const Case cases[] = {
        {"C:\\src\\engine\\Render.cpp", 42, u"hello", u"Render.cpp(42): hello\r\n"},
        {"engine/core/Files.cpp", 0, u"hello", u"Files.cpp: hello\r\n"},
        {"Plain.cpp", 3, u"hello", u"Plain.cpp(3): hello\r\n"},
        {nullptr, 7, u"hello", u"7: hello\r\n"},
        {nullptr, 0, u"hello", u"hello\r\n"},
        {nullptr, 0, u"ends its own line\n", u"ends its own line\n"},
        {nullptr, 0, u"", u"\r\n"},
    };
    for (const Case& c : cases) {
        lines.clear();
        logger.WriteText(kLogGame, c.sourceFile, c.line, c.text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(WithoutStamp(lines[0].text), WString(c.written));
    }
}

TEST_F(LoggerTest, FormatsWithTheEngineFormatterButNeverFormatsPlainText) {
    logger.Write(kLogLua, "Lua.cpp", 9, u"%s has %d %S", u"Board", 3, "chips");
    // Plain text may hold percent signs from anywhere; formatting it would read arguments that
    // were never passed.
    logger.WriteText(kLogLua, nullptr, 0, u"100%s %d %n done");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(WithoutStamp(lines[0].text), WString(u"Lua.cpp(9): Board has 3 chips\r\n"));
    EXPECT_EQ(WithoutStamp(lines[1].text), WString(u"100%s %d %n done\r\n"));
    EXPECT_EQ(lines[0].channel, kLogLua);
}

TEST_F(LoggerTest, LongLinesAreCutAndStillEndTheLine) {
    const size_t limit = Logger::kLineCapacity - 1;  // units before the terminator
    struct Case {
        size_t textLength;
        char16_t last;      // last unit of the text
        size_t written;     // length of the whole line
    };
    // The limit covers stamp, text and line end together. In the first case 18 + (limit - 20) + 2
    // is exactly the limit; with one unit more the text loses its last letter so that "\r\n" still
    // fits. In the last case the text brings its own "\n", so nothing is added and nothing cut.
    const Case cases[] = {
        {limit - kStampLength - 2, u'a', limit},       // room for the line end exactly
        {limit - kStampLength - 1, u'a', limit},       // one unit too long: cut by one
        {5000, u'a', limit},
        {5000, u'\n', limit},                          // its own line end is cut away
        {limit - kStampLength, u'\n', limit},          // fits with its own line end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textLength);
        lines.clear();
        // The last unit is part of textLength, so one letter fewer is filled in here.
        WString text(c.textLength - 1, u'a');
        text += c.last;
        logger.WriteText(kLogGame, nullptr, 0, text);
        ASSERT_EQ(lines.size(), 1u);
        const WString& line = lines[0].text;
        EXPECT_EQ(line.size(), c.written);
        EXPECT_TRUE(line.EndsWith(u"\n"));
        // Texts ending in a line feed finish differently, with "\r\n" when theirs was cut away and
        // with their own "\n" when it fitted, so only the others are checked this closely.
        if (c.last == u'a') {
            EXPECT_TRUE(line.EndsWith(u"a\r\n"));
        }
    }
}

TEST_F(LoggerTest, ChannelNamesIgnoreTheCaseOfLetters) {
    struct Case {
        const char16_t* name;
        int32_t bits;
    };
    // Names must match in full, apart from case, and an unknown one gives 0. "engine" is a group:
    // 0xFFFFBFB8 includes the other named channels except "game" (0x4000), and leaves out 0x40 and
    // the lowest three bits as well.
    const Case cases[] = {
        {u"rendering", 8},   {u"resources", 16}, {u"time", 32},        {u"library", 128},
        {u"event", 256},     {u"fs", 512},       {u"xml", 1024},       {u"ui", 2048},
        {u"audio", 4096},    {u"Instances", 8192}, {u"instances", 8192}, {u"GAME", 0x4000},
        {u"lua", 0x8000},    {u"engine", int32_t(0xFFFFBFB8)},         {u"Engine", int32_t(0xFFFFBFB8)},
        {u"nope", 0},        {u"", 0},           {u"gam", 0},          {u"games", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Logger::ChannelBits(c.name), c.bits) << WideToAnsi(c.name);
    }
}

TEST_F(LoggerTest, MaskCommandsDecideWhichChannelsAreWritten) {
    // All bits are set in -1, so a new logger writes to every channel.
    EXPECT_EQ(logger.GetChannelMask(), -1);
    Run({u"log.disableall"});
    logger.WriteText(kLogGame, nullptr, 0, u"silenced");
    EXPECT_TRUE(lines.empty());

    Run({u"log.enable", u"game"});
    Run({u"log.enable", u"not a channel"});
    // The unknown name resolves to 0 bits, so enabling it adds nothing and the mask still holds
    // "game" alone.
    EXPECT_EQ(logger.GetChannelMask(), kLogGame);
    logger.WriteText(kLogGame, nullptr, 0, u"game line");
    logger.WriteText(kLogXml, nullptr, 0, u"xml line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(WithoutStamp(lines[0].text), WString(u"game line\r\n"));

    Run({u"log.enableall"});
    Run({u"log.disable", u"XML"});
    // Disabling clears just the bits of the named channel and leaves the others set.
    EXPECT_EQ(logger.GetChannelMask(), ~kLogXml);
}

TEST_F(LoggerTest, FilterDropsLinesWithoutItsTextStampIncluded) {
    // The filter is case-sensitive and looks at the whole line. "Xml.cpp(1): parsed" holds no
    // "xml" and is dropped, the second line passes through its file name and the third through its
    // text.
    Run({u"log.filteron", u"xml"});
    logger.WriteText(kLogXml, "Xml.cpp", 1, u"parsed");
    logger.WriteText(kLogXml, "xml.cpp", 1, u"parsed");
    logger.WriteText(kLogGame, nullptr, 0, u"the xml cache");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(WithoutStamp(lines[0].text), WString(u"xml.cpp(1): parsed\r\n"));

    // Every time stamp holds a '/'.
    Run({u"log.filteron", u"/"});
    // This line has no "xml" in it, so its arrival also shows that the new filter replaced the old
    // one.
    logger.WriteText(kLogGame, nullptr, 0, u"no slash here");
    EXPECT_EQ(lines.size(), 3u);

    Run({u"log.filteroff"});
    EXPECT_TRUE(logger.GetFilter().empty());
}

TEST_F(LoggerTest, ConsoleCommandsAreListedWithTheirParameterCounts) {
    std::vector<std::pair<WString, int>> listed;
    for (const ConsoleCommand& command : Logger::ConsoleCommands()) listed.emplace_back(command.name, command.parameterCount);
    const std::vector<std::pair<WString, int>> expected = {
        {u"log.enable", 1},     {u"log.enableall", 0}, {u"log.disable", 1},
        {u"log.disableall", 0}, {u"log.filteron", 1},  {u"log.filteroff", 0},
    };
    EXPECT_EQ(listed, expected);

    // An empty command, a missing parameter and an unknown name are all ignored without touching
    // the mask.
    Run({});
    Run({u"log.enable"});
    Run({u"log.unknown"});
    EXPECT_EQ(logger.GetChannelMask(), -1);
}

TEST(LoggerLifetimeTest, CreatedLoggerIsPublishedUntilDeleted) {
    std::unique_ptr<ILogger> logger(CreateLogger());
    EXPECT_EQ(ILogger::GetInstance(), logger.get());
    // The caller owns the created logger, and deleting it must also withdraw the global pointer,
    // or later users would reach a dead object.
    logger.reset();
    EXPECT_EQ(ILogger::GetInstance(), nullptr);
}
