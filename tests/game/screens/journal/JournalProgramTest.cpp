// The built program under an X server of the test's own, with a profile
// prepared beforehand: Ann has found the demo's three journal pages. From the
// menu's quest button to the map, whose journal button opens the book on
// spread 2-3; the left page button turns the page back with a curled sheet
// and ends on spread 0-1; the right page's second bookmark jumps forward to
// spread 2-3 again; the exit button returns to the map.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/PreparedProfile.h"
#include "support/ProgramUnderX.h"

namespace {

using namespace TestSupport;

// Layout places of the demo book: a probe high in each page's story picture
// (the sky of page 0, the spray of page 2; the meadow of page 1, bare paper
// on page 3), the left page's page button, the right page's second bookmark
// (each probed left of where the mouse points, clear of the cursor; the
// bookmark beside its coloured mark), the exit button; the map's sea and
// journal button.
constexpr Box kLeftPicture{140, 110, 20, 20};
constexpr Box kRightPicture{580, 115, 20, 20};
constexpr Box kLeftPageButton{104, 612, 36, 16};
constexpr Box kSecondBookmark{897, 135, 50, 34};
constexpr Box kExitButton{412, 706, 200, 44};
constexpr Box kBook{62, 50, 900, 620};
constexpr Box kSea{480, 620, 20, 20};
constexpr Box kJournalButton{410, 698, 200, 44};
constexpr Box kAside{-120, 800, 4, 4};
constexpr uint32_t kSky = 0x78B4F0;
constexpr uint32_t kSpray = 0xC8E6FA;
constexpr uint32_t kMeadow = 0xE6F0C8;
constexpr uint32_t kBarePaper = 0xE8DEC8;
constexpr uint32_t kArrowOver = 0xC86E28;
constexpr uint32_t kTabOver = 0xFAF0D2;
constexpr uint32_t kSeaFill = 0x143C78;
constexpr int kTurnAttempts = 4;
// Sampled book pixels a shot of the sheet differs by from either spread.
constexpr int kCurlPixels = 2000;

auto ShowsSpread(uint32_t left, uint32_t right) {
    return [left, right](const Image& shot) { return Shows(shot, kLeftPicture, left) && Shows(shot, kRightPicture, right); };
}

// Pixels of the book that differ between two shots.
int Differences(const Image& a, const Image& b) {
    int count = 0;
    for (int y = 0; y < kBook.height; y += 2) {
        for (int x = 0; x < kBook.width; x += 2) {
            const uint32_t px = kLayoutX + kBook.x + x, py = kLayoutY + kBook.y + y;
            if (!Near(a.At(px, py), b.At(px, py) & 0xFFFFFF, 24)) ++count;
        }
    }
    return count;
}

class JournalProgramTest : public ProgramUnderXTest {
protected:
    // Ann, current, past the intro, with pages 0 to 2 found and 3 reached.
    bool PrepareAnn() {
        PreparedProfile prepared;
        if (!prepared.DataRead()) return false;
        SPlayerProfile& ann = prepared.AddPlayer(u"Ann");
        ann.firstTime[kFirstTimeCutScene].clear();
        ann.journal = {{0, 1}, {1, 1}, {2, 2}};
        ann.journalCount = 3;
        return prepared.WriteInto(runtime.UserFolders());
    }
    // From spread 0-1 by the right page's bookmark of chapter 2, until spread 2-3 shows.
    bool JumpForward() {
        if (!HoverUntil(kSecondBookmark, kTabOver)) return false;
        Mouse({"click", "1"});
        MoveTo(kAside);
        return WaitFor(ShowsSpread(kSpray, kBarePaper)).width > 0;
    }
};

TEST_F(JournalProgramTest, TheMapsJournalTurnsBackWithACurlJumpsForwardByABookmarkAndReturns) {
    ASSERT_TRUE(PrepareAnn()) << "the profile could not be prepared";
    if (!StartProgram({"-windowed", "-nosplash"})) GTEST_SKIP() << "no X server";
    ASSERT_GT(WaitFor(PixelIs(kMenuBack, kMenuFill), std::chrono::seconds(240)).width, 0u) << "no menu";
    ASSERT_TRUE(HoverUntil(kQuestButton, kButtonOver)) << "the quest button does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    ASSERT_GT(WaitFor(PixelIs(kSea, kSeaFill)).width, 0u) << "the quest button leads to no map";

    ASSERT_TRUE(HoverUntil(kJournalButton, kButtonOver)) << "the map's journal button does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    const Image later = WaitFor(ShowsSpread(kSpray, kBarePaper));
    ASSERT_GT(later.width, 0u) << "the journal does not open on spread 2-3";
    WritePng("journal_spread_2_3.png", later);

    // Back to spread 0-1: a shot on the way shows the sheet curling over the
    // pages. The turn lasts 1.2 s and a shot takes a good part of that, so a
    // turn that slipped between two shots is turned again.
    Image curl;
    for (int attempt = 0; attempt < kTurnAttempts && curl.width == 0; ++attempt) {
        if (attempt > 0) ASSERT_TRUE(JumpForward()) << "the bookmark does not lead back to spread 2-3";
        ASSERT_TRUE(HoverUntil(kLeftPageButton, kArrowOver)) << "the left page button does not answer";
        Mouse({"click", "1"});
        MoveTo(kAside);
        std::vector<Image> turning;
        Image earlier;
        for (int shot = 0; shot < 100 && earlier.width == 0 && ProgramRunning(); ++shot) {
            Image now = Screenshot();
            if (now.width < 1280) continue;
            if (ShowsSpread(kSky, kMeadow)(now)) {
                earlier = std::move(now);
            } else {
                turning.push_back(std::move(now));
            }
        }
        if (earlier.width == 0 && !turning.empty()) KeepLast(turning.back());
        ASSERT_GT(earlier.width, 0u) << "the turn does not end on spread 0-1";
        WritePng("journal_spread_0_1.png", earlier);
        for (const Image& shot : turning) {
            if (std::min(Differences(shot, later), Differences(shot, earlier)) > kCurlPixels) curl = shot;
        }
    }
    ASSERT_GT(curl.width, 0u) << "no shot shows a sheet between the spreads";
    WritePng("journal_curl.png", curl);

    // The right page's bookmark of chapter 2 jumps forward to its first page.
    ASSERT_TRUE(JumpForward()) << "the bookmark does not lead to spread 2-3";

    ASSERT_TRUE(HoverUntil(kExitButton, kButtonOver)) << "the exit button does not answer";
    Mouse({"click", "1"});
    MoveTo(kAside);
    ASSERT_GT(WaitFor(PixelIs(kSea, kSeaFill)).width, 0u) << "the exit does not return to the map";
}

}  // namespace
