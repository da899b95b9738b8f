/*
 * Exercises the definition library through two ways in: Import parses definitions straight from a
 * string, while ImportList reads the files named in a library list from a scratch folder, with an
 * optional meta document and a console for messages. Tests write the files first, import them,
 * then look at the library and the printed lines. Importing a name again adds a version with the
 * next index, and a lookup without an index returns the newest.
 */
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/console/Console.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/definition/Definition_Image.h"
#include "engine/scene/definition/Definition_Movie.h"

namespace TarnEngine::Testing {
namespace {

std::string Images(const std::vector<std::string>& names, const std::string& source = "a.png") {
    std::string out;
    for (const std::string& name : names) {
        out += "<Definition type=\"image\" name=\"" + name + "\" src=\"" + source + "\"/>";
    }
    return out;
}

// Definition files and library lists in a scratch folder read through the document cache.
class DefinitionLibraryTest : public SceneTest {
protected:
    DefinitionLibraryTest() { files.AddSource(new FSLooseFiles(scratch.EnginePath(), u"System")); }

    void WriteFile(const std::string& name, const std::string& definitions) {
        scratch.Write(name, "<Definitions>" + definitions + "</Definitions>");
    }
    // An empty meta string passes a null meta root. Both parsed trees die on return, so the
    // library must keep no pointer into them.
    bool ImportList(const std::string& libraries, const std::string& meta = "", bool check = false) {
        const auto list = ParseXml("<Libraries>" + libraries + "</Libraries>");
        const auto metaRoot = meta.empty() ? nullptr : ParseXml("<Meta>" + meta + "</Meta>");
        return Library().ImportLibraries(documents, list.get(), metaRoot.get(), &console, check, false);
    }
    const std::vector<WString>& Printed() const { return console.GetPrintBuffer(); }
    bool PrintedLine(const char* line) const {
        const WString wanted = FromUtf8(line);
        return std::find(Printed().begin(), Printed().end(), wanted) != Printed().end();
    }

