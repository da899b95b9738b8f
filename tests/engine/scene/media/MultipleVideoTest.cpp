/*
 * Checks a playlist that plays video clips one after another on an image and starts a sound with
 * each play. The C++ tests add entries, attach the playlist to an image, call Play, and then
 * alternate clock steps with Update until it stops. The Lua tests build the same playlist from a
 * script and check its answers as text. Finished clips and requested sounds are recorded in order,
 * and those two lists are the main evidence.
 */
#include <gtest/gtest.h>

#include "engine/core/lua/LuaMgr.h"
#include "engine/core/sound/FMODManager.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/MultipleVideo.h"
#include "tests/engine/scene/media/MediaTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// The sound manager of the tests: it notes the names it is asked to play.
class RecordingSounds : public FMODManager {
public:
    // Nothing is really played: the name is noted and an empty reference returned. The fixtures
    // never hand this object to the playlist; constructing it is enough for the playlist to find
    // it.
    WeakRef<ISound> PlaySound(const WString& name, bool, bool) override {
        played.push_back(ToUtf8(name));
        return {};
    }
    std::vector<std::string> played;
};

class MultipleVideoTest : public MediaTest {
protected:
    MultipleVideoTest() {
        const MediaTool::ClipLayout layout;
        for (const char* name : {"a.ogv", "b.ogv", "c.ogv"}) WriteClip(name, layout, NumberedFrames(layout, 2));
        playlist->AddListener(&finished);
    }
    // Updates until the playlist stops or the time runs out.
    void PlayOut(int updates = 200) {
        // The limit keeps a looping or stuck playlist from hanging the test.
        for (int i = 0; i < updates && playlist->IsPlaying(); ++i) {
            // Three steps of 1/60 s move playback on by 1/20 s for each update.
            Step(3);
            playlist->Update();
        }
    }

    Ref<Instance_Image> image{new Instance_Image};
    MultipleVideo* playlist = new MultipleVideo;  // the image owns it once attached
    FinishedRecorder finished;
    RecordingSounds sounds;
};

TEST_F(MultipleVideoTest, AnEntrysSoundStartsWithEachOfItsPlays) {
    playlist->AddVideoEntry(u"a.ogv", u"", u"chime", 1, 2, 0.0f);
    playlist->AddVideoEntry(u"b.ogv", u"", u"", 2, 1, 0.0f);
    playlist->AddVideoEntry(u"c.ogv", u"", u"gong", 3, 1, 0.0f);
    playlist->SetImage(image.Get());
    // The first sound is asked for inside Play, before any update has run.
    ASSERT_TRUE(playlist->Play(false, 0.0f));
    EXPECT_EQ(sounds.played, std::vector<std::string>{"chime"});
    PlayOut();
    EXPECT_EQ(finished.finished, (std::vector<std::string>{"a.ogv", "a.ogv", "b.ogv", "c.ogv"}));
    // The first entry plays twice and so sounds twice, while the second has an empty sound name
    // and asks for nothing.
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"chime", "chime", "gong"}));
}

TEST_F(MultipleVideoTest, EntriesPlayInTheOrderOfTheirKeys) {
    // The entries go in with keys 3, 1 and 2 and must come out as 1, 2 and 3.
    playlist->AddVideoEntry(u"c.ogv", u"", u"", 3, 1, 0.0f);
    playlist->AddVideoEntry(u"a.ogv", u"", u"", 1, 1, 0.0f);
    playlist->AddVideoEntry(u"b.ogv", u"", u"", 2, 1, 0.0f);
    ASSERT_TRUE(playlist->SetImage(image.Get()));
    EXPECT_EQ(image->GetImageSource(), playlist);
    ASSERT_TRUE(playlist->Play(false, 0.0f));
    PlayOut();
    EXPECT_EQ(finished.finished, (std::vector<std::string>{"a.ogv", "b.ogv", "c.ogv"}));
    EXPECT_FALSE(playlist->IsPlaying());
    EXPECT_FALSE(playlist->Play(false, 0.0f));  // nothing left to play
}

TEST_F(MultipleVideoTest, EqualKeysKeepTheirOrderAndPlayCountsRepeatAnEntry) {
    // Both keys are 1, so the entry added first stays first. Its count of 2 is played out in full
    // before the next entry starts.
    playlist->AddVideoEntry(u"b.ogv", u"", u"", 1, 2, 0.0f);
    playlist->AddVideoEntry(u"a.ogv", u"", u"", 1, 1, 0.0f);
    playlist->SetImage(image.Get());
    ASSERT_TRUE(playlist->Play(false, 0.0f));
    PlayOut();
    EXPECT_EQ(finished.finished, (std::vector<std::string>{"b.ogv", "b.ogv", "a.ogv"}));
}

TEST_F(MultipleVideoTest, LoopAllStartsAgainAtTheFirstEntry) {
    playlist->AddVideoEntry(u"a.ogv", u"", u"", 1, 1, 0.0f);
    playlist->AddVideoEntry(u"b.ogv", u"", u"", 2, 1, 0.0f);
    playlist->SetImage(image.Get());
    ASSERT_TRUE(playlist->Play(true, 0.0f));
    // 40 updates cover 2 seconds. A looping playlist does not stop by itself, so only the first
    // four finished clips are compared, which is two full rounds.
    PlayOut(40);
    ASSERT_GE(finished.finished.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(finished.finished.begin(), finished.finished.begin() + 4),
              (std::vector<std::string>{"a.ogv", "b.ogv", "a.ogv", "b.ogv"}));
    EXPECT_TRUE(playlist->IsPlaying());
}

