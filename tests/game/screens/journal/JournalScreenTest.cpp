// The journal book on the demo data, in process on the manual clock: where
// it opens, where its exit leads, how its buttons and bookmarks leaf and turn
// the pages, and what its pages show.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/text/Instance_Text.h"
#include "game/core/data/GameData.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/journal/JournalTesting.h"

namespace {

using namespace TarnEngine;
using JournalTesting::JournalTest;

// A page list of six chapters' pages that the tests choose.
const std::vector<int32_t> kSixChapters = {0, 0, 1, 1, 1, 2, 3, 3, 4, 4, 4, 5};

bool Shown(const Instance_Base* instance) { return instance && instance->GetVisible(); }

// The instance is the last its parent draws.
bool InFront(Instance_Base* instance) {
    Instance_Movie* parent = instance ? instance->GetParent().Get() : nullptr;
    if (!parent) return false;
    std::vector<WeakRef<Instance_Base>> children;
    parent->GetChildren(children, true);
    return !children.empty() && children.back().Get() == instance;
}

TEST_F(JournalTest, OpensOnTheLastPageFoundMadeEvenWithoutATurn) {
    Data().journalChapters = {0, 0, 1, 1, 1, 2};
    FindPages(0, 4, 6);
    JournalScreen* journal = OpenJournal();
    ASSERT_NE(journal, nullptr) << "the book did not open";
    EXPECT_EQ(journal->GetCurrentPage(), 4);
    ASSERT_NE(journal->GetLeftPage(), nullptr);
    ASSERT_NE(journal->GetRightPage(), nullptr);
    EXPECT_EQ(journal->GetLeftPage()->GetPageNumber(), 4);
    EXPECT_EQ(journal->GetRightPage()->GetPageNumber(), 5);
    Frames(10);
    EXPECT_TRUE(Sheets().empty()) << "the first spread turns no page";
    EXPECT_TRUE(journal->GetActions().empty());
    EXPECT_EQ(Pages(u"PageLeft").size(), 1u);
    EXPECT_EQ(Pages(u"PageRight").size(), 1u);
}

// A new player's book: the first spread, nothing found or reached on it, nowhere to leaf.
TEST_F(JournalTest, ANewPlayersBookOpensOnItsFirstEmptySpread) {
    JournalScreen* journal = OpenJournal();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->GetCurrentPage(), 0);
    for (CPageBase* page : {journal->GetLeftPage(), journal->GetRightPage()}) {
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->FindChildMovie(u"place")->FindChild(u"content").Get(), nullptr) << page->GetPageNumber();
        EXPECT_FALSE(Shown(page->FindChildText(u"page.text"))) << page->GetPageNumber();
        EXPECT_FALSE(Shown(page->GetPageButton())) << page->GetPageNumber();
        for (int32_t n = 1; n <= 10; ++n) EXPECT_FALSE(page->GetBookmark(n)->IsEnabled()) << page->GetPageNumber();
    }
}

TEST_F(JournalTest, OpeningArgumentsChooseTheExitOrTheFirstPage) {
    FindPages(0, 2, 3);
    JournalScreen* journal = OpenJournal(u"CutScene_3");
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->GetCutsceneArgument(), u"CutScene_3");
    Click(journal->GetExitButton());
    FadeChanger* fade = GetRunningFadeChanger();
    ASSERT_NE(fade, nullptr) << "the exit button leaves for nothing";
    EXPECT_EQ(fade->GetTargetName(), u"CutSceneScreen");
    EXPECT_EQ(fade->GetLoadArgument(), u"CutScene_3");
    Frames(40);

    // A page-list entry opens its spread; a number the list does not have leaves the last page found.
    struct Case {
        const char16_t* argument;
        int32_t page;
    };
    for (const Case& c : {Case{u"1", 0}, Case{u"2", 2}, Case{u"7", 2}, Case{u"-1", 2}}) {
        // Once the screen the exit led to has settled (it may leave again by itself).
        for (int frame = 0; frame < 200 && GetRunningFadeChanger(); ++frame) Frames(1);
        ASSERT_NE(StartDarkFade(WString(), u"BookScreen", nullptr, false, c.argument), nullptr);
        Frames(40);
        ASSERT_NE(Journal(), nullptr);
        EXPECT_EQ(Journal()->GetCurrentPage(), c.page) << ToUtf8(c.argument);
    }
}

TEST_F(JournalTest, TheExitLeadsToTheMapWithoutACutscene) {
    FindPages(0, 0, 1);
    JournalScreen* journal = OpenJournal();
    ASSERT_NE(journal, nullptr);
    Click(journal->GetExitButton());
    ASSERT_NE(GetRunningFadeChanger(), nullptr);
    EXPECT_EQ(GetRunningFadeChanger()->GetTargetName(), u"MapScreen");
    EXPECT_TRUE(GetRunningFadeChanger()->GetLoadArgument().empty());
}

