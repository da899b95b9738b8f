/*
 * Checks that XML files are found through the mounted file system, decoded, parsed and kept by
 * name. LoadFile hands its caller a tree to own, while GetDocument returns a pointer into a tree
 * that the cache keeps until Unload. The fixture mounts the scratch folder's "data" folder, so a
 * file written to "data/x.xml" is requested as "x.xml". Changing a file on disk has no effect on a
 * cached document, and several tests use this to tell memory from disk.
 */
#include "engine/core/config/XmlDocumentCache.h"

#include <gtest/gtest.h>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"

namespace TarnEngine {
namespace {

using Testing::Bytes;
using Testing::ScratchFolder;

Bytes Utf16(bool littleEndian, const std::u16string& text) {
    // Starts with the byte order mark and then splits each unit in two: 0x20AC becomes AC 20 in
    // little-endian order and 20 AC in big-endian.
    Bytes bytes = littleEndian ? Bytes{0xFF, 0xFE} : Bytes{0xFE, 0xFF};
    for (char16_t unit : text) {
        uint8_t low = static_cast<uint8_t>(unit), high = static_cast<uint8_t>(unit >> 8);
        bytes.push_back(littleEndian ? low : high);
        bytes.push_back(littleEndian ? high : low);
    }
    return bytes;
}

class XmlDocumentCacheTest : public ::testing::Test {
protected:
    void SetUp() override { m_files.AddSource(new FSLooseFiles(u"data\\", u"System")); }

    // Members are destroyed in reverse order, so the cache and the file manager are gone before
    // the scratch folder.
    ScratchFolder m_folder;
    FileSystemManager m_files;
    XmlDocumentCache m_cache;
};

TEST_F(XmlDocumentCacheTest, CacheIsPublishedWhileItLives) { EXPECT_EQ(XmlDocumentCache::GetInstance(), &m_cache); }

TEST_F(XmlDocumentCacheTest, FilesParseAlikeInEveryAcceptedEncoding) {
    // Both characters take one unit in UTF-16 but two and three bytes in UTF-8, so a wrong
    // decoding would alter the value.
    const std::u16string text = u"<Root v='\u00FC\u20AC'/>";
    const struct {
        const char* file;
        Bytes bytes;
        // Big-endian text is refused even with a correct mark. The "<garbage" after the NUL does
        // no harm, because reading stops at the NUL.
        bool parses;
    } cases[] = {
        {"utf16le.xml", Utf16(true, text), true},
        {"utf16le_nul.xml", Utf16(true, text + u'\0' + u"<garbage"), true},
        {"utf8.xml", Testing::ToBytes(ToUtf8(text)), true},
        {"utf8_mark.xml", Testing::ToBytes("\xEF\xBB\xBF" + ToUtf8(text)), true},
        {"utf16be.xml", Utf16(false, text), false},
        {"two_bytes.xml", Testing::ToBytes("<a"), false},
        {"unclosed.xml", Testing::ToBytes("<Root><Child></Root>"), false},
        {"binary.xml", Bytes{0x00, 0xFF, 0x3C, 0x80, 0x3E}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_folder.Write(std::string("data/") + c.file, c.bytes);
        std::unique_ptr<XmlNode> root = XmlDocumentCache::LoadFile(FromUtf8(c.file), false);
        ASSERT_EQ(root != nullptr, c.parses);
        if (!root) continue;
        EXPECT_EQ(root->GetAttribute(u"v", u""), u"\u00FC\u20AC");
        EXPECT_EQ(root->GetFileName(), FromUtf8(c.file));
    }
    EXPECT_FALSE(XmlDocumentCache::LoadFile(u"missing.xml", false));
}

TEST_F(XmlDocumentCacheTest, DocumentsAreSharedByTheirExactName) {
    m_folder.Write("data/Audio/Audio.xml", "<Audio/>");
    XmlNode* first = m_cache.GetDocument(u"Audio\\Audio.xml");
    ASSERT_TRUE(first);
    EXPECT_EQ(m_cache.GetDocument(u"Audio\\Audio.xml"), first);
    // The lower-case name reaches the same file but is a separate key, so it gets a second tree.
    XmlNode* lowerCase = m_cache.GetDocument(u"audio\\audio.xml");
    ASSERT_TRUE(lowerCase);
    EXPECT_NE(lowerCase, first);
    EXPECT_FALSE(m_cache.GetDocument(u"Audio\\Missing.xml"));
}

TEST_F(XmlDocumentCacheTest, UnloadDropsTheTreeSoTheNextRequestReadsTheFileAgain) {
    m_folder.Write("data/list.xml", "<List version='1'/>");
    ASSERT_TRUE(m_cache.GetDocument(u"list.xml"));
    m_folder.Write("data/list.xml", "<List version='2'/>");
    EXPECT_EQ(m_cache.GetDocument(u"list.xml")->GetAttributeInt(u"version", 0), 1);
    // Unload matches names exactly too, so the capital letter makes this call do nothing.
    m_cache.Unload(u"List.xml");
    EXPECT_EQ(m_cache.GetDocument(u"list.xml")->GetAttributeInt(u"version", 0), 1);
    // This destroys the tree, so pointers taken from it earlier must not be used afterwards.
    m_cache.Unload(u"list.xml");
    EXPECT_EQ(m_cache.GetDocument(u"list.xml")->GetAttributeInt(u"version", 0), 2);
}

// LeakSanitizer fails these tests when a destroyed root leaves its children behind.
TEST_F(XmlDocumentCacheTest, UnloadingACachedDocumentFreesItsWholeTree) {
    m_folder.Write("data/deep.xml", "<a><b><c><d/></c></b><e/></a>");
    ASSERT_TRUE(m_cache.GetDocument(u"deep.xml"));
    m_cache.Unload(u"deep.xml");
    // Loading again leaves a tree for the cache's own destruction to free, so both ways out are
    // covered.
    ASSERT_TRUE(m_cache.GetDocument(u"deep.xml"));
}

TEST_F(XmlDocumentCacheTest, LoadedRootOwnsItsWholeTree) {
    m_folder.Write("data/deep.xml", "<a><b><c><d/></c></b><e/></a>");
    std::unique_ptr<XmlNode> root = XmlDocumentCache::LoadFile(u"deep.xml", false);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetNodeValue(u"b/c/d"), u"");
    // An empty element and a missing path both give empty text, so the node itself has to be
    // looked up.
    EXPECT_TRUE(root->FindNode(u"b/c/d"));
}

TEST_F(XmlDocumentCacheTest, ExistsForCachedDocumentsAndMountedFiles) {
    m_folder.Write("data/here.xml", "<Here/>");
    ASSERT_TRUE(m_cache.GetDocument(u"here.xml"));
    m_folder.Write("data/later.xml", "<Later/>");
    // With its file gone, here.xml can be found only in the cache; later.xml was never requested,
    // so only on disk.
    std::filesystem::remove(m_folder.Path() / "data/here.xml");
    EXPECT_TRUE(m_cache.Exists(u"here.xml"));
    EXPECT_TRUE(m_cache.Exists(u"later.xml"));
    EXPECT_FALSE(m_cache.Exists(u"nowhere.xml"));
}

TEST(XmlDocumentCacheWithoutFilesTest, NothingLoadsWithoutAFileSystem) {
    // No file manager exists in this test, and requests must fail quietly.
    XmlDocumentCache cache;
    EXPECT_FALSE(cache.GetDocument(u"engine.xml"));
    EXPECT_FALSE(cache.Exists(u"engine.xml"));
}

}  // namespace
}  // namespace TarnEngine
