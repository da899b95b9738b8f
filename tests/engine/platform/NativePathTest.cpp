/*
 * Checks that ToNativePath turns backslash paths of any case into the names found on disk, and
 * that ListFolder reports what a folder holds.
 */
#include "engine/platform/NativePath.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/fs/FsTestSupport.h"
#include "engine/platform/FileIo.h"

namespace TarnEngine::Platform {
namespace {

using Testing::ScratchFolder;

TEST(NativePathTest, ComponentsMatchTheirFolderIgnoringCase) {
    ScratchFolder folder;
    folder.Write("Alpha/Beta/gamma.txt", "g");
    folder.Write("Alpha/x.txt", "lower");
    folder.Write("Alpha/X.txt", "upper");
    const std::string absolute = folder.Path().string() + "/";
    struct Case {
        std::string engine;
        std::string native;
    };
    // For x.TXT both x.txt and X.txt match when case is ignored and neither matches exactly, so
    // X.txt is taken, because X (0x58) sorts before x (0x78). Repeated separators become one, and
    // a trailing one is kept.
    const Case cases[] = {
        {"alpha\\BETA\\Gamma.TXT", "Alpha/Beta/gamma.txt"},
        {"Alpha/Beta/gamma.txt", "Alpha/Beta/gamma.txt"},
        {"ALPHA\\x.txt", "Alpha/x.txt"},        // the spelling asked for wins
        {"alpha\\X.txt", "Alpha/X.txt"},
        {"alpha\\x.TXT", "Alpha/X.txt"},        // else the first name in order
        {"alpha\\New\\file.txt", "Alpha/New/file.txt"},  // missing parts stay as given
        {"alpha\\\\beta\\", "Alpha/Beta/"},
        {absolute + "ALPHA\\beta", absolute + "Alpha/Beta"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        EXPECT_EQ(ToNativePath(c.engine), c.native);
    }
}

TEST(NativePathTest, FileAddedAfterTheFolderWasListedIsFound) {
    ScratchFolder folder;
    folder.Write("Data/first.txt", "1");
    // A listing of Data remembered from this call would lack Second.txt, so the later call has to
    // notice the new file.
    EXPECT_EQ(ToNativePath("data/SECOND.txt"), "Data/SECOND.txt");
    folder.Write("Data/Second.txt", "2");
    EXPECT_EQ(ToNativePath("data/SECOND.txt"), "Data/Second.txt");
    EXPECT_EQ(GetPathKind(ToNativePath("DATA/second.TXT")), PathKind::File);
}

TEST(FileIoTest, ListFolderReportsNamesAndKinds) {
    ScratchFolder folder;
    folder.Write("list/file.txt", "f");
    folder.Write("list/sub/inner.txt", "i");
    std::vector<FolderEntry> entries = ListFolder("list");
    // Sorted by name because the file system returns entries in no fixed order.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "file.txt");
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "sub");
    EXPECT_TRUE(entries[1].isFolder);
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ListFolder("missing").empty());
}

}  // namespace
}  // namespace TarnEngine::Platform
