// The helper movies: the preloader, the particle-effect movie, the number
// pop-up and the deformed ribbon.

#include <fstream>
#include <sstream>

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/scene/particles/EffectTemplateLibrary.h"
#include "engine/scene/particles/Instance_Effect.h"
#include "game/core/framework/Interpolators.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/movies/CDeformLoft.h"
#include "game/screens/movies/MovieEffect.h"
#include "game/screens/movies/MoviePreloader.h"
#include "game/screens/movies/MovieTextPopup.h"

namespace ScreenTesting {
namespace {

class HelperMoviesTest : public GameScreenTest {
protected:
    HelperMoviesTest() {
        // Whatever a test writes into the scratch folder can be read through the engine's file
        // system from here on, such as the preload lists and the effects.
        files.AddSource(new FSLooseFiles(folder.EnginePath(), u"System"));
        std::string glyphs;
        // Only these four glyphs exist, enough for +250 and +5. Any other character has no
        // definition, which the pop-up test relies on.
        for (const char* name : {"font_sm_0", "font_sm_2", "font_sm_5", "font_sm_plus"}) {
            glyphs += MovieXml(name, 1, 30, "");
        }
        EXPECT_TRUE(Import(glyphs + MovieXml("a", 1, 30, "") + MovieXml("b", 1, 30, "") + MovieXml("c", 1, 30, "") +
                           MovieXml("sparks", 1, 30, "") + MovieXml("sparks_noupdate", 1, 30, "")));
        // The two movies share a class and differ only in name, so the _noupdate ending alone can
        // change how they behave.
        SetClass("sparks", "MovieEffect");
        SetClass("sparks_noupdate", "MovieEffect");
    }
    // The children of the movie by their definitions, in creation order.
    static std::vector<WString> Definitions(const Instance_Movie& movie) {
        std::vector<WeakRef<Instance_Base>> children;
        movie.GetChildren(children);
        std::vector<WString> names;
        for (const WeakRef<Instance_Base>& child : children) names.push_back(child->GetDefinitionName());
        return names;
    }

