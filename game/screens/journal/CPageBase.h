#pragma once
// One page of the journal book: a movie of "page_left" (even page numbers)
// or "page_right" (odd ones) that shows its story once the player has found
// it, a page button to leaf on and a column of ten chapter bookmarks on its
// outer edge. Its buttons report to the journal screen around it.
//
// The journal's data: the game data's page list gives every page index its
// chapter index (the pages of a chapter follow each other); the profile maps
// found pages to their chapter + 1, counts the pages reached and lists the
// found pages not yet seen in its first-time list 4.

#include <cstdint>

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/framework/GeneralActions.h"

class CButtonControl;

// The page itself when the page list has it, else -1 (also for a negative page).
int32_t ValidPageIndex(int32_t page);
// The first page of the chapter: the position after the last page of the
// chapter before it, 0 for chapter 0 and below and when that chapter has no page.
int32_t ChapterFirstPage(int32_t chapter);
// The page of a page-list entry reached through its chapter; for a well-formed list, the entry itself.
int32_t PageOfEntry(int32_t entry);
// The profile's count of reached pages, never beyond the page list.
int32_t ReachedPageCount();

class CPageBase : public TarnEngine::Instance_Movie, public IPagingPage {
    TARN_DECLARE_CLASS(CPageBase)
    TARN_DECLARE_LUA_CLASS(CPageBase)

public:
    static constexpr int32_t kBookmarks = 10;

    CPageBase() = default;

    // A page of that number in the screen's holder "PageLeft" or "PageRight";
    // empty without the holder or the page's definition.
    static TarnEngine::WeakRef<CPageBase> Create(TarnEngine::Instance_Movie& screen, int32_t pageNumber);
    // The page's content, text, page button and bookmarks.
    void Setup(int32_t pageNumber, int32_t pageIndex, int32_t chapter);
    // Shown when there is a spread to leaf to.
    void UpdatePageButton();

    void UpdateBookmarks() override;
    void SetBookmarksEnabled(bool enabled) override;
    void ShowBookmarkRange(int32_t otherChapter) override;

    int32_t GetChapter() const { return m_chapter; }
    int32_t GetPageIndex() const { return m_pageIndex; }
    int32_t GetPageNumber() const { return m_pageNumber; }
    bool IsLeft() const { return m_isLeft; }
    CButtonControl* GetPageButton() const { return m_pageButton.Get(); }
    // Bookmark number n (1 to 10) of the page's side; null when missing.
    CButtonControl* GetBookmark(int32_t n) const;

    // The chapter of the last page created that the page list has.
    static int32_t GetLastPageChapter() { return s_lastPageChapter; }
    static void SetLastPageChapter(int32_t chapter) { s_lastPageChapter = chapter; }

    static void RegisterLua();

private:
    TarnEngine::WeakRef<CButtonControl> m_pageButton;
    int32_t m_chapter = 0;
    int32_t m_pageIndex = -1;
    int32_t m_pageNumber = -1;
    bool m_isLeft = true;

    static int32_t s_lastPageChapter;
};
