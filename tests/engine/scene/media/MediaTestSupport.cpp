/*
 * Sets up the shared fixture and moves its time by hand, so that playback depends on counted steps
 * and not on the real clock.
 */
#include "tests/engine/scene/media/MediaTestSupport.h"

namespace TarnEngine::Testing {

MediaTest::MediaTest() {
    files.AddSource(new FSLooseFiles(scratch.EnginePath(), u"System"));
    frameClock.Initialize();
    // The clock takes a step only once more than a step has passed.
    manualClock.Advance(1);
}

void MediaTest::WriteClip(const std::string& name, const MediaTool::ClipLayout& layout,
                          const std::vector<MediaTool::YuvFrame>& frames) {
    const std::vector<uint8_t> clip = MediaTool::EncodeTheoraClip(layout, frames);
    // A failed ASSERT only leaves this function; the calling test goes on without the clip.
    ASSERT_FALSE(clip.empty());
    scratch.Write(name, clip);
}

std::vector<MediaTool::YuvFrame> MediaTest::NumberedFrames(const MediaTool::ClipLayout& layout, int count) {
    std::vector<MediaTool::YuvFrame> frames;
    // Luma fits a byte up to 22 frames; the next would be 260 and wrap to 4.
    for (int i = 0; i < count; ++i) frames.push_back(MediaTool::FlatFrame(layout, uint8_t(40 + 10 * i), 128, 128));
    return frames;
}

void MediaTest::Step(int steps) {
    for (int i = 0; i < steps; ++i) {
        // Ticking after every step lets the clock see each one singly and not one large jump.
        manualClock.Advance(frameClock.GetStep());
        frameClock.Tick();
    }
}

}  // namespace TarnEngine::Testing