TEST_F(MultipleVideoTest, AnEntryPlayedZeroTimesIsNotAdded) {
    playlist->AddVideoEntry(u"a.ogv", u"", u"", 1, 0, 0.0f);
    playlist->SetImage(image.Get());
    EXPECT_FALSE(playlist->Play(false, 0.0f));
    // With no clip open there is no size to report, and the width is -1.
    EXPECT_EQ(playlist->GetWidth(), -1);
}

TEST_F(MultipleVideoTest, PlayBeforeAnImageAnswersFalse) {
    playlist->AddVideoEntry(u"a.ogv", u"", u"", 1, 1, 0.0f);
    EXPECT_FALSE(playlist->Play(false, 0.0f));
    // No image has taken the playlist over, so the test has to free it.
    delete playlist;
}

TEST_F(MultipleVideoTest, APlaylistBelongsToOneImageAtATime) {
    playlist->AddVideoEntry(u"a.ogv", u"", u"", 1, 1, 0.0f);
    ASSERT_TRUE(playlist->SetImage(image.Get()));
    EXPECT_TRUE(playlist->SetImage(image.Get()));  // the same image keeps it
    Ref<Instance_Image> other(new Instance_Image);
    // The refusal must leave both sides as they were: the second image gets no source and the
    // first keeps its own.
    EXPECT_FALSE(playlist->SetImage(other.Get()));
    EXPECT_EQ(other->GetImageSource(), nullptr);
    EXPECT_EQ(image->GetImageSource(), playlist);
}

// The playlist as scripts build it: the Lua class "MultipleVideo" with its
// constructor and its three methods.
class MultipleVideoLuaTest : public MediaTest {
protected:
    MultipleVideoLuaTest() {
        EXPECT_TRUE(lua.Initialize());
        const MediaTool::ClipLayout layout;
        for (const char* name : {"a.ogv", "b.ogv"}) WriteClip(name, layout, NumberedFrames(layout, 2));
        // PushLua leaves the image on the Lua stack; lua_setglobal takes it off again and names it
        // for the scripts.
        image->PushLua(lua.GetState());
        lua_setglobal(lua.GetState(), "image");
    }
    // Runs the script; the global "result" as text afterwards.
    std::string Run(const char16_t* script) {
        lua_State* L = lua.GetState();
        const std::string code = ToUtf8(script);
        // Loading and running both leave an error message on the stack when they fail, and it is
        // popped after being reported. The run then still reads "result", which may hold a value
        // from an earlier script.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1) << "\n" << code;
            lua_pop(L, 1);
        }
        lua_getglobal(L, "result");
        // Booleans are handled apart because lua_tostring gives null for them, as it does for nil.
        const char* value = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : lua_tostring(L, -1);
        // The text belongs to Lua and is only sure to last while its value is on the stack, so it
        // is copied before the pop.
        const std::string out = value ? value : "nil";
        lua_pop(L, 1);
        return out;
    }

    LuaMgr lua;
    Ref<Instance_Image> image{new Instance_Image};
    FinishedRecorder finished;
    RecordingSounds sounds;
};

TEST_F(MultipleVideoLuaTest, ScriptsBuildAttachAndStartAPlaylist) {
    // The two lines that add nothing carry key 0, so either of them would play first if it were
    // taken. The a.ogv entry with key 1 must therefore be the current one.
    EXPECT_EQ(Run(u"local p = Make('MultipleVideo')()\n"
                  u"p:AddVideoEntry('b.ogv', '', 'chime', 2, 1, 0)\n"
                  u"p:AddVideoEntry('a.ogv', '', '', 1, 1, 0.5)\n"
                  u"p:AddVideoEntry('b.ogv', '', '', 0, 1)\n"  // five arguments: nothing added
                  u"p:AddVideoEntry('b.ogv', '', '', 0, 0, 0)\n"  // played no times: nothing added
                  u"p:SetImage(image)\n"
                  u"result = p:Play(false, 0)"),
              "true");
    auto* playlist = dynamic_cast<MultipleVideo*>(image->GetImageSource());
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(ToUtf8(playlist->GetCurrentFile()), "a.ogv");
    // The script's handle is gone; the image keeps the playlist.
    lua_gc(lua.GetState(), LUA_GCCOLLECT, 0);
    ASSERT_EQ(image->GetImageSource(), playlist);
    // The listener is added only now, after the playlist has started, and still hears of both
    // clips because neither has finished yet.
    playlist->AddListener(&finished);
    for (int i = 0; i < 200 && playlist->IsPlaying(); ++i) {
        Step(3);
        playlist->Update();
    }
    EXPECT_EQ(finished.finished, (std::vector<std::string>{"a.ogv", "b.ogv"}));
    EXPECT_EQ(sounds.played, std::vector<std::string>{"chime"});
}

TEST_F(MultipleVideoLuaTest, PlayBeforeSetImageAnswersFalse) {
    // Here p is a global, unlike in the test above, so the second script below can go on with the
    // same playlist.
    EXPECT_EQ(Run(u"p = Make('MultipleVideo')()\n"
                  u"p:AddVideoEntry('a.ogv', '', '', 1, 1, 0)\n"
                  u"result = p:Play(false, 0)"),
              "false");
    EXPECT_EQ(image->GetImageSource(), nullptr);
    // The earlier refusal does no lasting harm: once attached, the same playlist starts with the
    // entry it already had.
    EXPECT_EQ(Run(u"p:SetImage(image) result = p:Play(false, 0)"), "true");
}

}  // namespace
}  // namespace TarnEngine::Testing
