/*
 * Checks how FontLibrary builds its faces, aliases and render options from a fonts.xml and how
 * FindFace combines them. A lookup resolves the name through at most one alias, needs an open face
 * of that family, and lays the first fitting render entry over the default options. The fixture
 * loads one configuration made to hit these rules; the last tests use worlds without it.
 */
#include "engine/render/text/font/FontLibrary.h"

#include <gtest/gtest.h>

#include "engine/render/text/TextRenderer.h"
#include "engine/render/text/TextTestSupport.h"

using namespace TarnEngine;
using namespace TarnEngine::Testing;

namespace {

// Several entries are built to be passed over: the first fallback does not open, so the second is
// tried, Chain points to another alias, and the size 12 entry follows one that already fits every
// size.
const char kFontsXml[] = R"(<fonts>
  <options gamma="1.4" tracking="3" antialias="light" disableHinting="true"
           offsetLeftAlign="1,-1" offsetCenterAlign="0,-2" offsetRightAlign="-1,-3"/>
  <file src="missing.ttf">
    <alias><from name="Unused"/><to name="DejaVu Sans"/></alias>
  </file>
  <file src="also-missing.ttf">
    <fallback src="nowhere.ttf" system="true"/>
    <fallback src="DejaVuSansMono.ttf" system="true">
      <alias><from name="Console"/><to name="DejaVu Sans Mono"/></alias>
    </fallback>
  </file>
  <alias><from name="Body"/><to name="DejaVu Sans"/></alias>
  <alias><from name="Heading" bold="true"/><to name="DejaVu Sans"/></alias>
  <alias><from name="Chain"/><to name="Body"/></alias>
  <alias><from name=""/><to name="DejaVu Sans"/></alias>
  <bitmapalias src="Title" dest="title.fnt"/>
  <bitmapalias src="Title" dest="title2.fnt"/>
  <bitmapalias src="" dest="none.fnt"/>
  <render name="dejavu sans" tracking="50" antialias="none"/>
  <render name="DejaVu Sans" size="12" tracking="99"/>
  <render name="DejaVu Sans Mono" size="30" heightMultiplier="2"/>
</fonts>)";

class FontLibraryTest : public ::testing::Test {
protected:
    FontLibrary& Library() { return *TextRenderer::GetInstance()->GetFontLibrary(); }
    FontLibrary::FaceMatch Find(const char16_t* face, int32_t size, bool bold = false, bool plain = false) {
        return Library().FindFace({face, size, bold, 0, 0}, plain);
    }

    TextWorld world{kFontsXml};
};

TEST_F(FontLibraryTest, FontsOfTheDataAndTheConfiguredSystemFallbackAreOpened) {
    std::vector<std::u16string> families;
    for (const auto& face : Library().GetFaces()) families.push_back(face.familyName);
    // DejaVu Sans is present even without a fonts.xml, as a later test shows; the Mono face is
    // there through the second fallback.
    EXPECT_EQ(families, (std::vector<std::u16string>{u"DejaVu Sans", u"DejaVu Sans Mono"}));
}

TEST_F(FontLibraryTest, DefaultOptionsComeFromTheOptionsElement) {
    const FontRenderOptions& options = Library().GetDefaultOptions();
    // The light target comes from antialias and the no-hinting flag from disableHinting, while
    // kLoadNoBitmap is set without being configured. The element leaves out heightMultiplier, so
    // 1.07 is the built-in value that remains.
    EXPECT_EQ(options.loadFlags, kLoadTargetLight | kLoadNoHinting | kLoadNoBitmap);
    EXPECT_DOUBLE_EQ(options.gamma, 1.4);
    EXPECT_EQ(options.tracking, 3);
    EXPECT_DOUBLE_EQ(options.heightMultiplier, 1.07);
    EXPECT_EQ(options.leftOffset, (XmlPoint{1, -1}));
    EXPECT_EQ(options.centerOffset, (XmlPoint{0, -2}));
    EXPECT_EQ(options.rightOffset, (XmlPoint{-1, -3}));
}

