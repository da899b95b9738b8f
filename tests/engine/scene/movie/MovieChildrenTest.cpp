#include "engine/scene/SceneTestSupport.h"

namespace TarnEngine::Testing {
namespace {

class MovieChildrenTest : public SceneTest {
protected:
    // root > a (movie) > x (leaf); ab (movie) > x; t (leaf); t (second name "t.x" is a movie path)
    MovieChildrenTest() {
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
    std::string Path(const char* path) {
        Instance_Base* found = Root().GetChildByName(FromUtf8(path)).Get();
        if (!found) return "";
        Instance_Movie* parent = found->GetParent().Get();
        return (parent ? ToUtf8(parent->GetName()) + "/" : "") + ToUtf8(found->GetName());
    }
};

TEST_F(MovieChildrenTest, DottedPathsWalkDownThroughMovies) {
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
    EXPECT_EQ(ToUtf8(Root().GetChildByPartialName(u"le")->GetName()), "leaf");
}

TEST_F(MovieChildrenTest, UnnamedParticleEffectsNeedAProviderToExist) {
    EXPECT_FALSE(Root().CreateParticleEffect(u"sparks", WString(), 0.0f, 0.0f));
}

}  // namespace
}  // namespace TarnEngine::Testing
