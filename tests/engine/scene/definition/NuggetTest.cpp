/*
 * Checks nuggets, the extra settings that a meta document attaches to definitions. Apply wraps
 * nugget XML for one definition and gives it to the library; Make then creates an instance under
 * the root, and the tests look at what the nuggets did to it. Nuggets must therefore be applied
 * before the instance is made. The video applier and the effect provider are installed outside the
 * fixture, so a test that sets one also has to clear it.
 */
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/core/resource/ResourceCache.h"
#include "engine/core/sound/FMODManager.h"
#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/definition/Nuggets.h"
#include "engine/scene/movie/ParticleEffectProvider.h"

namespace TarnEngine::Testing {

// A movie class of the tests' own, named by movie-class nuggets.
class NuggetTestMovie : public Instance_Movie {
    TARN_DECLARE_CLASS(NuggetTestMovie)
};
// The string is the name by which a movie-class nugget finds this class.
TARN_IMPLEMENT_INSTANCE_CLASS(NuggetTestMovie, Instance_Movie, u"NuggetTestMovie", nullptr)

namespace {

// Meta nuggets on the definitions "image" (an image) and "movie" (an empty movie).
class NuggetTest : public SceneTest {
protected:
    NuggetTest() {
        EXPECT_TRUE(Import("<Definition type=\"image\" name=\"image\" src=\"none.png\"/>" + MovieXml("movie", 1, 30, "")));
    }
    // Adds to the nuggets the definition already has, so loops that want a fresh start call
    // DeleteNuggets first.
    void Apply(const std::string& definition, const std::string& nuggets) {
        const auto meta = ParseXml("<Meta><Definition name=\"" + definition + "\"><Nuggets>" + nuggets +
                                   "</Nuggets></Definition></Meta>");
        Library().ApplyMeta(*meta);
    }
    Instance_Base* Make(const std::string& definition, const std::string& name = "made") {
        return Root().CreateInstance(FromUtf8(definition), FromUtf8(name)).Get();
    }
};

// The word is a sum of parts: 0x1000000 is present in each case, Additive adds 0x10000 and
// MaskedIn puts 2 in the low digit, giving 0x1010002. With no Masking the low digit is 1, and the
// words Mask and MaskedInMaskedOut give that same 1. MaskClear brings it down to 0.
TEST_F(NuggetTest, MaterialNuggetSetsItsWordWithTheOwnMaterialBit) {
    const struct {
        const char* children;
        int32_t flags;
    } cases[] = {
        {"", 0x1000001},
        {"<Material>Additive</Material><Masking>MaskedIn</Masking>", 0x1010002},
        {"<Material>NoBlend</Material><MaskClear>true</MaskClear>", 0x1020000},
        {"<Masking>MaskedInMaskedOut</Masking>", 0x1000001},
        {"<Material>Glow</Material><Masking>Mask</Masking>", 0x1080001},
        {"<Material>Debug</Material><Masking>MaskedOut</Masking>", 0x1040005},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        Library().Find(u"movie")->DeleteNuggets();
        Apply("movie", std::string("<MaterialNugget>") + c.children + "</MaterialNugget>");
        Instance_Base* made = Make("movie", "m" + std::to_string(index++));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetMaterial(), c.flags);
    }
}

TEST_F(NuggetTest, HitTestNuggetSetsTheImagesTypeAndThreshold) {
    Apply("image", "<HitTestTypeNugget><HitTest>None</HitTest><Threshold>0x20</Threshold></HitTestTypeNugget>");
    // On a movie the nugget has no image to act on, and creating the instance must still succeed.
    Apply("movie", "<HitTestTypeNugget><HitTest>None</HitTest></HitTestTypeNugget>");
    auto* image = DynamicCast<Instance_Image>(Make("image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetHitTestType(), HTT_None);
    EXPECT_EQ(image->GetHitThreshold(), 32);
    EXPECT_NE(Make("movie", "movie"), nullptr);
}

TEST_F(NuggetTest, VideoNuggetHandsItsFilesToTheVideoModule) {
    // The lambda captures nothing, so the list it fills is static, and it is cleared because a
    // static keeps its contents when the test is repeated in one process.
    static std::vector<std::string> attached;
    attached.clear();
    RVideoNugget::SetApplier([](Instance_Image&, const RVideoNugget& video) {
        attached.push_back(ToUtf8(video.GetFileName()) + "|" + ToUtf8(video.GetAlphaFileName()) + "|" +
                           (video.GetAutoPlay() ? "auto" : "held") + "|" + (video.GetLoop() ? "loop" : "once"));
    });
    Apply("image",
          "<VideoNugget><FileName>intro.ogv</FileName><FileNameAlpha>mask.ogv</FileNameAlpha>"
          "<AutoPlay>true</AutoPlay><Loop>yes</Loop></VideoNugget>");
    Apply("movie", "<VideoNugget><FileName>intro.ogv</FileName></VideoNugget>");
    Make("image");
    Make("movie", "movie");
    RVideoNugget::SetApplier(nullptr);
    // One entry only: the movie's video nugget is not handed over. The word yes does not count as
    // true, hence once.
    EXPECT_EQ(attached, (std::vector<std::string>{"intro.ogv|mask.ogv|auto|once"}));
}

class FakeEffect : public Instance_Base {
public:
    bool UpdateParticles(float) override {
        ++updates;
        return true;
    }
    int updates = 0;
};

class FakeEffects : public IParticleEffectProvider {
public:
    Ref<Instance_Base> CreateEffect(const WString& name) override {
        created.push_back(ToUtf8(name));
        last = new FakeEffect;
        return Ref<Instance_Base>(last);
    }
    // Records -1 so that a plain hold can be told from a timed one in the same list.
    void Hold(Instance_Base&) override { holds.push_back(-1.0f); }
    void HoldFor(Instance_Base&, float seconds) override { holds.push_back(seconds); }

    std::vector<std::string> created;
    std::vector<float> holds;
    // Not an owner: valid only as long as something else holds the effect.
    FakeEffect* last = nullptr;
};

TEST_F(NuggetTest, EffectNuggetCreatesAnEffectChildHeldOrAdvanced) {
    FakeEffects effects;
    SetParticleEffectProvider(&effects);
    Apply("movie",
          "<EffectNugget><EffectName>sparks</EffectName><EffectX>4</EffectX><EffectY>5</EffectY>"
          "<SkipFrames>3</SkipFrames><AutoPlay>true</AutoPlay><RandomStart>-2</RandomStart></EffectNugget>"
          "<EffectNugget><EffectName>smoke</EffectName><InstanceName>puff</InstanceName></EffectNugget>");
    Instance_Movie* movie = DynamicCast<Instance_Movie>(Make("movie"));
    // Cleared before the first ASSERT, which may leave the test early while the provider still
    // points at the local effects.
    SetParticleEffectProvider(nullptr);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(effects.created, (std::vector<std::string>{"sparks", "smoke"}));
    // With no InstanceName the child is named after its effect; the second nugget's child is found
    // as puff instead.
    Instance_Base* sparks = movie->GetChildByName(u"sparks").Get();
    ASSERT_NE(sparks, nullptr);
    EXPECT_FLOAT_EQ(sparks->GetX(), 4.0f);
    EXPECT_EQ(static_cast<FakeEffect*>(sparks)->updates, 3);
    EXPECT_NE(movie->GetChildByName(u"puff").Get(), nullptr);
    // A negative random start starts at once; the second effect is not auto-played.
    EXPECT_EQ(effects.holds, (std::vector<float>{-1.0f}));
}

TEST_F(NuggetTest, EffectNuggetSkipsABoundedNumberOfFrames) {
    FakeEffects effects;
    SetParticleEffectProvider(&effects);
    const struct {
        const char* skip;
        int updates;
    } cases[] = {{"59", 59}, {"600", 600}, {"1000000", REffectNugget::kMaxSkipFrames},
                 {"-3", 0}};
    // Results are collected and compared after the loop, once the provider has been cleared. The
    // case of 1000000 is cut to kMaxSkipFrames and -3 counts as 0.
    std::vector<int> updates, expected;
    for (const auto& c : cases) {
        Library().Find(u"movie")->DeleteNuggets();
        Apply("movie", std::string("<EffectNugget><EffectName>sparks</EffectName><AutoPlay>true</AutoPlay><SkipFrames>") +
                           c.skip + "</SkipFrames></EffectNugget>");
        effects.last = nullptr;
        Make("movie", "m" + std::to_string(updates.size()));
        // Here -1 means that no effect was created, which is different from one that was never
        // updated. Resetting last before each Make keeps an earlier effect from being counted
        // again.
        updates.push_back(effects.last ? effects.last->updates : -1);
        expected.push_back(c.updates);
    }
    SetParticleEffectProvider(nullptr);
    EXPECT_EQ(updates, expected);
}

TEST_F(NuggetTest, MovieClassNuggetChoosesTheClassOfNewMovies) {
    Apply("movie", "<MovieClassNugget><MovieClassName>NuggetTestMovie</MovieClassName></MovieClassNugget>");
    EXPECT_NE(DynamicCast<NuggetTestMovie>(Make("movie")), nullptr);
    EXPECT_EQ(Library().Find(u"movie")->GetNuggets().GetMovieClass(), NuggetTestMovie::StaticClass());
}

// The nugget with the unknown class name is kept, while the Unknown element is dropped, so the
// count is 1. The new movie falls back to exactly Instance_Movie.
TEST_F(NuggetTest, UnknownMovieClassIsKeptButMakesPlainMovies) {
    Apply("movie", "<MovieClassNugget><MovieClassName>NoSuchClass</MovieClassName></MovieClassNugget><Unknown/>");
    EXPECT_EQ(Library().Find(u"movie")->GetNuggets().GetCount(), 1u);
    Instance_Base* made = Make("movie");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClass(), Instance_Movie::StaticClass());
}

// Nothing merges equal nuggets, so applying the same meta document again changes 2 into 4.
TEST_F(NuggetTest, ReadingTheSameNuggetsTwiceDoublesThem) {
    const std::string nuggets = "<SoundEffectNugget/><MaterialNugget/>";
    Apply("movie", nuggets);
    Apply("movie", nuggets);
    EXPECT_EQ(Library().Find(u"movie")->GetNuggets().GetCount(), 4u);
}

// The script text defines OnLuaNuggetApply, which is called with the parameters as a table, so
// t.value is 7. Setting received to nil beforehand means the 7 can only come from that call.
TEST_F(NuggetTest, LuaClassNuggetBindsTheTableAndPassesItsParameters) {
    LuaMgr lua;
    ASSERT_TRUE(lua.Initialize());
    ASSERT_TRUE(lua.DoString(u"received = nil"));
    Apply("movie",
          "<LuaClassNugget><LuaClassParams>value = 7</LuaClassParams>"
          "<LuaScriptText>OnLuaNuggetApply = function(self, t) received = t.value end</LuaScriptText>"
          "</LuaClassNugget>");
    Instance_Base* made = Make("movie");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HasTable());
    lua_State* L = lua.GetState();
    lua_getglobal(L, "received");
    EXPECT_EQ(lua_tointeger(L, -1), 7);
    lua_pop(L, 1);
}

// A mono 16-bit WAV of that many silent frames at 44.1 kHz.
Bytes SilentWav(uint32_t frames) {
    Bytes out;
    // Writes the lowest byte first: 44100 is 0xAC44 and goes out in four bytes as 44 AC 00 00.
    const auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    const auto tag = [&out](const char* text) { out.insert(out.end(), text, text + 4); };
    tag("RIFF");
    // The size leaves out the first 8 bytes of the 44-byte header, hence 36 plus two bytes a
    // frame: 8856 for 4410 frames.
    put(36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(frames * 2, 4);
    out.resize(out.size() + frames * 2, 0);
    return out;
}

// A sound manager on the no-sound output over a scratch folder with one sound.
class SoundEventTest : public NuggetTest {
protected:
    // The sound file and Audio.xml must be in the mounted folder before LoadDefinitions reads
    // them.
    SoundEventTest() {
        files.AddSource(new FSLooseFiles(scratch.EnginePath(), u"System"));
        scratch.Write("click.wav", SilentWav(4410));
        scratch.Write("Audio/Audio.xml", "<Audio><Sound name=\"click\" source=\"click.wav\"/></Audio>");
        sounds.SetEnabled(false);
        EXPECT_TRUE(sounds.Initialize(8));
        EXPECT_TRUE(sounds.LoadDefinitions());
    }

    // The sound manager comes last so that it is destroyed first, while the caches, the file
    // system and the folder still exist.
    ScratchFolder scratch;
    FileSystemManager files;
    XmlDocumentCache documents;
    ResourceCache resources;
    FMODManager sounds;
};

// The nugget sits on the movie definition alone, so the root finds no match for the same event
// name.
TEST_F(SoundEventTest, SoundEventsMatchTheirNuggetIgnoringCase) {
    Apply("movie",
          "<SoundEffectNugget><EventName>bttn_click</EventName><SoundName>click</SoundName></SoundEffectNugget>");
    Instance_Movie* movie = DynamicCast<Instance_Movie>(Make("movie"));
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->PlaySoundEvent(u"BTTN_CLICK"));
    EXPECT_FALSE(movie->PlaySoundEvent(u"screen_open"));
    EXPECT_FALSE(Root().PlaySoundEvent(u"bttn_click"));
}

}  // namespace
}  // namespace TarnEngine::Testing
