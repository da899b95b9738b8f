#include <gtest/gtest.h>

#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/MultipleVideo.h"
#include "tests/engine/scene/media/MediaTestSupport.h"

namespace TarnEngine::Testing {
namespace {

class MultipleVideoTest : public MediaTest {
protected:
    MultipleVideoTest() {
        const MediaTool::ClipLayout layout;
        for (const char* name : {"a.ogv", "b.ogv", "c.ogv"}) WriteClip(name, layout, NumberedFrames(layout, 2));
        playlist->AddListener(&finished);
    }
    // Updates until the playlist stops or the time runs out.
    void PlayOut(int updates = 200) {
        for (int i = 0; i < updates && playlist->IsPlaying(); ++i) {
            Step(3);
            playlist->Update();
        }
    }

    Ref<Instance_Image> image{new Instance_Image};
    MultipleVideo* playlist = new MultipleVideo;  // the image owns it once attached
    FinishedRecorder finished;
};

TEST_F(MultipleVideoTest, EntriesPlayInTheOrderOfTheirKeys) {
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
    EXPECT_EQ(playlist->GetWidth(), -1);
}

TEST_F(MultipleVideoTest, PlayBeforeAnImageAnswersFalse) {
    playlist->AddVideoEntry(u"a.ogv", u"", u"", 1, 1, 0.0f);
    EXPECT_FALSE(playlist->Play(false, 0.0f));
    delete playlist;
}

TEST_F(MultipleVideoTest, APlaylistBelongsToOneImageAtATime) {
    playlist->AddVideoEntry(u"a.ogv", u"", u"", 1, 1, 0.0f);
    ASSERT_TRUE(playlist->SetImage(image.Get()));
    EXPECT_TRUE(playlist->SetImage(image.Get()));  // the same image keeps it
    Ref<Instance_Image> other(new Instance_Image);
    EXPECT_FALSE(playlist->SetImage(other.Get()));
    EXPECT_EQ(other->GetImageSource(), nullptr);
    EXPECT_EQ(image->GetImageSource(), playlist);
}

}  // namespace
}  // namespace TarnEngine::Testing
