#pragma once
// Layout places and colours of the demo's island map and of the cutscenes'
// screen that opens the quest, as the program tests under X probe them.

#include <string>

#include "support/ProgramUnderX.h"

namespace MapProgram {

using TestSupport::Box;

// The map's sea, the levels' buttons at the levels' centres and the levels'
// rings beside them, and a place for the pointer off the layout.
constexpr Box kSea{480, 620, 20, 20};
constexpr Box ButtonOf(int x, int y) { return {x - 12, y - 12, 4, 4}; }
constexpr Box RingOf(int x, int y) { return {x + 18, y - 10, 4, 4}; }
constexpr Box kLevel11Button = ButtonOf(220, 470);
constexpr Box kLevel11Ring = RingOf(220, 470);
constexpr Box kAside{-120, 800, 4, 4};
constexpr uint32_t kSeaFill = 0x143C78;
constexpr uint32_t kGreen = 0x28B43C;
constexpr uint32_t kLevelButton = 0xE69628;
constexpr uint32_t kLevelButtonOver = 0xFFDC64;

// The cutscenes' screen: a corner of each scene's backdrop, clear of its
// crossing disc and caption, the skip button at the bottom right, and the
// intro's first backdrop.
constexpr Box kSceneCorner{10, 10, 4, 4};
constexpr Box kSkipButton{794, 684, 200, 44};
constexpr uint32_t kIntroFirstScene = 0x28468C;

class MapProgramTest : public TestSupport::ProgramUnderXTest {
protected:
    // A fresh start: the menu names the first player, whose quest button
    // plays the intro; true once its first scene shows.
    bool NewPlayerSeesTheIntro(const std::string& name) {
        if (WaitFor(PixelIs(TestSupport::kMenuBack, TestSupport::kMenuFill), std::chrono::seconds(240)).width == 0) return false;
        if (!NameTheFirstPlayer(name)) return false;
        Mouse({"click", "1"});
        MoveTo(kAside);
        return WaitFor(PixelIs(kSceneCorner, kIntroFirstScene)).width > 0;
    }
};

}  // namespace MapProgram
