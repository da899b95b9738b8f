/*
 * Loads packages through an EngineManager and checks which file source gets mounted and which
 * definitions reach the library. Each test first writes a package into the scratch folder, loose
 * or as an archive, and then calls LoadPackage with a name, a flag for loose folders and a flag
 * for mounting alone. A load mounts the source, reads the library list and imports the definition
 * files it names. Mounting and importing can succeed separately, so the tests check the return
 * value, the source and the library each on its own.
 */
#include "engine/core/app/EngineManager.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/core/sound/FMODManager.h"
#include "engine/scene/SceneTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// Packages in a scratch working folder, loaded by an engine that was never started.
class PackageTest : public SceneTest {
protected:
    PackageTest() { files.AddSource(new FSLooseFiles(scratch.EnginePath(), u"System")); }

    // A package folder "name\" with its library list naming one definition file.
    void WriteLooseFolder(const std::string& name, const std::string& definitions) {
        // Writing the same name again replaces the files, which lets a test change a package
        // between two loads.
        scratch.Write(name + "/" + name + "_libraries.xml",
                      "<Libraries><library file=\"" + name + "_defs.xml\"/></Libraries>");
        scratch.Write(name + "/" + name + "_defs.xml", "<Definitions>" + definitions + "</Definitions>");
    }

    // Members are destroyed in reverse order, so the folder outlives the file sources and the
    // engine that use it.
    ScratchFolder scratch;
    FileSystemManager files;
    XmlDocumentCache documents;
    EngineManager engine{true};
};

// The picture itself is never written: importing needs the definition, not the image.
const std::string kImage = "<Definition type=\"image\" name=\"pic\" src=\"pic.png\"/>";

TEST_F(PackageTest, SecondLoadMountsOnceAndImportsAgainFromFreshDocuments) {
    WriteLooseFolder("menu", kImage);
    EXPECT_TRUE(engine.LoadPackage(u"menu", true, false));
    EXPECT_EQ(Library().GetDefinitions(u"pic").size(), 1u);
    WriteLooseFolder("menu", kImage + "<Definition type=\"image\" name=\"late\" src=\"late.png\"/>");
    EXPECT_TRUE(engine.LoadPackage(u"menu", true, false));
    // Importing again adds a second definition rather than replacing the first. Finding "late"
    // proves that the changed file was read anew and not taken from the document cache.
    EXPECT_EQ(Library().GetDefinitions(u"pic").size(), 2u);
    EXPECT_NE(Library().Find(u"late"), nullptr);
}

TEST_F(PackageTest, ArchiveIsTheNameWithDatUnlessTheNameHasADot) {
    const struct {
        const char* package;
        const char* archive;
    } cases[] = {{"zipped", "zipped.dat"}, {"extra.pak", "extra.pak"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        const std::string package = c.package;
        ZipWriter zip;
        // The files inside carry the full package name, dot included: "extra.pak" is listed in
        // "extra.pak_libraries.xml".
        zip.Add(package + "_libraries.xml", "<Libraries><library file=\"" + package + "_d.xml\"/></Libraries>");
        zip.Add(package + "_d.xml", "<Definitions><Definition type=\"image\" name=\"" + package +
                                        "\" src=\"x.png\"/></Definitions>");
        scratch.Write(c.archive, zip.Build());
        EXPECT_TRUE(engine.LoadPackage(FromUtf8(package), false, false));
        EXPECT_NE(Library().Find(FromUtf8(package)), nullptr);
    }
}

TEST_F(PackageTest, MountOnlyImportsNothing) {
    WriteLooseFolder("menu", kImage);
    EXPECT_TRUE(engine.LoadPackage(u"menu", true, true));
    EXPECT_TRUE(files.HasSource(u"menu"));
    EXPECT_EQ(Library().Find(u"pic"), nullptr);
    // Mounting a package that is already mounted counts as success.
    EXPECT_TRUE(engine.LoadPackage(u"menu", true, true));
}

TEST_F(PackageTest, PackageWithoutALibraryListStaysMountedAndFails) {
    // Nothing was written for this package, so the load fails at the missing list, after the
    // mount.
    EXPECT_FALSE(engine.LoadPackage(u"empty", true, false));
    EXPECT_TRUE(files.HasSource(u"empty"));
}

TEST_F(PackageTest, FailedImportStillAppliesTheExtraMeta) {
    WriteLooseFolder("menu", kImage);
    // Replaces the list with one that also names a missing file. The import fails, but pic, listed
    // first, is already in the library and must still get its nugget from the extra meta file.
    scratch.Write("menu/menu_libraries.xml",
                  "<Libraries><library file=\"menu_defs.xml\"/><library file=\"gone.xml\"/></Libraries>");
    scratch.Write("menu/menu_libraries_metaex.xml",
                  "<Meta><Definition name=\"pic\"><Nuggets><MaterialNugget/></Nuggets></Definition></Meta>");
    EXPECT_FALSE(engine.LoadPackage(u"menu", true, false));
    ASSERT_NE(Library().Find(u"pic"), nullptr);
    EXPECT_EQ(Library().Find(u"pic")->GetNuggets().GetCount(), 1u);
}

TEST_F(PackageTest, DataPackageRereadsTheSoundDefinitionsFirst) {
    ResourceCache resources;
    FMODManager sounds;
    sounds.SetEnabled(false);
    ASSERT_TRUE(sounds.Initialize(8));
    scratch.Write("data/Audio/Audio.xml", "<Audio><Sound name=\"click\" source=\"click.wav\"/></Audio>");
    EXPECT_FALSE(sounds.IsDefined(u"click"));
    // Without a library list the load fails, yet the sound is known afterwards, so the sound
    // definitions are read before the import is tried.
    EXPECT_FALSE(engine.LoadPackage(u"data", true, false));
    EXPECT_TRUE(sounds.IsDefined(u"click"));
}

TEST_F(PackageTest, DemoPackageLoadsAndItsMoviePlays) {
    files.AddSource(new FSLooseFiles(FromUtf8(QUARNEL_SOURCE_DIR "/demo/"), u"demo"));
    ASSERT_TRUE(engine.LoadPackage(u"main_menu", true, false));
    Instance_Movie* menu = DynamicCast<Instance_Movie>(Root().CreateInstance(u"main_menu", u"menu").Get());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetPlaying());
    // Each step is one frame at 30 frames a second, which brings the menu to frame 60. The lamp
    // has stopped on frame 12 by then while its parent runs on.
    for (int step = 0; step < 60; ++step) Root().Update(1.0f / 30.0f);
    EXPECT_EQ(menu->GetFrame(), 60);
    EXPECT_TRUE(menu->HasChildNamed(u"banner"));
    EXPECT_TRUE(menu->HasChildNamed(u"sparkle"));
    Instance_Movie* lamp = menu->FindChildMovie(u"lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->GetFrame(), 12);
    EXPECT_FALSE(lamp->GetPlaying());
}

}  // namespace
}  // namespace TarnEngine::Testing