TEST_F(FontLibraryTest, FacesAreFoundByFamilyThroughOneAlias) {
    // An alias is matched by name and style together, and its target is then looked up as a
    // family. Chain leads to Body, no open face has that family, and the search ends there.
    const struct {
        const char16_t* face;
        bool bold;
        bool found;
    } cases[] = {
        {u"DejaVu Sans", false, true},
        {u"Body", false, true},
        {u"body", false, true},        // alias names ignore case
        {u"Body", true, false},        // the alias is for the regular style
        {u"Heading", true, true},      // a bold alias may lead to a regular face
        {u"Heading", false, false},
        {u"Chain", false, false},      // only one alias is applied
        {u"Console", false, true},     // alias of the fallback that opened
        {u"Unused", false, false},     // aliases of a file that opened are ignored
        {u"DejaVu Sans", true, false}, // no bold face was opened
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Find(c.face, 20, c.bold).face != nullptr, c.found) << ToUtf8(c.face) << " bold " << c.bold;
    }
}

TEST_F(FontLibraryTest, RenderEntriesApplyBySizeAndWithoutSizeToEverySize) {
    // The entry is written in lower case and still matches the family. Having no size, it fits 12
    // as well and hides the later size 12 entry with its tracking of 99.
    EXPECT_EQ(Find(u"DejaVu Sans", 12).options.tracking, 50);  // the first entry that fits wins
    EXPECT_EQ(Find(u"DejaVu Sans", 40).options.tracking, 50);
    // The value none replaces the light target, while the no-hinting flag is inherited from the
    // defaults.
    EXPECT_EQ(Find(u"DejaVu Sans", 40).options.loadFlags, kLoadTargetMono | kLoadNoHinting | kLoadNoBitmap);
    // Render entries are matched by the family the alias leads to, not by Console itself. Size 30
    // has an entry there; size 12 keeps the default.
    EXPECT_DOUBLE_EQ(Find(u"Console", 30).options.heightMultiplier, 2.0);
    EXPECT_DOUBLE_EQ(Find(u"Console", 12).options.heightMultiplier, 1.07);
}

TEST_F(FontLibraryTest, PlainMetricsClearTheDefaultsLineHeightAndOffsets) {
    const FontRenderOptions options = Find(u"Console", 12, false, true).options;
    EXPECT_DOUBLE_EQ(options.heightMultiplier, 0.0);
    EXPECT_EQ(options.leftOffset, XmlPoint{});
    EXPECT_EQ(options.centerOffset, XmlPoint{});
    EXPECT_EQ(options.rightOffset, XmlPoint{});
    // Gamma is no metric and keeps its configured value.
    EXPECT_DOUBLE_EQ(options.gamma, 1.4);
}

TEST_F(FontLibraryTest, BitmapAliasesNameBitmapFontsAndTheLaterOneWins) {
    EXPECT_EQ(Library().GetBitmapAlias(u"Title"), u"title2.fnt");
    EXPECT_EQ(Library().GetBitmapAlias(u"Other"), u"Other");
    // The empty name stays empty although the configuration gives it a target.
    EXPECT_EQ(Library().GetBitmapAlias(u""), u"");
}

TEST_F(FontLibraryTest, FaceIsOpenedOncePerFileName) {
    FontLibrary& library = Library();
    const size_t count = library.GetFaces().size();
    // File names ignore case, so this returns the face already open instead of adding another.
    EXPECT_EQ(library.OpenFace(u"dejavusans.TTF", false), library.GetFaces()[0].face);
    EXPECT_EQ(library.GetFaces().size(), count);
    EXPECT_EQ(library.OpenFace(u"DejaVuSans.pfb", true), nullptr);
    EXPECT_EQ(library.OpenFace(u"", false), nullptr);
}

TEST(FontLibraryDefaultsTest, WithoutFontsXmlTheBuiltInDefaultsHold) {
    TextWorld world;
    const FontLibrary& library = *TextRenderer::GetInstance()->GetFontLibrary();
    EXPECT_EQ(library.GetDefaultOptions(), FontRenderOptions::BuiltInDefaults());
    EXPECT_EQ(library.GetFaces().size(), 1u);
    EXPECT_NE(library.FindFace({u"DejaVu Sans", 20, 0, 0, 0}, false).face, nullptr);
}

TEST(FontLibraryDefaultsTest, FontFileFreeTypeRejectsIsNotKept) {
    TextWorld world("", [](ScratchFolder& folder) { folder.Write("data/fonts/broken.ttf", "not a font at all"); });
    // The count is the same as without the extra file, so a font that cannot be read leaves no
    // entry behind.
    EXPECT_EQ(TextRenderer::GetInstance()->GetFontLibrary()->GetFaces().size(), 1u);
}

}  // namespace
