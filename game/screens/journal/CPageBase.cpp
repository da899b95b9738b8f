/*
 * Builds one side of an open journal spread and decides which of its buttons can be seen and
 * pressed. Create picks the holder by parity, makes the movie and hands over to Setup, which fills
 * in the story and then derives the button states from the profile's reached count.
 * SetBookmarksEnabled and ShowBookmarkRange override those states for a while, and
 * SetBookmarksEnabled(true) derives them afresh instead of restoring saved ones. The static
 * s_lastPageChapter carries a chapter from one created page to the next, so the order of creation
 * matters.
 */
#include "game/screens/journal/CPageBase.h"

#include <algorithm>
#include <vector>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/core/lua/LuaObject.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/GameData.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/framework/AnimName.h"
#include "game/screens/base/ScreenChildren.h"
#include "game/screens/controls/CButtonControl.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(CPageBase, Instance_Movie, u"CPageBase", &CPageBase::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CPageBase)

int32_t CPageBase::s_lastPageChapter = 0;

namespace {

// Without game data this gives an empty list that lives as long as the program, so callers can
// keep the reference and need no null check.
const std::vector<int32_t>& PageList() {
    static const std::vector<int32_t> none;
    const CGameData* data = CGameData::GetInstance();
    return data ? data->journalChapters : none;
}

// The page list's chapter of a valid page.
int32_t ChapterOf(int32_t page) { return PageList()[static_cast<size_t>(page)]; }

// A page with no journal entry and one whose entry is 0 or less both count as not found.
bool IsFound(int32_t pageIndex) {
    CGameData* data = CGameData::GetInstance();
    if (!data) return false;
    const auto& journal = data->GetCurrentProfile().journal;
    const auto entry = journal.find(pageIndex);
    return entry != journal.end() && entry->second > 0;
}

// Accepts null, so loops over the bookmarks can run through all numbers even when a page movie
// lacks some of them.
void SetOn(CButtonControl* button, bool on) {
    if (button) button->SetEnabled(on);
}

void SetShown(Instance_Base* instance, bool shown) {
    if (instance) instance->SetVisible(shown);
}

}  // namespace

int32_t ValidPageIndex(int32_t page) {
    return page >= 0 && static_cast<size_t>(page) < PageList().size() ? page : -1;
}

int32_t ChapterFirstPage(int32_t chapter) {
    if (chapter <= 0) return 0;
    const std::vector<int32_t>& pages = PageList();
    const auto last = std::find(pages.rbegin(), pages.rend(), chapter - 1);
    // The distance from a reverse iterator to rend() is already the index after the element. For
    // the list {0, 0, 0, 1, 1} and chapter 1, the last 0 sits at index 2 and the result is 3.
    return last == pages.rend() ? 0 : static_cast<int32_t>(pages.rend() - last);
}

int32_t PageOfEntry(int32_t entry) {
    if (ValidPageIndex(entry) < 0) return 0;
    const std::vector<int32_t>& pages = PageList();
    const int32_t chapter = ChapterOf(entry);
    const int32_t firstInList =
        static_cast<int32_t>(std::find(pages.begin(), pages.end(), chapter) - pages.begin());
    // With the list {0, 0, 0, 1, 1}, entry 4 is one past its chapter's first entry 3, and the
    // chapter starts at page 3, so the result is 4. The two starts differ only when a chapter's
    // pages are scattered through the list.
    return ChapterFirstPage(chapter) + (entry - firstInList);
}

int32_t ReachedPageCount() {
    CGameData* data = CGameData::GetInstance();
    if (!data) return 0;
    const int32_t count = data->GetCurrentProfile().journalCount;
    // The lower bound matters as well: a negative count in the profile is treated as no page
    // reached.
    return std::clamp(count, 0, static_cast<int32_t>(data->journalChapters.size()));
}

void CPageBase::RegisterLua() { RegisterPlainLuaClass<CPageBase>("CPageBase", Instance_Movie::LuaClassName()); }

