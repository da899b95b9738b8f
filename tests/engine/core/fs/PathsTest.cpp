/*
 * Checks the path functions in two groups. The first runs them on text alone, through tables of
 * inputs and expected results, with a trace naming the row so that a failure can be found. The
 * second lets them touch the disk. Those tests first build a ScratchFolder, which becomes the
 * working folder, so relative names such as "one\two" land in it and disappear with it.
 */
#include "engine/core/fs/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/FileIo.h"

#include "FsTestSupport.h"

namespace TarnEngine {
namespace {

struct TextCase {
    const char16_t* input;
    const char16_t* expected;
};

// Takes a WString so that the char16_t pointers in the tables convert on the way in and can be
// joined into a trace message.
std::string Utf8(const WString& text) { return ToUtf8(text); }

TEST(PathsTest, GetParentPathDropsTheLastComponent) {
    struct Case {
        const char16_t* path;
        bool keep;
        const char16_t* parent;
    };
    // With keep false the whole run of separators before the last component goes too, so "a/b//c"
    // gives "a/b"; with keep true it stays as written. A last component of "." or ".." is not a
    // name that can be dropped, so such paths come back unchanged, as does a bare
    // "\\server\share", which acts as a root.
    const Case cases[] = {
        {u"C:\\game\\data\\a.xml", false, u"C:\\game\\data"},
        {u"C:\\game\\data\\a.xml", true, u"C:\\game\\data\\"},
        {u"a/b//c", false, u"a/b"},
        {u"a/b//c", true, u"a/b//"},
        {u"C:a.xml", true, u"C:"},
        {u"/usr/bin/Quarnel", true, u"/usr/bin/"},
        {u"a.xml", true, u""},
        {u"a\\..", false, u"a\\.."},
        {u"a\\.", true, u"a\\."},
        {u"C:\\game\\", false, u"C:\\game"},
        {u"C:\\game\\", true, u"C:\\game\\"},
        {u"\\\\server\\share", false, u"\\\\server\\share"},
        {u"\\\\server\\share\\file", false, u"\\\\server\\share"},
        {u"\\\\server\\share\\file", true, u"\\\\server\\share\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.path) + (c.keep ? " keep" : ""));
        EXPECT_EQ(GetParentPath(c.path, c.keep), WString(c.parent));
    }
}

TEST(PathsTest, JoinPathAppliesEachRelativePart) {
    struct Case {
        const char16_t* base;
        const char16_t* relative;
        const char16_t* joined;
    };
    // The result uses backslashes whatever the inputs used, and spaces around a component are
    // trimmed. Each ".." removes one component of the base: "/home/x/game" with "../../etc" loses
    // "game" and "x" and becomes "\home\etc". Further ".." parts at the root are ignored, which is
    // how "/home" with three of them still gives "\etc".
    const Case cases[] = {
        {u"C:\\game\\", u"..\\x/./y", u"C:\\x\\y"},
        {u"C:\\game", u"data\\a.xml", u"C:\\game\\data\\a.xml"},
        {u"C:/game", u" data \\ a.xml ", u"C:\\game\\data\\a.xml"},
        {u"C:\\game\\", u"\\data\\\\a.xml", u"C:\\game\\data\\a.xml"},
        {u"/home/x/game", u"../../etc", u"\\home\\etc"},
        {u"/home", u"../../../etc", u"\\etc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.base) + " + " + Utf8(c.relative));
        EXPECT_EQ(JoinPath(c.base, c.relative), WString(c.joined));
    }
}

TEST(PathsTest, ComponentHelpersUseBackslashes) {
    EXPECT_EQ(AppendPathComponent(u"C:\\a", u"b/c"), u"C:\\a\\b\\c");
    EXPECT_EQ(AppendPathComponent(u"C:\\a\\", u"b"), u"C:\\a\\b");
    EXPECT_EQ(AppendPathComponent(u"C:\\a", u"\\b"), u"C:\\a\\b");
    // A trailing separator on the input survives on the result; the next check has none and gets
    // none. A bare drive root has nothing to remove.
    EXPECT_EQ(RemoveLastPathComponent(u"C:\\a\\b\\"), u"C:\\a\\");
    EXPECT_EQ(RemoveLastPathComponent(u"C:/a/b"), u"C:\\a");
    EXPECT_EQ(RemoveLastPathComponent(u"C:\\"), u"C:\\");
    EXPECT_EQ(RemoveExtension(u"sounds\\click.ogg"), u"sounds\\click");
    // Only the text after the last dot counts as the extension.
    EXPECT_EQ(RemoveExtension(u"a.b.c"), u"a.b");
    EXPECT_EQ(RemoveExtension(u"plain"), u"plain");
}

TEST(PathsTest, NameClassification) {
    struct Case {
        const char16_t* path;
        bool driveColon;
        bool disk;
        bool plainRelative;
    };
    // The two separators differ at the front of a path: "/etc/passwd" is a disk path, while
    // "\a.xml" is neither a disk path nor a plain relative name. A leading dot also rules out a
    // plain relative name, even for ".hidden", which climbs nowhere.
    const Case cases[] = {
        {u"data\\a.xml", false, false, true},
        {u"C:\\a.xml", true, true, false},
        {u"a:b", true, true, false},
        {u"/etc/passwd", false, true, false},
        {u"\\a.xml", false, false, false},
        {u"..\\SplashScreens.xml", false, false, false},
        {u".hidden", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        EXPECT_EQ(HasDriveColon(c.path), c.driveColon);
        EXPECT_EQ(IsDiskPath(c.path), c.disk);
        EXPECT_EQ(IsPlainRelativeName(c.path), c.plainRelative);
    }
}

TEST(PathsTest, WildcardMatch) {
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool caseSensitive;
        bool matches;
    };
    const Case cases[] = {
        {u"sounds/sub/b.ogg", u"sounds/*.ogg", false, true},
        {u"anything", u"", false, true},
        {u"", u"", false, true},
        {u"anything", u"*", false, true},
        {u"a", u"a?", false, false},
        {u"ab", u"a?", false, true},
        {u"abc", u"a?", false, false},
        {u"Sounds/Click.OGG", u"sounds/*.ogg", false, true},
        {u"Sounds/Click.OGG", u"sounds/*.ogg", true, false},
        {u"abcbd", u"a*b?", false, true},
        {u"abcbd", u"a*?*d", false, true},
        {u"abc", u"a**?", false, true},
        {u"ab", u"a*?*?", false, false},
        {u"x.xml.bak", u"*.xml", false, false},
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", u"*a*a*a*a*a*a*a*a*a*a*a*b", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.text) + " ~ " + Utf8(c.pattern));
        EXPECT_EQ(WildcardMatch(c.text, c.pattern, c.caseSensitive), c.matches);
    }
}

TEST(PathsTest, ResolveBelowRootRefusesPathsThatLeaveTheirRoot) {
    struct Case {
        const char16_t* root;
        const char16_t* relative;
        bool inside;
        const char16_t* resolved;
    };
    // For a relative root the limit is the working folder, not the root itself: one ".." from
    // "data\" may reach "SplashScreens.xml", but a second one is refused. For an absolute root the
    // limit is the root, so a single ".." already fails. A leading separator on the relative part
    // does not restart at the disk root.
    const Case cases[] = {
        {u"data\\", u"a\\b.xml", true, u"data\\a\\b.xml"},
        {u"data\\", u"a/../b.xml", true, u"data\\b.xml"},
        {u"data\\", u"..\\SplashScreens.xml", true, u"SplashScreens.xml"},
        {u"data\\", u"..\\..\\secret", false, u""},
        {u"data\\", u"a\\..\\..\\..\\secret", false, u""},
        {u"data\\", u"/etc/passwd", true, u"data\\etc\\passwd"},
        {u"..\\outside\\", u"a.xml", false, u""},
        {u"/srv/game/", u"a\\.\\b.xml", true, u"/srv/game/a\\b.xml"},
        {u"/srv/game/", u"..\\secret", false, u""},
        {u"/srv/game", u"x", true, u"/srv/game\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.root) + " + " + Utf8(c.relative));
        // The marker shows that a refused path leaves the output argument alone.
        WString resolved = u"untouched";
        EXPECT_EQ(ResolveBelowRoot(c.root, c.relative, resolved), c.inside);
        EXPECT_EQ(resolved, c.inside ? WString(c.resolved) : WString(u"untouched"));
    }
}

TEST(PathsTest, CreateFolderPathMakesEveryFolderBeforeASeparator) {
    Testing::ScratchFolder folder;
    // The text after the last separator is taken as a file name, so "one" and "one\two" are made
    // but "three" is not. The trailing separator in the later call is what makes "three" a folder.
    EXPECT_TRUE(CreateFolderPath(u"one\\two/three"));
    EXPECT_TRUE(FolderExists(u"one\\two"));
    EXPECT_FALSE(FolderExists(u"one\\two\\three"));
    EXPECT_TRUE(CreateFolderPath(folder.EnginePath() + u"one\\two\\three\\"));
    EXPECT_TRUE(FolderExists(u"one/two/three"));
    EXPECT_TRUE(EnsureFolder(false, u"one"));
    EXPECT_FALSE(EnsureFolder(false, u"missing"));

    // A plain file now stands where a folder is needed, so the path below it cannot be made.
    folder.Write("file", "x");
    EXPECT_TRUE(FileExists(u"file"));
    EXPECT_FALSE(FolderExists(u"file"));
    EXPECT_FALSE(CreateFolderPath(u"file\\sub\\"));
}

TEST(PathsTest, CurrentAndModuleFolders) {
    Testing::ScratchFolder folder;
    WString current = GetCurrentFolder();
    // The current folder comes without a trailing separator, while EnginePath() ends in one.
    EXPECT_EQ(current + u"/", folder.EnginePath());
    EXPECT_EQ(MakeAbsolutePath(u"x\\y"), JoinPath(current, u"x\\y"));
    WString module = GetModulePath();
    ASSERT_FALSE(module.empty());
    EXPECT_TRUE(FileExists(module));
    EXPECT_EQ(GetModuleFolder(true), GetParentPath(module, true));
}

// Linux names are bytes: a folder whose name is not UTF-8 must still be
// found again through the engine path made of it.
TEST(PathsTest, FolderNamesThatAreNotUtf8KeepTheirBytes) {
    Testing::ScratchFolder folder;
    // None of the three high bytes forms valid UTF-8 here: 0xE9 and 0xC3 would need continuation
    // bytes after them, and 0xFF never occurs in UTF-8.
    const std::string native = (folder.Path() / "caf\xe9 \xff\xc3(").string();
    ASSERT_TRUE(std::filesystem::create_directory(native));
    ASSERT_TRUE(Platform::SetCurrentFolder(native));
    const WString current = GetCurrentFolder();
    // Each undecodable byte becomes one unit, 0xDC00 plus the byte, so 0xE9 turns into 0xDCE9.
    // Valid UTF-8 never decodes to such a lone surrogate, which is why the next check can get the
    // exact native bytes back.
    EXPECT_EQ(current.Right(5), WString(u"\xDCE9 \xDCFF\xDCC3("));
    EXPECT_EQ(NativePathOf(current), native);
    EXPECT_TRUE(FolderExists(current));
    EXPECT_EQ(MakeAbsolutePath(u"x"), JoinPath(current, u"x"));
}

}  // namespace
}  // namespace TarnEngine