    // Members are destroyed in reverse order, so the scratch folder outlives the file system that
    // reads from it.
    ScratchFolder scratch;
    FileSystemManager files;
    XmlDocumentCache documents;
    Console console;
};

TEST_F(DefinitionLibraryTest, ImportingAFileTwiceAddsNewerVersionsUnderEachName) {
    WriteFile("one.xml", Images({"a", "b"}));
    ASSERT_TRUE(ImportList("<library file=\"one.xml\"/>"));
    EXPECT_TRUE(PrintedLine("\t\t2 new definitions."));
    ASSERT_TRUE(ImportList("<library file=\"one.xml\"/>"));
    EXPECT_TRUE(PrintedLine("Imported 2 definitions."));
    EXPECT_TRUE(PrintedLine("\t\t2 existing definitions."));
    EXPECT_EQ(Library().GetDefinitions(u"a").size(), 2u);
    EXPECT_EQ(Library().Find(u"a")->GetIndex(), 1u);
    EXPECT_EQ(Library().Find(u"a", 0)->GetIndex(), 0u);
    EXPECT_NE(Library().Find(u"a"), Library().Find(u"a", 0));
}

// Two versions of a exist, so 2 is the first index past the end, and -1 asks for no particular
// version. Names are case-sensitive.
TEST_F(DefinitionLibraryTest, FindByNameAndIndex) {
    ASSERT_TRUE(Import(Images({"a"})));
    ASSERT_TRUE(Import(Images({"a"})));
    const struct {
        const char16_t* name;
        int32_t index;
        bool found;
    } cases[] = {{u"a", -1, true}, {u"a", 0, true}, {u"a", 1, true}, {u"a", 2, false},
                 {u"a", 3, false}, {u"", -1, false}, {u"A", -1, false}, {u"b", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name) + std::to_string(c.index));
        EXPECT_EQ(Library().Find(c.name, c.index) != nullptr, c.found);
    }
}

// The type sprite is refused, so c fails after a and b have loaded, giving 2 / 5. The name count
// of 0 shows that those two were held back as well.
TEST_F(DefinitionLibraryTest, ThirdOfFiveFailingAddsNoneOfTheFile) {
    WriteFile("bad.xml", Images({"a", "b"}) + "<Definition type=\"sprite\" name=\"c\"/>" + Images({"d", "e"}));
    EXPECT_FALSE(ImportList("<library file=\"bad.xml\"/>"));
    EXPECT_TRUE(PrintedLine("Failed to import library completely (2 / 5 definitions loaded)"));
    EXPECT_EQ(Library().GetNameCount(), 0u);
}

// Files are imported in list order with no rollback between them: one.xml stays in, and two.xml is
// not reached. The meta is not applied either, hence a has no nuggets.
TEST_F(DefinitionLibraryTest, LibraryWithoutFileStopsAfterTheFilesBeforeIt) {
    WriteFile("one.xml", Images({"a"}));
    WriteFile("two.xml", Images({"b"}));
    const std::string meta =
        "<Definition name=\"a\"><Nuggets><MaterialNugget/></Nuggets></Definition>";
    EXPECT_FALSE(ImportList("<library file=\"one.xml\"/><library/><library file=\"two.xml\"/>", meta));
    EXPECT_NE(Library().Find(u"a"), nullptr);
    EXPECT_EQ(Library().Find(u"b"), nullptr);
    EXPECT_EQ(Library().Find(u"a")->GetNuggets().GetCount(), 0u);
}

// The list and the meta document stay as they are while they are in use.
TEST_F(DefinitionLibraryTest, AListNamingItselfAndItsMetaDocumentImportsThemAsTheyStand) {
    scratch.Write("pkg_libraries.xml",
                  "<Libraries><library file=\"pkg_libraries.xml\"/><library file=\"pkg_meta.xml\"/></Libraries>");
    WriteFile("pkg_meta.xml",
              "<Definition type=\"image\" name=\"a\" src=\"a.png\"><Nuggets><MaterialNugget/></Nuggets></Definition>");
    const XmlNode* list = documents.GetDocument(u"pkg_libraries.xml");
    const XmlNode* meta = documents.GetDocument(u"pkg_meta.xml");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(meta, nullptr);
    // The import meets both paths again as library files while list and meta are in use; if the
    // cache dropped or reloaded them, these pointers would dangle.
    EXPECT_TRUE(Library().ImportLibraries(documents, list, meta, &console, false, false));
    EXPECT_EQ(documents.FindCached(u"pkg_libraries.xml"), list);
    EXPECT_EQ(documents.FindCached(u"pkg_meta.xml"), meta);
    ASSERT_NE(Library().Find(u"a"), nullptr);
    // pkg_meta.xml goes in both as a library file and as the meta, yet its nugget must be there
    // once.
    EXPECT_EQ(Library().Find(u"a")->GetNuggets().GetCount(), 1u);
}

TEST_F(DefinitionLibraryTest, UnreadableFileStopsTheImport) {
    EXPECT_FALSE(ImportList("<library file=\"missing.xml\"/>"));
}

// The failed check rolls nothing back: holder remains although its track names nowhere, so
// importing a definition of that name later lets the check pass.
TEST_F(DefinitionLibraryTest, UnresolvedReferencesFailTheImportButTheDefinitionsStay) {
    WriteFile("movies.xml", MovieXml("holder", 2, 30, TrackXml("kid", "nowhere", 0, 2)));
    EXPECT_FALSE(ImportList("<library file=\"movies.xml\"/>", "", true));
    EXPECT_TRUE(PrintedLine("Unresolved references, import library failed."));
    EXPECT_NE(Library().Find(u"holder"), nullptr);
    WriteFile("pieces.xml", Images({"nowhere"}));
    EXPECT_TRUE(ImportList("<library file=\"pieces.xml\"/>", "", true));
}

// Unlike two separate imports, a repeated name inside one file leaves a single version.
TEST_F(DefinitionLibraryTest, NameGivenTwiceInOneFileKeepsTheLaterDefinition) {
    ASSERT_TRUE(Import(Images({"twin"}, "first.png") + Images({"twin"}, "second.png")));
    ASSERT_EQ(Library().GetDefinitions(u"twin").size(), 1u);
    const auto* image = dynamic_cast<Definition_Image*>(Library().Find(u"twin"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ToUtf8(image->GetSource()), "second.png");
}

// Only kid in m exists as a target. The entries for other and ghost are passed over without
// stopping the rest, and a nugget on a track does not count as one on the movie.
TEST_F(DefinitionLibraryTest, MetaForAnUnknownDefinitionDoesNothing) {
    ASSERT_TRUE(Import(MovieXml("m", 1, 30, TrackXml("kid", "m", 0, 1))));
    const auto meta = ParseXml(
        "<Meta><Definition name=\"other\"><Instance name=\"kid\"><Nuggets><MaterialNugget/></Nuggets></Instance>"
        "</Definition><Definition name=\"m\"><Instance name=\"kid\"><Nuggets><MaterialNugget/></Nuggets>"
        "</Instance><Instance name=\"ghost\"><Nuggets><MaterialNugget/></Nuggets></Instance></Definition></Meta>");
    Library().ApplyMeta(*meta);
    const auto* movie = dynamic_cast<Definition_Movie*>(Library().Find(u"m"));
    EXPECT_EQ(movie->GetNuggets().GetCount(), 0u);
    EXPECT_EQ(movie->GetTracks()[0].nuggets.GetCount(), 1u);
}

TEST_F(DefinitionLibraryTest, ImageDefinitionsAreAddedAndRemovedByName) {
    EXPECT_FALSE(Library().AddImageDefinition(u"", u"x.png"));
    EXPECT_TRUE(Library().AddImageDefinition(u"splash", u"x.png"));
    EXPECT_TRUE(Library().AddImageDefinition(u"splash", u"y.png"));
    EXPECT_EQ(Library().Find(u"splash")->GetIndex(), 1u);
    // Removal takes both versions; had only the newest gone, Find would still return index 0.
    Library().RemoveDefinition(u"splash");
    EXPECT_EQ(Library().Find(u"splash"), nullptr);
}

// The two versions differ in length, so 7 frames proves that the instance uses index 1 and not the
// first definition of that name.
TEST_F(DefinitionLibraryTest, InstancesOfTheSecondDefinitionFindItAgain) {
    ASSERT_TRUE(Import(MovieXml("twin", 3, 30, "")));
    ASSERT_TRUE(Import(MovieXml("twin", 7, 30, "")));
    Instance_Movie* movie = DynamicCast<Instance_Movie>(Root().CreateInstance(u"twin", u"t").Get());
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetDefinitionIndex(), 1u);
    EXPECT_EQ(movie->GetNumFrames(), 7);
}

}  // namespace
}  // namespace TarnEngine::Testing