TEST_F(JournalTest, TwoQuickRightClicksBuildBothSpreadsAndTurnTwiceInARow) {
    FindPages(0, 2, 3);
    JournalScreen* journal = OpenJournal(u"0");
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->GetCurrentPage(), 0);
    CPageBase* first = journal->GetRightPage();
    Click(first->GetPageButton());
    Click(first->GetPageButton());
    EXPECT_EQ(journal->GetCurrentPage(), 4);
    EXPECT_EQ(Pages(u"PageLeft").size(), 3u) << "pages 0, 2 and 4 at once";
    EXPECT_EQ(Pages(u"PageRight").size(), 3u) << "pages 1, 3 and 5 at once";
    // One sheet at a time, two of them one after the other. The last sheet is held by a weak
    // reference: once it is freed, the next one may be made at its address.
    size_t most = 0;
    int sheetsSeen = 0;
    WeakRef<CPageEffect> last;
    for (int frame = 0; frame < 120 && (!journal->GetActions().empty() || frame == 0); ++frame) {
        Frames(1);
        const std::vector<CPageEffect*> sheets = Sheets();
        most = std::max(most, sheets.size());
        if (!sheets.empty() && sheets.front() != last.Get()) {
            ++sheetsSeen;
            last = WeakRef<CPageEffect>(sheets.front());
        }
    }
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(sheetsSeen, 2);
    EXPECT_TRUE(journal->GetActions().empty()) << "the turns never ended";
    const std::vector<CPageBase*> left = Pages(u"PageLeft");
    const std::vector<CPageBase*> right = Pages(u"PageRight");
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0]->GetPageNumber(), 4);
    EXPECT_EQ(right[0]->GetPageNumber(), 5);
    EXPECT_TRUE(left[0]->GetVisible());
    EXPECT_TRUE(right[0]->GetVisible());
}

// Two quick clicks on the left page button of spread 2-3 once asked for page -2.
TEST_F(JournalTest, TwoQuickLeftClicksNeverLeafBelowTheFirstPage) {
    FindPages(0, 2, 3);
    JournalScreen* journal = OpenJournal();
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->GetCurrentPage(), 2);
    CPageBase* page = journal->GetLeftPage();
    Click(page->GetPageButton());
    Click(page->GetPageButton());
    EXPECT_EQ(journal->GetCurrentPage(), 0);
    EXPECT_EQ(Pages(u"PageLeft").size(), 2u) << "only page 0 is added";
    Frames(80);
    ASSERT_EQ(Pages(u"PageLeft").size(), 1u);
    EXPECT_EQ(Pages(u"PageLeft")[0]->GetPageNumber(), 0);
    EXPECT_EQ(Pages(u"PageRight")[0]->GetPageNumber(), 1);
}

TEST_F(JournalTest, ARightBookmarkJumpsForwardToItsChaptersFirstPageMadeEven) {
    Data().journalChapters = kSixChapters;
    FindPages(0, 11, 12);
    JournalScreen* journal = OpenJournal(u"2");
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->GetCurrentPage(), 2);
    CButtonControl* bookmark = journal->GetRightPage()->GetBookmark(5);
    ASSERT_NE(bookmark, nullptr);
    EXPECT_EQ(bookmark->GetName(), u"Bookmark_5_Right");
    ASSERT_TRUE(bookmark->IsEnabled());
    Click(bookmark);
    EXPECT_EQ(journal->GetCurrentPage(), 8) << "chapter index 4 begins on page 8";
    Frames(60);
    EXPECT_EQ(Pages(u"PageLeft")[0]->GetPageNumber(), 8);

    // The current chapter's own bookmark cannot be clicked.
    EXPECT_FALSE(journal->GetLeftPage()->GetBookmark(5)->IsEnabled());
    // A left bookmark turns back, to the first page of its chapter made even.
    Click(journal->GetLeftPage()->GetBookmark(2));
    EXPECT_EQ(journal->GetCurrentPage(), 2);
}

TEST_F(JournalTest, ABookmarkNameWithoutANumberLeadsToTheFirstChapter) {
    Data().journalChapters = kSixChapters;
    FindPages(0, 11, 12);
    JournalScreen* journal = OpenJournal(u"8");
    ASSERT_NE(journal, nullptr);
    CButtonControl* bookmark = journal->GetRightPage()->GetBookmark(6);
    ASSERT_NE(bookmark, nullptr);
    for (const char16_t* name : {u"Bookmark_x_Right", u"Bookmark", u"Bookmark__Right", u"Bookmark_99999999999_Right",
                                 u"Bookmark_-99999999999_Right"}) {
        bookmark->SetName(name);
        journal->OnButtonClick(bookmark);
        EXPECT_EQ(journal->GetCurrentPage(), 0) << ToUtf8(name);
        journal->GoToPage(8, true);
    }
}