WeakRef<CPageBase> CPageBase::Create(Instance_Movie& screen, int32_t pageNumber) {
    // Zero and even numbers go left. A negative odd number leaves the remainder -1, not 1, which
    // is why the test compares with 0.
    const bool left = pageNumber % 2 == 0;
    Instance_Movie* holder = screen.FindChildMovie(left ? u"PageLeft" : u"PageRight");
    if (!holder) {
        WriteLogLine(kLogUi, "journal", "no page holder", left ? u"PageLeft" : u"PageRight");
        return {};
    }
    const int32_t pageIndex = ValidPageIndex(pageNumber);
    if (pageIndex != -1) {
        if (CGameData* data = CGameData::GetInstance()) {
            data->TestFirstTimeList(kFirstTimeJournal, IntToString(pageNumber), true);
        }
        // Changes only for a page in the list, so a page past the end takes over the chapter of
        // the valid page created before it. With five pages, page 5 on the right gets the chapter
        // of page 4 on the left.
        s_lastPageChapter = ChapterOf(pageIndex);
    }
    const WString definition = left ? u"page_left" : u"page_right";
    auto* page = DynamicCast<CPageBase>(holder->CreateInstanceOfClass(definition, MakeAnimName(), "CPageBase").Get());
    if (!page) {
        WriteLogLine(kLogUi, "journal", "no page movie", definition);
        return {};
    }
    page->Setup(pageNumber, pageIndex, s_lastPageChapter);
    return WeakRef<CPageBase>(page);
}

void CPageBase::Setup(int32_t pageNumber, int32_t pageIndex, int32_t chapter) {
    m_pageNumber = pageNumber;
    m_pageIndex = pageIndex;
    m_chapter = chapter;
    m_isLeft = pageNumber % 2 == 0;
    Instance_Text* text = FindChildText(u"page.text");
    if (pageIndex == -1) {
        SetShown(text, false);
    } else {
        // Both numbers in the name count from 1, and the second runs through the whole book, not
        // the chapter: chapter index 1 with page index 3 gives "page_2_4".
        const WString content = WString::Format(u"page_%d_%d", chapter + 1, pageIndex + 1);
        UserInterface* ui = UserInterface::GetInstance();
        bool hasContent = false;
        if (!ui || !ui->GetLibrary().Find(content)) {
            if (text) text->SetText(u"COMING SOON");
        } else if (IsFound(pageIndex)) {
            if (Instance_Movie* place = FindChildMovie(u"place")) {
                hasContent = static_cast<bool>(place->CreateInstance(content, u"content"));
            }
        }
        // The text stays visible only on a reached page that got no content, either because it is
        // not found yet or because its definition is missing. An unreached page hides even the
        // placeholder set above.
        if (hasContent || pageIndex >= ReachedPageCount()) SetShown(text, false);
    }
    // Has to be looked up before UpdatePageButton runs, which does nothing while this reference is
    // empty.
    m_pageButton =
        WeakRef<CButtonControl>(FindChildButton(*this, m_isLeft ? u"page.LeftButton" : u"page.RightButton"));
    UpdateBookmarks();
    UpdatePageButton();
}

CButtonControl* CPageBase::GetBookmark(int32_t n) const {
    const WString name = WString::Format(m_isLeft ? u"page.Bookmark_%d_Left" : u"page.Bookmark_%d_Right", n);
    return FindChildButton(*this, name);
}

void CPageBase::UpdatePageButton() {
    CButtonControl* button = m_pageButton.Get();
    if (!button) return;
    const int32_t reached = ReachedPageCount();
    bool shown = false;
    if (m_isLeft) {
        shown = m_pageIndex > 0;
    } else if (m_pageIndex != -1) {
        // With 4 pages reached, page 1 shows its button because page 2 is below 4, while page 3
        // hides it because 4 is not.
        shown = m_pageIndex + 1 < reached;
    } else {
        // For a page past the end of the list the next one is missing too, so the button stays
        // hidden. Only page number -1 has a valid successor, page 0.
        const int32_t next = ValidPageIndex(m_pageNumber + 1);
        shown = next != -1 && next < reached;
    }
    button->SetVisible(shown);
    button->SetEnabled(shown);
}

