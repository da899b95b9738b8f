/*
 * Parses short XML strings into engine options and compares the resulting flags and channel count
 * with what is expected. ExpectDefaults keeps the default values in one place, so the tests for
 * broken, empty or misspelt documents share them. The last test takes another path: it calls
 * ReadEngineOptions, which finds an option once a file system manager, a document cache and a
 * mounted folder exist together.
 */
#include "engine/core/app/EngineOptions.h"

#include <gtest/gtest.h>

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"

namespace TarnEngine {
namespace {

void ExpectDefaults(const EngineOptions& options) {
    EXPECT_FALSE(options.pauseOnLostFocus);
    EXPECT_FALSE(options.hasCustomCursor);
    EXPECT_EQ(options.audioChannelCount, 16u);
    EXPECT_FALSE(options.openGL);
    EXPECT_FALSE(options.disableMipMap);
}

TEST(EngineOptionsTest, FlagsCountWhenPresentWhateverTheirContent) {
    const EngineOptions options = ParseEngineOptions(
        "<Engine><PauseOnLostFocus>0</PauseOnLostFocus><HasCustomCursor/>"
        "<OpenGL>false</OpenGL><DisableMipMap/></Engine>");
    EXPECT_TRUE(options.pauseOnLostFocus);
    EXPECT_TRUE(options.hasCustomCursor);
    EXPECT_TRUE(options.openGL);
    EXPECT_TRUE(options.disableMipMap);
}

TEST(EngineOptionsTest, NamesAreCaseSensitiveAndOnlyChildrenOfTheRootCount) {
    ExpectDefaults(ParseEngineOptions(
        "<Engine><pauseonlostfocus/><Group><OpenGL/></Group><audiochannelcount>4</audiochannelcount></Engine>"));
}

TEST(EngineOptionsTest, AudioChannelCountIsUnsignedWithAutomaticBase) {
    // The prefix picks the base: 0x20 is 2 * 16 = 32 and 010 is octal 8. Leading blanks and
    // trailing text are skipped. Too large a number stops at the maximum, while -1 wraps round to
    // the same value. An element without digits gives 0, not the default 16.
    const struct {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"32", 32},
        {"0x20", 32},
        {"010", 8},
        {" 24 channels", 24},
        {"", 0},
        {"many", 0},
        {"99999999999", 0xFFFFFFFFu},
        {"-1", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string xml = std::string("<Engine><AudioChannelCount>") + c.text + "</AudioChannelCount></Engine>";
        EXPECT_EQ(ParseEngineOptions(xml).audioChannelCount, c.expected);
    }
}

TEST(EngineOptionsTest, BrokenOrEmptyDocumentsGiveTheDefaults) {
    for (const char* text : {"", "<Engine><OpenGL></Engine>", "not xml at all", "<Engine/>"}) {
        SCOPED_TRACE(text);
        ExpectDefaults(ParseEngineOptions(text));
    }
}

TEST(EngineOptionsTest, FileIsReadFromTheMountedSourcesThroughTheDocumentCache) {
    // Neither a manager nor a cache exists yet, and further down both exist without a source: both
    // times the defaults come back.
    ExpectDefaults(ReadEngineOptions());
    FileSystemManager files;
    XmlDocumentCache cache;
    ExpectDefaults(ReadEngineOptions());
    files.AddSource(new FSLooseFiles(
        FromUtf8(QUARNEL_SOURCE_DIR "/tests/engine/core/app/fixtures/pause_on_lost_focus/data/"), u"System"));
    EXPECT_TRUE(ReadEngineOptions().pauseOnLostFocus);
}

}  // namespace
}  // namespace TarnEngine
