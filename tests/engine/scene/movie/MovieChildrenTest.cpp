/*
 * Checks how a movie finds, creates and clones its children. The fixture builds one small tree
 * under the root, and the tests look names up in it by dotted path, recursive search, index or
 * prefix, or add to it by importing XML definitions and creating instances from them. Failed
 * lookups and refused creations are expected to give an empty reference and leave the tree as it
 * was. The last tests cover the fallback of the default class and the text that Inspect prints.
 */
#include "engine/core/console/Console.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/text/Instance_Text.h"

namespace TarnEngine::Testing {
namespace {

class MovieChildrenTest : public SceneTest {
protected:
    // root > a (movie) > x (leaf); ab (movie) > x; t (leaf); t (second name "t.x" is a movie path)
    MovieChildrenTest() {
        // The root ends up with four direct children in this order: a, ab, leaf, leaf.x. The
        // index, prefix and child count checks below depend on both the order and the number.
        Instance_Movie* a = AddMovie(Root(), "a");
        AddLeaf(*a, "x", 1.0f, 1.0f);
        Instance_Movie* inner = AddMovie(*a, "inner");
        AddLeaf(*inner, "deep", 1.0f, 1.0f);
        Instance_Movie* ab = AddMovie(Root(), "ab");
        AddLeaf(*ab, "y", 1.0f, 1.0f);
        AddLeaf(Root(), "leaf", 1.0f, 1.0f);
        Instance_Movie* dotted = AddMovie(Root(), "leaf.x");
        AddLeaf(*dotted, "z", 1.0f, 1.0f);
    }
    // Giving the parent's name as well tells apart nodes that a bare name could confuse, and an
    // empty string stands for a failed lookup.
    std::string Path(const char* path) {
        Instance_Base* found = Root().GetChildByName(FromUtf8(path)).Get();
        if (!found) return "";
        Instance_Movie* parent = found->GetParent().Get();
        return (parent ? ToUtf8(parent->GetName()) + "/" : "") + ToUtf8(found->GetName());
    }
};

TEST_F(MovieChildrenTest, DottedPathsWalkDownThroughMovies) {
    // The whole part between dots has to match, so "a" does not find "ab", and case counts. A
    // trailing dot asks for a child with an empty name and fails, and so does a path that goes on
    // below a leaf such as "deep".
    const struct {
        const char* path;
        const char* found;  // parent/name, empty when nothing
    } cases[] = {
        {"a", "root/a"},
        {"ab", "root/ab"},
        {"a.x", "a/x"},
        {"ab.y", "ab/y"},
        {"a.inner.deep", "inner/deep"},
        {"a.y", ""},
        {"a.", ""},
        {"", ""},
        {"A", ""},
        {"a.inner.deep.more", ""},
        // "leaf" is a leaf: the walk fails there and never tries the movie "leaf.x".
        {"leaf.x", ""},
        {"leaf.x.z", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Path(c.path), c.found);
    }
}

TEST_F(MovieChildrenTest, PathLookupCanStartPartWayIntoTheText) {
    // Offset 3 skips "xx.", so the walk begins at "a" and the missing "xx" does not matter.
    EXPECT_EQ(ToUtf8(Root().GetChildByName(u"xx.a.x", 3)->GetName()), "x");
}

TEST_F(MovieChildrenTest, RecursiveSearchTriesDirectChildrenFirst) {
    EXPECT_EQ(ToUtf8(Root().FindChildRecursive(u"deep")->GetName()), "deep");
    EXPECT_EQ(Root().FindChildRecursive(u"a").Get(), Root().GetChildByName(u"a").Get());
    EXPECT_FALSE(Root().FindChildRecursive(u"nowhere"));
}

TEST_F(MovieChildrenTest, CreatingASecondChildOfATakenNameGivesNothing) {
    Instance_Base* first = Root().GetChildByName(u"a").Get();
    EXPECT_FALSE(Root().CreateEmptyChild(u"a"));
    EXPECT_EQ(Root().GetChildByName(u"a").Get(), first);
    EXPECT_EQ(Root().GetNumChildren(), 4);
}

TEST_F(MovieChildrenTest, CreatingFromAnUnknownDefinitionGivesNothing) {
    EXPECT_FALSE(Root().CreateInstance(u"missing", u"m"));
    EXPECT_EQ(Root().GetNumChildren(), 4);
}

TEST_F(MovieChildrenTest, IndexAndPrefixLookups) {
    EXPECT_EQ(ToUtf8(Root().GetChild(1)->GetName()), "ab");
    EXPECT_FALSE(Root().GetChild(-1));
    EXPECT_FALSE(Root().GetChild(4));
    // Both "leaf" and "leaf.x" begin with "le"; the one added first is returned.
    EXPECT_EQ(ToUtf8(Root().GetChildByPartialName(u"le")->GetName()), "leaf");
}

TEST_F(MovieChildrenTest, UnnamedParticleEffectsNeedAProviderToExist) {
    EXPECT_FALSE(Root().CreateParticleEffect(u"sparks", WString(), 0.0f, 0.0f));
}

TEST_F(MovieChildrenTest, CloneCopiesTheStateTheChildrenAndTheDrawingOrder) {
    ASSERT_TRUE(Import(MovieXml("piece", 1, 30, "") +
                       MovieXml("box", 10, 30, TrackXml("lid", "piece", 2, 10) + TrackXml("base", "piece", 0, 10))));
    Instance_Movie* box = DynamicCast<Instance_Movie>(Root().CreateInstance(u"box", u"box").Get());
    ASSERT_NE(box, nullptr);
    // The frame, position, speed and time channel are set on the instance, so a clone built from
    // the definition alone would not have them. The sticker is not in the definition at all and
    // can reach the clone only by being copied.
    box->SetFrame(4);
    box->SetPosition(30.0f, 40.0f);
    box->SetFrameMultiplier(2.0f);
    box->SetTimeChannel(1);
    AddLeaf(*box, "sticker", 3.0f, 3.0f)->SetX(9.0f);
    box->GetChildByName(u"base")->SetX(5.0f);
    // The sticker was added last and is now drawn first. Finding it first in the clone shows that
    // the drawing order was carried over and not rebuilt from the order of creation.
    box->GetChildByName(u"sticker")->MoveToBack();
    Instance_Movie* clone = DynamicCast<Instance_Movie>(Root().CreateCloneInstance(box->GetWeakRef(), u"copy").Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetFrame(), 4);
    EXPECT_FLOAT_EQ(clone->GetX(), 30.0f);
    EXPECT_FLOAT_EQ(clone->GetFrameMultiplier(), 2.0f);
    EXPECT_EQ(clone->GetTimeChannel(), 1);
    EXPECT_FLOAT_EQ(clone->GetChildByName(u"base")->GetX(), 5.0f);
    EXPECT_FLOAT_EQ(clone->GetChildByName(u"sticker")->GetX(), 9.0f);
    std::string order;
    for (Instance_Base* node : clone->GetRenderOrder()) order += ToUtf8(node->GetName()) + " ";
    EXPECT_EQ(order, "sticker base lid ");
    EXPECT_FALSE(Root().CreateCloneInstance(WeakRef<Instance_Base>(), u"nothing"));
}

TEST_F(MovieChildrenTest, CloneIsMadeFromTheSourcesOwnDefinitionVersion) {
    ASSERT_TRUE(Import(MovieXml("piece", 5, 30, "")));
    Instance_Base* first = Root().CreateInstance(u"piece", u"first").Get();
    // A second import under the same name adds a version and leaves the first in place. `first`
    // was made before it, so its clone has to use index 0 with 5 frames and not the newer 9.
    ASSERT_TRUE(Import(MovieXml("piece", 9, 30, "")));
    auto* clone = DynamicCast<Instance_Movie>(Root().CreateCloneInstance(first->GetWeakRef(), u"copy").Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetDefinitionIndex(), 0u);
    EXPECT_EQ(clone->GetNumFrames(), 5);
}

TEST_F(MovieChildrenTest, TextLookupAnswersOnlyTexts) {
    Root().CreateChild(WString(), u"caption", true, DynamicCast<RInstanceClass>(TextureText::StaticClass()));
    EXPECT_NE(Root().FindChildText(u"caption"), nullptr);
    EXPECT_EQ(Root().FindChildText(u"a"), nullptr);
    EXPECT_EQ(Root().FindChildText(u"a.x"), nullptr);
    EXPECT_EQ(Root().FindChildText(u"missing"), nullptr);
}

TEST(DefaultClassTest, ADefaultClassThatMakesNoMoviesFallsBackToThePlainMovieClassEverywhere) {
    // An image class cannot serve as the default for movies, so the interface replaces it at
    // construction. The root, an empty child and an instance made from a definition are then each
    // checked to be movies.
    UserInterface ui(DynamicCast<RInstanceClass>(Instance_Image::StaticClass()));
    EXPECT_EQ(ui.GetDefaultClass(), Instance_Movie::StaticClass());
    Instance_Movie* root = ui.GetRoot().Get();
    ASSERT_NE(root, nullptr);
    Instance_Movie* dialogs = root->CreateEmptyChild(u"_dialogs").Get();
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(dialogs->GetClass(), Instance_Movie::StaticClass());
    const auto definitions = ParseXml("<Definitions>" + MovieXml("plain", 1, 30, "") + "</Definitions>");
    int32_t added = 0, existing = 0;
    ASSERT_TRUE(ui.GetLibrary().ImportDefinitionFile(*definitions, nullptr, false, added, existing));
    EXPECT_TRUE(root->CreateInstance(u"plain", u"plain"));
    EXPECT_NE(root->FindChildMovie(u"plain"), nullptr);
}

TEST_F(MovieChildrenTest, InspectPrintsTheWholeHandlerAddress) {
    ASSERT_TRUE(Import(MovieXml("labelled", 5, 30, "<Label name=\"a\" frame=\"1\"/><Label name=\"b\" frame=\"3\"/>")));
    Instance_Movie* movie = DynamicCast<Instance_Movie>(
        Root().FindChildMovie(u"a")->CreateInstance(u"labelled", u"m").Get());
    ASSERT_NE(movie, nullptr);
    AddLeaf(*movie, "x", 2.0f, 2.0f);
    AddLeaf(*movie, "y", 2.0f, 2.0f);
    RecordingHandler& handler = NewHandler();
    movie->SetEventHandler(&handler);
    Console console;
    movie->Inspect(console);
    const std::vector<WString>& lines = console.GetPrintBuffer();
    // The expected lines are found by counting back from the end of the buffer, so anything
    // printed earlier does not shift them.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(ToUtf8(lines[lines.size() - 6]), "-={root.a.m}=- (Instance_Movie)");
    const std::string address = ToUtf8(WString::Format(u"%p", static_cast<const void*>(&handler)));
    // The address is padded to full width without a prefix, 16 digits for 8-byte pointers, so a
    // handler pointer cut to 32 bits would fail here or in the next check.
    EXPECT_EQ(address.size(), 2 * sizeof(void*));
    EXPECT_EQ(ToUtf8(lines[lines.size() - 3]), "Frame: 0 / 5, Child Count: 2, Handler: 0x" + address);
    EXPECT_EQ(ToUtf8(lines[lines.size() - 2]), "{x, y}");
    EXPECT_EQ(ToUtf8(lines[lines.size() - 1]), "Labels: / a @ 1 / b @ 3");
}

}  // namespace
}  // namespace TarnEngine::Testing