// The two sides split the bookmarks around the page's own chapter. With chapter index 2 and last
// reached chapter index 4, a left page shows 1 to 3 with 3 disabled. A right page hides 1 and 2,
// shows 3 disabled, enables 4 and 5, and shows 6 to 10 disabled and without their image.
void CPageBase::UpdateBookmarks() {
    const int32_t c = m_chapter;
    if (m_isLeft) {
        int32_t n = 1;
        if (c >= 0) {
            for (; n <= std::min(c + 1, kBookmarks); ++n) {
                CButtonControl* bookmark = GetBookmark(n);
                SetOn(bookmark, true);
                SetShown(bookmark, true);
            }
            if (CButtonControl* own = c + 1 <= kBookmarks ? GetBookmark(c + 1) : nullptr) {
                own->SetEnabled(false);
                if (m_pageNumber == 0) {
                    own->SetVisible(false);
                } else {
                    own->MoveToFront();
                }
            }
        }
        // Goes on from where the first loop stopped; with a negative chapter that loop never ran,
        // so all bookmarks are hidden here.
        for (; n <= kBookmarks; ++n) {
            CButtonControl* bookmark = GetBookmark(n);
            SetOn(bookmark, false);
            SetShown(bookmark, false);
        }
        return;
    }
    // An empty page list has no reached chapter.
    const int32_t reached = ReachedPageCount();
    // With nothing reached yet, the index is held at 0 and the first entry's chapter counts as
    // reached.
    const int32_t lastReachedChapter = PageList().empty() ? -1 : ChapterOf(std::max(reached - 1, 0));
    for (int32_t n = 1; n <= kBookmarks; ++n) {
        CButtonControl* bookmark = GetBookmark(n);
        if (!bookmark) continue;
        if (n <= c) {
            bookmark->SetEnabled(false);
            bookmark->SetVisible(false);
        } else if (n == c + 1) {
            bookmark->MoveToFront();
            bookmark->SetEnabled(false);
            bookmark->SetVisible(true);
        } else if (n <= lastReachedChapter + 1) {
            bookmark->SetEnabled(true);
            bookmark->SetVisible(true);
        } else {
            bookmark->SetEnabled(false);
            bookmark->SetVisible(true);
            SetShown(bookmark->FindChild(u"image").Get(), false);
        }
    }
}

void CPageBase::SetBookmarksEnabled(bool enabled) {
    if (enabled) {
        UpdateBookmarks();
        UpdatePageButton();
        return;
    }
    if (CButtonControl* button = m_pageButton.Get()) {
        button->SetEnabled(false);
        button->SetVisible(false);
    }
    for (int32_t n = 1; n <= kBookmarks; ++n) {
        CButtonControl* bookmark = GetBookmark(n);
        // Visible bookmarks stay in view and merely stop reacting; hidden ones are left alone.
        if (bookmark && bookmark->GetVisible()) bookmark->SetEnabled(false);
    }
}

void CPageBase::ShowBookmarkRange(int32_t otherChapter) {
    if (CButtonControl* button = m_pageButton.Get()) {
        button->SetEnabled(false);
        button->SetVisible(false);
    }
    const int32_t lo = m_isLeft ? otherChapter : m_chapter;
    const int32_t hi = m_isLeft ? m_chapter : otherChapter;
    for (int32_t n = 1; n <= kBookmarks; ++n) {
        CButtonControl* bookmark = GetBookmark(n);
        SetOn(bookmark, false);
        // A left page of chapter 4 and a right page of chapter 2, each given the other's chapter,
        // both show bookmarks 3, 4 and 5. Equal chapters leave just the page's own bookmark, and a
        // range the wrong way round shows none.
        SetShown(bookmark, n > lo && n <= hi + 1);
    }
}