    // The folder is declared first and so destroyed last, after the file system that reads from
    // it.
    TarnEngine::Testing::ScratchFolder folder;
    FileSystemManager files;
    XmlDocumentCache documents;
};

TEST_F(HelperMoviesTest, ThePreloaderReadsEveryElementOfEachNamedList) {
    folder.Write("preloadlists.xml",
                 "<Lists><One names=\" a ; b \"/><Two names=\"c;;a;missing\"/><One names=\"c\"/><One/>"
                 "<Three names=\"b\"/></Lists>");
    // In One the element with c comes last, so the result is c, a, b. Lists turn round the same
    // way: One;Two gives Two's c, a, missing before One's names. Spaces are trimmed, the empty
    // name in c;;a is dropped, repeated names stay, and a name without a definition is still
    // listed.
    struct Case {
        const char16_t* lists;
        std::vector<WString> definitions;
    };
    const Case cases[] = {
        // A later element's names come first, each element's in its own order.
        {u"One", {u"c", u"a", u"b"}},
        {u"One;Two", {u"c", u"a", u"missing", u"c", u"a", u"b"}},
        {u" Two ; Three ", {u"b", u"c", u"a", u"missing"}},
        {u"Nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.lists));
        EXPECT_EQ(MoviePreloader::ListedDefinitions(c.lists), c.definitions);
        const int32_t before = Root().GetNumChildren();
        // Both counts are taken afresh for each case, since the step at the end lets the pending
        // entry of the last one be dealt with.
        const size_t pending = Root().GetPendingCount();
        MoviePreloader::Preload(c.lists);
        EXPECT_EQ(Root().GetNumChildren(), before) << "the preloader stays";
        // One entry is pending whether the lists name six definitions or, as for Nothing, none at
        // all. Only an empty list name makes no preloader.
        EXPECT_EQ(Root().GetPendingCount(), pending + 1);
        Step(0.0f);
    }
}

TEST_F(HelperMoviesTest, WithoutTheListFileNothingIsListed) {
    EXPECT_TRUE(MoviePreloader::ListedDefinitions(u"One").empty());
}

TEST_F(HelperMoviesTest, AnEmptyListNameMakesNoPreloader) {
    const int32_t before = Root().GetNumChildren();
    MoviePreloader::Preload(WString());
    EXPECT_EQ(Root().GetNumChildren(), before);
    EXPECT_EQ(Root().GetPendingCount(), 0u);
}

TEST_F(HelperMoviesTest, ThePopupOfPlusTwoHundredFiftyHasFourGlyphs) {
    MovieTextPopup* popup = MovieTextPopup::Create(ui.GetRoot()).Get();
    ASSERT_NE(popup, nullptr);
    popup->SetText(u"+250", 0);
    EXPECT_EQ(Definitions(*popup), (std::vector<WString>{u"font_sm_plus", u"font_sm_2", u"font_sm_5", u"font_sm_0"}));
    MovieTextPopup* other = MovieTextPopup::Create(ui.GetRoot()).Get();
    ASSERT_NE(other, nullptr);
    // Two pop-ups can live under the same parent at once, so each needs a name of its own.
    EXPECT_NE(other->GetName(), popup->GetName());
    other->SetText(u"+250", 1);
    // The new text replaces the glyphs of the old one, and neither of its characters has a
    // definition here, so nothing is left.
    other->SetText(u"-x", 0);
    EXPECT_TRUE(Definitions(*other).empty());
}

TEST_F(HelperMoviesTest, APopupGrowsMovesFadesAndDeletesItselfOverItsDuration) {
    // The weak reference turns false once the pop-up is deleted, which is how the end of the test
    // sees it.
    WeakRef<MovieTextPopup> popup = MovieTextPopup::Create(ui.GetRoot());
    ASSERT_TRUE(popup);
    popup->SetText(u"+5", 0);
    popup->PlayRise({100.0f, 200.0f}, {100.0f, 100.0f}, 1.0f);
    EXPECT_EQ(popup->GetScaleX(), 0.0f);
    Step(0.0f);
    // With a duration of 1 s the growing takes the first 0.2 s. The small extra step carries the
    // time just past that limit, where rounding could otherwise leave it short.
    for (int i = 0; i < 2; ++i) Step(0.1f);
    Step(0.001f);  // the grow ends and hands over to the move
    EXPECT_NEAR(popup->GetScaleX(), 1.0f, 1e-4f);
    EXPECT_NEAR(popup->GetOpacity(), 1.0f, 1e-4f);
    // These steps and the short one after them bring the time to about 0.802 s, only just into the
    // fade.
    for (int i = 0; i < 6; ++i) Step(0.1f);
    Step(0.001f);
    EXPECT_NEAR(popup->GetOpacity(), 1.0f, 0.02f) << "the fade starts at 0.8 s";
    Step(0.1f);
    // At about 0.902 s the fade is half done, so an even one stands near 0.5.
    EXPECT_LT(popup->GetOpacity(), 0.6f);
    ASSERT_TRUE(popup);
    // Three more steps reach about 1.2 s, well past the end.
    for (int i = 0; i < 3; ++i) Step(0.1f);
    EXPECT_FALSE(popup) << "deleted at about 1 s";
}

class MovieEffectTest : public HelperMoviesTest {
protected:
    MovieEffectTest() {
        // The same demo effect is stored under both names, so a difference in particles can only
        // come from the movie's name.
        std::ifstream source(std::string(QUARNEL_SOURCE_DIR) + "/demo/effects/menu_sparkle.xml");
        std::stringstream text;
        text << source.rdbuf();
        folder.Write("effects/sparks.xml", text.str());
        folder.Write("effects/sparks_noupdate.xml", text.str());
    }
    // Gives -1 if there is no movie, if it does not hold exactly one child, or if that child is no
    // effect. Zero is a real count of an effect that has not emitted yet.
    int32_t LiveParticles(const char* definition) {
        auto* movie = DynamicCast<Instance_Movie>(Root().CreateInstance(FromUtf8(definition), FromUtf8(definition)).Get());
        if (!movie) return -1;
        Step();  // the load starts the effect
        std::vector<WeakRef<Instance_Base>> children;
        movie->GetChildren(children);
        if (children.size() != 1) return -1;
        auto* effect = DynamicCast<Instance_Effect>(children[0].Get());
        return effect ? effect->GetLiveParticleCount() : -1;
    }

    // The library is built before the constructor's body writes the effect files, so it has to
    // find them later, when a movie asks.
    Effects::EffectTemplateLibrary effects;
};

TEST_F(MovieEffectTest, ANoUpdateEffectStartsFromItsFirstEmissionAndAnyOtherOneSecondIn) {
    const int32_t fresh = LiveParticles("sparks_noupdate");
    // This rules out the -1 of a failed start, with which the comparison below could pass for the
    // wrong reason.
    EXPECT_GE(fresh, 0);
    EXPECT_GT(LiveParticles("sparks"), fresh + 5);
}

TEST_F(MovieEffectTest, AMovieWithoutAnEffectOfItsNameMakesNothing) {
    ASSERT_TRUE(Import(MovieXml("nothing", 1, 30, "")));
    SetClass("nothing", "MovieEffect");
    EXPECT_EQ(LiveParticles("nothing"), -1);
}

// --- The ribbon ---

class LoftTest : public GameScreenTest {
protected:
    // The path is a straight line along x from 0 to 100, so a column's x tells how far along it is
    // and the distance in y is the ribbon's width.
    CDeformLoft* MakeLoft(int32_t segments, float duration = 1.0f) {
        auto* loft = DynamicCast<CDeformLoft>(
            Root().CreateEmptyChild(u"loft", static_cast<const RInstanceClass*>(CDeformLoft::StaticClass())).Get());
        if (!loft) return nullptr;
        SDeformLoftSetup setup;
        setup.segments = segments;
        setup.duration = duration;
        setup.texRect = {0.0f, 0.0f, 1.0f, 1.0f};
        setup.colour = 0xFF336699u;
        loft->Setup(setup);
        loft->SetRibbonLength(0.8f);
        loft->SetRibbonWidth(30.0f);
        loft->SetPath(MakeDoLineStrategy(TPoint<float>(0.0f, 0.0f), TPoint<float>(100.0f, 0.0f)));
        return loft;
    }
};

TEST_F(LoftTest, AtTheStartEveryColumnSitsOnTheCurvesStartAndAtTheEndOnItsEnd) {
    CDeformLoft* loft = MakeLoft(5);
    ASSERT_NE(loft, nullptr);
    ASSERT_EQ(loft->GetColumns(), 5);
    // Five segments make five columns of two vertices each. The texture runs to 1 at the last
    // column and at the second vertex of a column.
    EXPECT_EQ(loft->GetVertex(4, 1).u, 1.0f);
    EXPECT_EQ(loft->GetVertex(2, 1).v, 1.0f);
    struct Case {
        float progress;
        float x;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.0f, 100.0f}}) {
        SCOPED_TRACE(c.progress);
        loft->LayOut(c.progress);
        for (int32_t column = 0; column < 5; ++column) {
            // The mean of a column's two vertices is its point on the curve. Although the ribbon
            // has a length of 0.8, all columns meet in one point at both ends of the progress.
            EXPECT_NEAR((loft->GetVertex(column, 0).x + loft->GetVertex(column, 1).x) / 2.0f, c.x, 1e-3f);
            // The ribbon stands across the curve, its width apart.
            EXPECT_NEAR(std::abs(loft->GetVertex(column, 1).y - loft->GetVertex(column, 0).y), 30.0f, 1e-3f);
        }
    }
}

// One column alone spans no area. Laying out and stepping must both cope with a ribbon that has no
// vertices.
TEST_F(LoftTest, FewerThanTwoSegmentsLayNothingOut) {
    CDeformLoft* loft = MakeLoft(1);
    ASSERT_NE(loft, nullptr);
    loft->LayOut(0.5f);
    Step(0.5f);
    EXPECT_EQ(loft->GetColumns(), 0);
}

TEST_F(LoftTest, ADurationOfZeroHasRunOutAndTheLoftDeletesItselfWhenAsked) {
    // The check right below makes sure the loft was there at first, so the false at the end can
    // only mean that it deleted itself.
    WeakRef<CDeformLoft> loft(MakeLoft(4, 0.0f));
    ASSERT_TRUE(loft);
    loft->SetDeleteAtEnd(true);
    Step(0.1f);
    Step(0.1f);
    EXPECT_FALSE(loft);
}

}  // namespace
}  // namespace ScreenTesting