TEST_F(JournalTest, PageIndexesAndChapterStartsFollowThePageList) {
    Data().journalChapters = {0, 0, 1, 1, 1, 2};
    struct Case {
        int32_t chapter;
        int32_t first;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{1, 2}, Case{2, 5}, Case{3, 6}, Case{7, 0}}) {
        EXPECT_EQ(ChapterFirstPage(c.chapter), c.first) << "chapter " << c.chapter;
    }
    for (int32_t page : {-2, -1, 6, 100}) EXPECT_EQ(ValidPageIndex(page), -1) << page;
    for (int32_t page : {0, 5}) EXPECT_EQ(ValidPageIndex(page), page);
    for (int32_t entry : {0, 3, 5}) EXPECT_EQ(PageOfEntry(entry), entry);
    // A chapter's pages out of order in the list still count from its first entry.
    Data().journalChapters = {0, 1, 0, 1};
    EXPECT_EQ(ChapterFirstPage(1), 3);
    EXPECT_EQ(PageOfEntry(3), 5);
}

TEST_F(JournalTest, BookmarksShowTheChaptersEitherSideOfThePage) {
    Data().journalChapters = {0, 0, 1, 1, 1, 2, 3, 3};
    FindPages(0, 7, 8);
    JournalScreen* journal = OpenJournal(u"0");
    ASSERT_NE(journal, nullptr);

    // Left page 0, chapter 0: its own bookmark off and hidden, the rest hidden.
    CPageBase* left = journal->GetLeftPage();
    EXPECT_FALSE(left->GetBookmark(1)->IsEnabled());
    EXPECT_FALSE(Shown(left->GetBookmark(1)));
    for (int32_t n = 2; n <= 10; ++n) EXPECT_FALSE(Shown(left->GetBookmark(n))) << "left " << n;

    journal->GoToPage(2, true);
    Frames(60);
    // Right page 3, chapter 1, the last page reached in chapter 3.
    CPageBase* right = journal->GetRightPage();
    ASSERT_EQ(right->GetPageNumber(), 3);
    EXPECT_FALSE(Shown(right->GetBookmark(1)));
    EXPECT_TRUE(Shown(right->GetBookmark(2)));
    EXPECT_FALSE(right->GetBookmark(2)->IsEnabled());
    EXPECT_TRUE(InFront(right->GetBookmark(2)));
    for (int32_t n : {3, 4}) {
        EXPECT_TRUE(Shown(right->GetBookmark(n))) << "right " << n;
        EXPECT_TRUE(right->GetBookmark(n)->IsEnabled()) << "right " << n;
        EXPECT_TRUE(Shown(right->GetBookmark(n)->FindChild(u"image").Get())) << "right " << n;
    }
    for (int32_t n = 5; n <= 10; ++n) {
        EXPECT_TRUE(Shown(right->GetBookmark(n))) << "right " << n;
        EXPECT_FALSE(right->GetBookmark(n)->IsEnabled()) << "right " << n;
        EXPECT_FALSE(Shown(right->GetBookmark(n)->FindChild(u"image").Get())) << "an empty tab, right " << n;
    }

    journal->GoToPage(4, true);
    Frames(60);
    // Left page 4, chapter 1: chapter 0's bookmark on, its own off and in front.
    left = journal->GetLeftPage();
    ASSERT_EQ(left->GetPageNumber(), 4);
    EXPECT_TRUE(Shown(left->GetBookmark(1)));
    EXPECT_TRUE(left->GetBookmark(1)->IsEnabled());
    EXPECT_TRUE(Shown(left->GetBookmark(2)));
    EXPECT_FALSE(left->GetBookmark(2)->IsEnabled());
    EXPECT_TRUE(InFront(left->GetBookmark(2)));
    for (int32_t n = 3; n <= 10; ++n) EXPECT_FALSE(Shown(left->GetBookmark(n))) << "left " << n;
}

// A profile read from outside the program may count more pages than the list has.
TEST_F(JournalTest, APageCountBeyondThePageListStaysInsideIt) {
    FindPages(0, 2, 1000);
    JournalScreen* journal = OpenJournal();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(ReachedPageCount(), 3);
    EXPECT_EQ(journal->GetCurrentPage(), 2);
    CPageBase* right = journal->GetRightPage();
    EXPECT_FALSE(Shown(right->GetPageButton())) << "no spread beyond the list";
    // Chapter 1 is the last reached: the tabs after it are empty.
    EXPECT_FALSE(right->GetBookmark(3)->IsEnabled());
    EXPECT_FALSE(Shown(right->GetBookmark(3)->FindChild(u"image").Get()));

    Data().journalChapters.clear();
    Profile().journalCount = 5;
    EXPECT_EQ(ReachedPageCount(), 0);
    journal->GoToPage(0, false);
    Frames(60);
    right = journal->GetRightPage();
    ASSERT_NE(right, nullptr);
    for (int32_t n = 1; n <= 10; ++n) EXPECT_FALSE(right->GetBookmark(n)->IsEnabled()) << "no chapter reached, " << n;
}

