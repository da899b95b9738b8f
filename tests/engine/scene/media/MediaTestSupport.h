#pragma once
// A scratch folder mounted as the file system, a hand-driven frame clock and
// Theora clips written on the spot, for the video and mesh tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/time/FrameClock.h"
#include "engine/platform/Clock.h"
#include "engine/scene/image/IImageSource.h"
#include "tests/engine/core/fs/FsTestSupport.h"
#include "tools/media/TheoraClipWriter.h"

namespace TarnEngine::Testing {

class MediaTest : public ::testing::Test {
protected:
    MediaTest();

    // Encodes the frames and writes them under the name.
    void WriteClip(const std::string& name, const MediaTool::ClipLayout& layout,
                   const std::vector<MediaTool::YuvFrame>& frames);
    // count flat frames whose luma runs 40, 50, 60, ... so each can be told apart.
    static std::vector<MediaTool::YuvFrame> NumberedFrames(const MediaTool::ClipLayout& layout, int count);
    // Moves the frame clock on by that many 1/60 s steps.
    void Step(int steps = 1);

    ScratchFolder scratch;
    FileSystemManager files;
    Platform::ManualClock manualClock;
    FrameClock frameClock;
};

// Counts and names the finished videos it hears of.
class FinishedRecorder : public ITheoraEventListener {
public:
    void OnVideoFinished(const WString& fileName) override { finished.push_back(ToUtf8(fileName)); }
    std::vector<std::string> finished;
};

}  // namespace TarnEngine::Testing
