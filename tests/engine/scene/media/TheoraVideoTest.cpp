/*
 * Plays small Ogg Theora clips, written to a scratch folder by each test that needs one, and
 * checks what the video objects deliver. The usual path is to write a clip, build a video on its
 * name, call Play and then alternate Step, which moves the clock, with Update, which returns true
 * when a new frame is in GetPixels. Frames are told apart by their grey level, and the end of
 * playback is seen through IsPlaying and a FinishedRecorder. One test compares the decoded pixels
 * with ffmpeg, which has to be installed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/config/XmlNode.h"
#include "engine/scene/definition/Nuggets.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/TheoraDecoder.h"
#include "engine/scene/media/TheoraVideo.h"
#include "tests/engine/scene/media/MediaTestSupport.h"

namespace TarnEngine::Testing {
namespace {

using MediaTool::ClipLayout;

constexpr const char* kNugget =
    "<VideoNugget><FileName>clip.ogv</FileName><AutoPlay>true</AutoPlay><Loop>true</Loop></VideoNugget>";

// The luma of the first pixel, read back from grey colour pixels.
int GreyOf(const std::vector<uint32_t>& pixels) { return int(pixels.at(0) & 0xFF) + 16; }

// One clock step is a sixtieth of a second and the clips run at 25 frames a second, 40 ms a frame.
// Step(3) is 50 ms, so an update after it is due a new frame, and tests that use it can count
// updates as frames.
class TheoraVideoTest : public MediaTest {
protected:
    // Steps the clock `steps` at a time, updating once per hop, and counts the frames delivered.
    int CountFrames(IImageSource& video, int updates, int steps) {
        int frames = 0;
        for (int i = 0; i < updates; ++i) {
            Step(steps);
            frames += video.Update() ? 1 : 0;
        }
        return frames;
    }
    ClipLayout layout;
};

TEST_F(TheoraVideoTest, ATwentyFiveFrameClipAtSixtyHertzDeliversEverySecondOrThirdUpdate) {
    WriteClip("clip.ogv", layout, NumberedFrames(layout, 30));
    aTheoraVideo video({}, u"clip.ogv", false, false);
    ASSERT_TRUE(video.Play(false, 0.0f));
    EXPECT_EQ(video.GetWidth(), 32u);
    EXPECT_EQ(video.GetHeight(), 32u);
    // 60 updates of one step make one second, in which 25 frames fall due, give or take one at the
    // ends. The clip has 30, so it does not run out.
    const int frames = CountFrames(video, 60, 1);
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 26);
}

TEST_F(TheoraVideoTest, ASlowUpdateRateShowsEveryFrameInTurn) {
    WriteClip("clip.ogv", layout, NumberedFrames(layout, 8));
    aTheoraVideo video({}, u"clip.ogv", false, false);
    ASSERT_TRUE(video.Play(false, 0.0f));
    for (int i = 0; i < 8; ++i) {
        // 100 ms pass per update while a frame lasts 40 ms, so more than one is due each time. The
        // video still hands over one frame per update and skips none: frame i has the luma 40 + 10
        // * i.
        Step(6);  // 10 Hz
        ASSERT_TRUE(video.Update()) << i;
        EXPECT_NEAR(GreyOf(video.GetPixels()), 40 + 10 * i, 2) << i;
    }
}

TEST_F(TheoraVideoTest, TheEndIsReportedOnceAfterTheEndDelay) {
    WriteClip("clip.ogv", layout, NumberedFrames(layout, 3));
    aTheoraVideo video({}, u"clip.ogv", false, false);
    FinishedRecorder listener;
    video.AddListener(&listener);
    ASSERT_TRUE(video.Play(false, 1.0f));
    // The end is found at the fourth update, at about 0.2 s, and the delay of 1 s runs from there
    // to about 1.2 s. After 1 s the video therefore still counts as playing, and the 1.5 s that
    // follow take it past the delay.
    CountFrames(video, 20, 3);  // 1 s: the three frames and the end
    EXPECT_TRUE(video.IsPlaying());
    EXPECT_TRUE(listener.finished.empty());
    CountFrames(video, 30, 3);
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_EQ(listener.finished, std::vector<std::string>{"clip.ogv"});
}

TEST_F(TheoraVideoTest, WithoutAnEndDelayTheEndIsReportedAtOnce) {
    WriteClip("clip.ogv", layout, NumberedFrames(layout, 2));
    aTheoraVideo video({}, u"clip.ogv", false, false);
    FinishedRecorder listener;
    video.AddListener(&listener);
    ASSERT_TRUE(video.Play(false, 0.0f));
    CountFrames(video, 4, 3);
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_EQ(listener.finished.size(), 1u);
}

TEST_F(TheoraVideoTest, ALoopingClipHoldsItsLastFrameForTheEndDelay) {
    WriteClip("clip.ogv", layout, NumberedFrames(layout, 3));
    aTheoraVideo video({}, u"clip.ogv", false, false);
    FinishedRecorder listener;
    video.AddListener(&listener);
    ASSERT_TRUE(video.Play(true, 2.0f));
    EXPECT_EQ(CountFrames(video, 4, 3), 3);  // the three frames, then the end
    EXPECT_NEAR(GreyOf(video.GetPixels()), 60, 2);
    // The hold began at about 0.2 s and lasts 2 s, so 36 updates of 50 ms, which end at 2.0 s,
    // stay just inside it. Luma 60 is the third frame, 40 + 10 * 2.
    EXPECT_EQ(CountFrames(video, 36, 3), 0);  // 1.8 s more: still held
    EXPECT_NEAR(GreyOf(video.GetPixels()), 60, 2);
    EXPECT_TRUE(video.IsPlaying());
    // The clock moves only after an update that brought nothing, so the loop stops on the first
    // frame of the new round. If none comes, `waited` ends above 20 and the check below fails.
    int waited = 0;
    while (!video.Update() && waited++ < 20) Step(3);
    EXPECT_LT(waited, 20);  // then it starts again from its first frame
    EXPECT_NEAR(GreyOf(video.GetPixels()), 40, 2);
    EXPECT_TRUE(listener.finished.empty());
}

TEST_F(TheoraVideoTest, APausedVideoDecodesNothingUntilResumed) {
    WriteClip("clip.ogv", layout, NumberedFrames(layout, 5));
    aTheoraVideo video({}, u"clip.ogv", false, false);
    ASSERT_TRUE(video.Play(false, 0.0f));
    video.SetPaused(true);
    EXPECT_EQ(CountFrames(video, 10, 3), 0);
    video.SetPaused(false);
    // The half second spent paused is not made up for: the two updates bring frames 0 and 1, and
    // the second has the luma 50.
    EXPECT_EQ(CountFrames(video, 2, 3), 2);
    EXPECT_NEAR(GreyOf(video.GetPixels()), 50, 2);
}

TEST_F(TheoraVideoTest, ThePixelBufferFollowsTheClipSizeAtEveryPlay) {
    WriteClip("clip.ogv", layout, NumberedFrames(layout, 2));
    aTheoraVideo video({}, u"clip.ogv", false, false);
    ASSERT_TRUE(video.Play(false, 0.0f));
    EXPECT_EQ(video.GetPixels().size(), 32u * 32u);
    video.Stop();
    const ClipLayout wide{64, 48};
    // The file is replaced under the same name after Stop, so the second Play has to read the size
    // again and not reuse the first buffer. The buffer already has its size before the first
    // Update.
    WriteClip("clip.ogv", wide, NumberedFrames(wide, 2));
    ASSERT_TRUE(video.Play(false, 0.0f));
    EXPECT_EQ(video.GetPixels().size(), 64u * 48u);
    Step(3);
    EXPECT_TRUE(video.Update());
}

TEST_F(TheoraVideoTest, ColourAndMaskMakeOnePictureWithTheMaskAsAlpha) {
    WriteClip("colour.ogv", layout, std::vector<MediaTool::YuvFrame>(3, MediaTool::FlatFrame(layout, 235, 128, 128)));
    WriteClip("mask.ogv", layout, std::vector<MediaTool::YuvFrame>(3, MediaTool::FlatFrame(layout, 128, 128, 128)));
    aTheoraAVideo video({}, u"colour.ogv", u"mask.ogv");
    ASSERT_TRUE(video.Play(false, 0.0f));
    Step(3);
    ASSERT_TRUE(video.Update());
    const uint32_t pixel = video.GetPixels().at(5);
    // The mask luma 128 becomes the alpha (128 - 16) * 255 / 224, cut down to 127. The colour luma
    // 235 with neutral chroma becomes grey 235 - 16 = 219 in the other channels.
    EXPECT_NEAR(int(pixel >> 24), 127, 2);
    EXPECT_NEAR(int(pixel & 0xFF), 219, 2);
    EXPECT_NEAR(int((pixel >> 16) & 0xFF), 219, 2);
}

TEST_F(TheoraVideoTest, AMaskOfAnotherSizeIsRefused) {
    const ClipLayout wide{64, 32};
    WriteClip("colour.ogv", layout, NumberedFrames(layout, 2));
    WriteClip("mask.ogv", wide, NumberedFrames(wide, 2));
    aTheoraAVideo video({}, u"colour.ogv", u"mask.ogv");
    EXPECT_FALSE(video.Play(false, 0.0f));
    EXPECT_FALSE(video.IsPlaying());
    Step(3);
    EXPECT_FALSE(video.Update());
}

TEST_F(TheoraVideoTest, MissingAndForeignFilesDoNotPlay) {
    // The text begins with the capture pattern of an Ogg page, so the right first four bytes are
    // not enough for Play to accept a file.
    scratch.Write("text.ogv", std::string("OggS but not really a video at all"));
    for (const char16_t* name : {u"missing.ogv", u"text.ogv"}) {
        aTheoraVideo video({}, name, false, false);
        EXPECT_FALSE(video.Play(false, 0.0f));
        EXPECT_FALSE(video.IsPlaying());
        EXPECT_FALSE(video.Update());
    }
}

TEST_F(TheoraVideoTest, ATruncatedClipPlaysWhatItHasAndEnds) {
    WriteClip("whole.ogv", layout, MediaTool::DemoColourFrames(layout, 20));
    Bytes clip = scratch.Read("whole.ogv");
    clip.resize(clip.size() * 2 / 3);
    scratch.Write("cut.ogv", clip);
    aTheoraVideo video({}, u"cut.ogv", false, false);
    FinishedRecorder listener;
    video.AddListener(&listener);
    ASSERT_TRUE(video.Play(false, 0.0f));
    // 40 updates of 50 ms are twice what all 20 frames would need, so a lower count comes from the
    // missing third of the file and not from a lack of time.
    const int frames = CountFrames(video, 40, 3);
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 20);
    EXPECT_EQ(listener.finished.size(), 1u);
}

TEST_F(TheoraVideoTest, ALoopingClipWithoutFramesEndsInsteadOfSpinning) {
    WriteClip("empty.ogv", layout, {});
    aTheoraVideo video({}, u"empty.ogv", false, false);
    FinishedRecorder listener;
    video.AddListener(&listener);
    // Play succeeds because the headers are there. With looping on, the end would lead straight
    // back to a start that has no frame either, so the video has to stop and report its end
    // despite the loop flag.
    ASSERT_TRUE(video.Play(true, 0.0f));
    EXPECT_EQ(CountFrames(video, 5, 3), 0);
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_EQ(listener.finished.size(), 1u);
}

TEST_F(TheoraVideoTest, OneUpdateReadsABoundedAmountOfAHugeGap) {
    // A valid start followed by megabytes without a page: each update reads
    // only its share and answers; the video ends when the data does.
    WriteClip("clip.ogv", layout, {});
    Bytes clip = scratch.Read("clip.ogv");
    // The filler byte 0x55 does not occur in the page marker "OggS", so the reader finds no page
    // in these 4 MiB. The first update must not get through them, but 21 updates must, which takes
    // a share of roughly 200 KiB or more per update.
    clip.resize(clip.size() + 4 * 1024 * 1024, 0x55);
    scratch.Write("gap.ogv", clip);
    aTheoraVideo video({}, u"gap.ogv", false, false);
    ASSERT_TRUE(video.Play(false, 0.0f));
    Step(3);
    EXPECT_FALSE(video.Update());
    EXPECT_TRUE(video.IsPlaying());
    CountFrames(video, 20, 3);
    EXPECT_FALSE(video.IsPlaying());
}

// ffmpeg, an independent decoder, must see the same pictures: the picture
// region of the coded frame, not its padding, with chroma at the clip's own
// sampling.
TEST_F(TheoraVideoTest, DecodedFramesMatchAnIndependentDecoder) {
    using MediaTool::ChromaLayout;
    struct Case {
        ClipLayout clip;
        const char* pixelFormat;
    };
    // The last two numbers of the offset cases are the place of the picture in the coded frame.
    // They leave it inside the 112 x 80 frame: 6 + 100 = 106 and 10 + 100 = 110 across, 2 + 76 =
    // 78 and 4 + 76 = 80 down.
    const Case cases[] = {
        {{64, 48}, "yuv420p"},
        {{100, 76}, "yuv420p"},  // coded as 112 x 80
        {{100, 76, 25, 1, 63, ChromaLayout::k422}, "yuv422p"},
        {{100, 76, 25, 1, 63, ChromaLayout::k444}, "yuv444p"},
        {{100, 76, 25, 1, 63, ChromaLayout::k420, 6, 2}, "yuv420p"},  // away from the frame's corner
        {{100, 76, 25, 1, 63, ChromaLayout::k422, 10, 4}, "yuv422p"},
    };
    const int count = 6;
    for (const Case& c : cases) {
        const ClipLayout& clip = c.clip;
        SCOPED_TRACE(std::to_string(clip.width) + "x" + std::to_string(clip.height) + " " + c.pixelFormat + " at " +
                     std::to_string(clip.pictureX) + "," + std::to_string(clip.pictureY));
        WriteClip("demo.ogv", clip, MediaTool::DemoColourFrames(clip, count));
        // "unaligned" lets ffmpeg cut the picture out of the frame to the pixel.
        const std::string command = "ffmpeg -v error -y -flags unaligned -i '" +
                                    (scratch.Path() / "demo.ogv").string() + "' -f rawvideo -pix_fmt " +
                                    c.pixelFormat + " '" + (scratch.Path() / "demo.yuv").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << "ffmpeg is needed: tools/build/install-deps.sh installs it";
        const Bytes raw = scratch.Read("demo.yuv");

        YuvPlanes planes;
        // A shift of 1 halves the chroma on that axis: 4:2:0 halves both, 4:2:2 the width alone,
        // 4:4:4 neither.
        planes.chromaShiftX = clip.chroma == ChromaLayout::k444 ? 0 : 1;
        planes.chromaShiftY = clip.chroma == ChromaLayout::k420 ? 1 : 0;
        planes.yWidth = planes.yStride = int32_t(clip.width);
        planes.yHeight = int32_t(clip.height);
        planes.uvWidth = planes.uvStride = int32_t(MediaTool::ChromaWidth(clip));
        planes.uvHeight = int32_t(MediaTool::ChromaHeight(clip));
        // The raw file holds Y, U and V one after another without row padding, which is why the
        // strides equal the widths. A 64 x 48 frame in 4:2:0 takes 3072 + 2 * 768 = 4608 bytes.
        const size_t lumaSize = size_t(planes.yWidth) * planes.yHeight;
        const size_t chromaSize = size_t(planes.uvWidth) * planes.uvHeight;
        const size_t frameSize = lumaSize + 2 * chromaSize;
        // This also guards the plane pointers below, which step through `raw` by frameSize without
        // a check of their own.
        ASSERT_EQ(raw.size(), frameSize * count);

        aTheoraVideo video({}, u"demo.ogv", false, false);
        ASSERT_TRUE(video.Play(false, 0.0f));
        ASSERT_EQ(video.GetWidth(), int32_t(clip.width));
        ASSERT_EQ(video.GetHeight(), int32_t(clip.height));
        std::vector<uint32_t> expected(size_t(clip.width) * clip.height);
        for (int f = 0; f < count; ++f) {
            Step(3);
            ASSERT_TRUE(video.Update()) << f;
            planes.y = raw.data() + f * frameSize;
            planes.u = planes.y + lumaSize;
            planes.v = planes.u + chromaSize;
            // The planes from ffmpeg go through the engine's own colour conversion, so a different
            // colour formula in ffmpeg cannot cause a mismatch.
            ConvertYuvToPixels(planes, int32_t(clip.width), int32_t(clip.height), expected.data());
            ASSERT_EQ(video.GetPixels().size(), expected.size());
            int worst = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                // The three colour channels are compared and the alpha byte is left out.
                for (int shift : {0, 8, 16}) {
                    const int a = int((video.GetPixels()[i] >> shift) & 0xFF), b = int((expected[i] >> shift) & 0xFF);
                    worst = std::max(worst, std::abs(a - b));
                }
            }
            EXPECT_LE(worst, 2) << "frame " << f;
        }
    }
}

TEST_F(TheoraVideoTest, TheFactoryPicksTheKindByTheNamedFiles) {
    Ref<Instance_Image> image(new Instance_Image);
    const WeakRef<Instance_Image> alive(image.Get());
    EXPECT_NE(dynamic_cast<aTheoraAVideo*>(CreateVideo(alive, u"a.ogv", u"m.ogv").get()), nullptr);
    EXPECT_NE(dynamic_cast<aTheoraVideo*>(CreateVideo(alive, u"a.ogv", u"").get()), nullptr);
    EXPECT_NE(dynamic_cast<aTheoraVideo*>(CreateVideo(alive, u"", u"m.ogv").get()), nullptr);
    EXPECT_EQ(CreateVideo(alive, u"", u""), nullptr);
    // This drops the one strong reference. `alive` does not keep the image, so the factory gets a
    // dead target and makes nothing, although a file is named.
    image = nullptr;
    EXPECT_EQ(CreateVideo(alive, u"a.ogv", u""), nullptr);  // the image is gone
}

TEST_F(TheoraVideoTest, AVideoNuggetAttachesAndStartsItsVideo) {
    WriteClip("clip.ogv", layout, NumberedFrames(layout, 2));
    const std::unique_ptr<XmlNode> element = ParseXmlBytes(
        reinterpret_cast<const uint8_t*>(kNugget), std::strlen(kNugget), false, u"meta.xml");
    ASSERT_NE(element, nullptr);
    RVideoNugget nugget;
    ASSERT_TRUE(nugget.Load(*element));
    Ref<Instance_Image> image(new Instance_Image);
    // The clip has to be on disk by now: with AutoPlay set, applying the nugget creates the video,
    // attaches it to the image and starts it without a call to Play here.
    nugget.Apply(WeakRef<Instance_Base>(image.Get()));
    ASSERT_NE(image->GetImageSource(), nullptr);
    EXPECT_TRUE(image->GetImageSource()->IsPlaying());
    EXPECT_EQ(image->GetImageSource()->GetWidth(), 32);
}

}  // namespace
}  // namespace TarnEngine::Testing