TEST_F(JournalTest, PagesShowTheirStoryComingSoonOrNothing) {
    Data().journalChapters = {0, 0, 1, 1};
    FindPages(0, 0, 3);
    Profile().firstTime[kFirstTimeJournal] = {u"0", u"2"};
    JournalScreen* journal = OpenJournal(u"0");
    ASSERT_NE(journal, nullptr);
    // Page 0 is found: its story, no placeholder, and it is seen now.
    CPageBase* left = journal->GetLeftPage();
    Instance_Movie* place = left->FindChildMovie(u"place");
    ASSERT_NE(place, nullptr);
    EXPECT_NE(place->FindChild(u"content").Get(), nullptr);
    EXPECT_FALSE(Shown(left->FindChildText(u"page.text")));
    EXPECT_EQ(Profile().firstTime[kFirstTimeJournal], std::vector<WString>{u"2"});
    // Page 1 is reached but not found: the page's own placeholder.
    CPageBase* right = journal->GetRightPage();
    EXPECT_EQ(right->FindChildMovie(u"place")->FindChild(u"content").Get(), nullptr);
    EXPECT_TRUE(Shown(right->FindChildText(u"page.text")));

    // Page 3 has no story in the data ("page_2_4").
    journal->GoToPage(2, true);
    Frames(60);
    right = journal->GetRightPage();
    ASSERT_EQ(right->GetPageNumber(), 3);
    EXPECT_EQ(right->FindChildText(u"page.text")->GetText(), u"COMING SOON");
    EXPECT_TRUE(Profile().firstTime[kFirstTimeJournal].empty()) << "page 2 was shown";

    // A page past the list: nothing on it, no page button, the chapter of the page before it.
    Data().journalChapters = {0, 0, 1};
    journal->GoToPage(2, false);
    Frames(60);
    right = journal->GetRightPage();
    ASSERT_EQ(right->GetPageIndex(), -1);
    EXPECT_EQ(right->GetChapter(), 1);
    EXPECT_FALSE(Shown(right->FindChildText(u"page.text")));
    EXPECT_FALSE(Shown(right->GetPageButton()));
    EXPECT_EQ(right->FindChildMovie(u"place")->FindChild(u"content").Get(), nullptr);
    EXPECT_FALSE(Shown(right->GetBookmark(1)));
    EXPECT_TRUE(Shown(right->GetBookmark(2)));
}

TEST_F(JournalTest, AFoundPageLeavesTheFirstTimeListOnce) {
    FindPages(0, 2, 3);
    Profile().firstTime[kFirstTimeJournal] = {u"2"};
    ASSERT_NE(OpenJournal(), nullptr);
    EXPECT_TRUE(Profile().firstTime[kFirstTimeJournal].empty());
    EXPECT_FALSE(Data().TestFirstTimeList(kFirstTimeJournal, u"2", false));
    Profile().firstTime[kFirstTimeJournal] = {u"9"};
    Journal()->GoToPage(0, false);
    Journal()->GoToPage(2, true);
    EXPECT_EQ(Profile().firstTime[kFirstTimeJournal], std::vector<WString>{u"9"}) << "a page not shown stays in it";
}

TEST_F(JournalTest, PausingReachesAllFourPagesOfATurn) {
    FindPages(0, 2, 3);
    JournalScreen* journal = OpenJournal(u"0");
    ASSERT_NE(journal, nullptr);
    CPageBase* oldLeft = journal->GetLeftPage();
    CPageBase* oldRight = journal->GetRightPage();
    Click(oldRight->GetPageButton());
    CPageBase* pages[] = {oldLeft, oldRight, journal->GetLeftPage(), journal->GetRightPage()};
    journal->SetPause(kPauseCovered);
    EXPECT_FALSE(journal->GetExitButton()->IsEnabled());
    for (CPageBase* page : pages) {
        for (int32_t n = 1; n <= 10; ++n) {
            CButtonControl* bookmark = page->GetBookmark(n);
            if (Shown(bookmark)) {
                EXPECT_FALSE(bookmark->IsEnabled()) << "page " << page->GetPageNumber() << ", " << n;
            }
        }
        EXPECT_FALSE(Shown(page->GetPageButton())) << "page " << page->GetPageNumber();
    }
    journal->SetPause(kPauseNone);
    EXPECT_TRUE(journal->GetExitButton()->IsEnabled());
    EXPECT_TRUE(journal->GetLeftPage()->GetBookmark(1)->IsEnabled()) << "chapter 0 beside the new left page";
}

}  // namespace
