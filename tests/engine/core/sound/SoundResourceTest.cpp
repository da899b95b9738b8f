/*
 * Checks how a sound's source attribute becomes a cached resource and when that resource holds its
 * data. Definitions go through the manager, playbacks are judged by the level of the mixed output,
 * and the cache is read directly to see what is shared or loaded. A test file holds one constant
 * sample value, so the level tells which file was played.
 */
#include <gtest/gtest.h>

#include <set>

#include "SoundTestSupport.h"
#include "engine/core/sound/SoundResource.h"

namespace TarnEngine::Testing {
namespace {

// Null both when the path has no entry and when its entry is not a ResourceSound.
Ref<ResourceSound> Cached(ResourceCache& cache, const WString& source) {
    return dynamic_cast<ResourceSound*>(cache.Find(source).Get());
}

// Plays the sound once, long enough to hear it, and gives its level (0 for
// a playback that started nothing).
class SoundResourceTest : public SoundManagerTest {
protected:
    float PlayOnce(const WString& name) {
        const WeakRef<ISound> sound = sounds.PlaySound(name, false, false);
        if (!sound) return 0.0f;
        // Stops well inside a sound of kTick frames, so the last mixed frame still carries its
        // level.
        Run(kTick / 4);
        const float level = Level();
        sounds.StopAll();
        return level;
    }
};

TEST_F(SoundResourceTest, VaryingSourcePlaysOneOfItsFilesAtEachPlayback) {
    WriteSound("quiet.wav", kTick, 8192);
    WriteSound("middle.wav", kTick, 16384);
    WriteSound("loud.wav", kTick, 24576);
    ASSERT_TRUE(Define(R"(<Sound name="step" source="quiet.wav; middle.wav ;loud.wav"/>)"));

    // The sample values divided by 32768 give exactly 0.25, 0.5 and 0.75, so comparing sets of
    // floats works. With even draws, 40 playbacks would miss one of the files about 3 times in ten
    // million.
    std::set<float> heard;
    for (int playback = 0; playback < 40; ++playback) heard.insert(PlayOnce(u"step"));

    EXPECT_EQ(heard, (std::set<float>{0.25f, 0.5f, 0.75f}));
    // Each file is shared under its own path.
    EXPECT_TRUE(Cached(resources, u"middle.wav"));
}

TEST_F(SoundResourceTest, VariantsFollowTheSplitRulesOfTheSource) {
    WriteSound("a.wav", kTick);
    // An empty piece counts as a variant in the middle or at the end of the list, but not at its
    // start. A file named twice counts twice.
    const struct {
        const char16_t* source;
        size_t variants;
    } cases[] = {
        {u"a.wav;a.wav", 2},
        {u";a.wav", 1},
        {u"a.wav;", 2},
        {u"a.wav;;a.wav", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.source));
        const Ref<ResourceSound> resource = GetSoundResource(c.source, false);
        auto* vary = dynamic_cast<VarySoundResource*>(resource.Get());
        ASSERT_NE(vary, nullptr);
        EXPECT_EQ(vary->GetVariantCount(), c.variants);
        EXPECT_FALSE(vary->IsLoaded());
    }
}

TEST_F(SoundResourceTest, EmptyVariantStartsNothingWhenDrawn) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="maybe" source="a.wav;"/>)"));

    std::set<float> heard;
    for (int playback = 0; playback < 40; ++playback) heard.insert(PlayOnce(u"maybe"));

    EXPECT_EQ(heard, (std::set<float>{0.0f, 0.5f}));
    const Ref<ResourceSound> vary = Cached(resources, u"a.wav;");
    ASSERT_TRUE(vary);
    EXPECT_FALSE(vary->Load());
}

TEST_F(SoundResourceTest, DefinitionsOfOneSourceShareOneResourceWithTheFirstStreamingFlag) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="x" source="a.wav" streaming="yes"/><Sound name="y" source="a.wav"/>)"));
    const Ref<ResourceSound> shared = Cached(resources, u"a.wav");
    ASSERT_TRUE(shared);
    EXPECT_TRUE(shared->IsStreaming());
    EXPECT_FALSE(shared->IsLoaded());

    // A stream plays on one channel at a time: y takes it from x, and x's
    // end must not free the data y still plays from.
    sounds.PlaySound(u"x", true, false);
    const WeakRef<ISound> y = sounds.PlaySound(u"y", false, false);
    Run(kTick / 2);
    EXPECT_TRUE(shared->IsLoaded());
    // Both sounds mixed together would give 1.0, so 0.5 shows that y plays alone.
    EXPECT_FLOAT_EQ(Level(), 0.5f);

    // One and a half times the file's length has now passed, so y has ended and the stream has let
    // go of its data.
    Run(kTick);
    EXPECT_FALSE(y);
    EXPECT_FALSE(shared->IsLoaded());
    EXPECT_FLOAT_EQ(PlayOnce(u"x"), 0.5f);
}

TEST_F(SoundResourceTest, WholeSoundKeepsItsDataBetweenPlaybacksAndThroughEviction) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="a" source="a.wav"/>)"));
    const Ref<ResourceSound> resource = Cached(resources, u"a.wav");
    ASSERT_TRUE(resource);
    EXPECT_FALSE(resource->IsLoaded());

    EXPECT_FLOAT_EQ(PlayOnce(u"a"), 0.5f);
    resources.EvictAll();

    EXPECT_TRUE(resource->IsLoaded());
}

TEST_F(SoundResourceTest, OtherResourceUnderTheSourcePathGivesNoSound) {
    class Texture : public ResourceBaseCounted {
    public:
        Texture() : ResourceBaseCounted(u"a.wav") {}
        bool Load() override { return true; }
    };
    WriteSound("a.wav", kTick);
    // The cache is given a weak handle, so this reference has to live for as long as the test
    // needs the entry.
    const Ref<ResourceBaseCounted> texture(new Texture);
    ASSERT_TRUE(resources.Add(u"a.wav", WeakRef<ResourceBaseCounted>(texture.Get())));

    EXPECT_FALSE(GetSoundResource(u"a.wav", false));
    // Loading the definitions still succeeds; just this one sound is left out.
    ASSERT_TRUE(Define(R"(<Sound name="a" source="a.wav"/>)"));
    EXPECT_FALSE(sounds.IsDefined(u"a"));
}

}  // namespace
}  // namespace TarnEngine::Testing
