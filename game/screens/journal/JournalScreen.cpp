/*
 * Runs the journal as a book of two-page spreads, from the choice of the opening page to the fade
 * to the next screen. m_currentPage holds the even number of the left page, and OnMessage can
 * change it only as long as OnLoad has not yet shown the first spread. GoToPage creates the new
 * pair at once, while the old pair stays on top in m_oldLeftPage and m_oldRightPage. The turn
 * itself is a chain of queued actions: PrepareTurn, the paging action, the deletion of a leftover
 * page and FinishTurn.
 */
#include "game/screens/journal/JournalScreen.h"

#include <optional>

#include "engine/core/lua/LuaObject.h"
#include "engine/core/time/TimeManager.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameData.h"
#include "game/core/data/UsageEvents.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(JournalScreen, PausebleScreen, u"JournalScreen", &JournalScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(JournalScreen)

namespace {

constexpr int32_t kKeyOpenJournal = 85;  // 'U'
constexpr int32_t kJournalUse = 4;
constexpr float kJournalMusicFadeSeconds = 1.0f;
// Bookmark numbers run from 1 to 10; anything longer is no bookmark of ours.
constexpr size_t kLongestNumber = 4;

// Gives the left page of the spread: 7 becomes 6 and 6 stays 6.
int32_t MakeEven(int32_t page) { return page - page % 2; }

// The last page found below the reached count, 0 when none.
int32_t LastFoundPage() {
    CGameData* data = CGameData::GetInstance();
    if (!data) return 0;
    const auto& journal = data->GetCurrentProfile().journal;
    // Searches downwards from the reached count, so a found page beyond it is ignored: with 6
    // reached and pages 2 and 7 found, the result is 2.
    for (int32_t page = ReachedPageCount() - 1; page >= 0; --page) {
        const auto entry = journal.find(page);
        if (entry != journal.end() && entry->second > 0) return page;
    }
    return 0;
}

// The number between the first and the second "_" of a bookmark's name, when it is one.
std::optional<int32_t> BookmarkNumber(const WString& name) {
    const size_t first = name.find(u'_');
    if (first == WString::npos) return std::nullopt;
    const size_t second = name.find(u'_', first + 1);
    // The second "_" may be missing: "Bookmark_3_Left" and "Bookmark_3" both give 3.
    const size_t end = second == WString::npos ? name.size() : second;
    const size_t length = end - first - 1;
    // The length limit also keeps the sum below within 9999, so it cannot overflow.
    if (length == 0 || length > kLongestNumber) return std::nullopt;
    int32_t number = 0;
    for (size_t k = first + 1; k < end; ++k) {
        const char16_t digit = name[k];
        if (digit < u'0' || digit > u'9') return std::nullopt;
        number = number * 10 + (digit - u'0');
    }
    return number;
}

}  // namespace

void JournalScreen::RegisterLua() {
    RegisterPlainLuaClass<JournalScreen>("JournalScreen", PausebleScreen::LuaClassName());
}

JournalScreen::JournalScreen() : m_currentPage(MakeEven(LastFoundPage())) { SetTimeChannel(GAME_TIME); }

void JournalScreen::OnMessage(const WString& message, const WString& argument) {
    if (message != u"OnLoad") return;
    if (argument.StartsWith(u"Cut")) {
        // Kept until the exit button is clicked, which then leads to the cutscene instead of the
        // map. The opening page stays as the constructor chose it.
        m_cutsceneArgument = argument;
        return;
    }
    const int32_t entry = WStringToInt(argument);
    if (ValidPageIndex(entry) != -1) m_currentPage = MakeEven(PageOfEntry(entry));
}

void JournalScreen::OnLoad(WeakRef<Instance_Base> sender) {
    // Load events from senders with another name are ignored; each one let through would create a
    // spread.
    if (!sender || sender->GetName() != GetName()) return;
    if (UserInterface* ui = UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(this));
    PausebleScreen::OnLoad(sender);
    Show(false);
    MoveTo(0.0f, 0.0f);
    InvalidateTransform(true);
    m_exitButton = WeakRef<CButtonControl>(FindChildButton(*this, u"ExitButton"));
    // SetPause stops early while the exit button is unknown, so a pause set before loading is
    // applied again now.
    if (GetPause() != kPauseNone) SetPause(GetPause());
    // There is no old spread yet, so this shows the pages without queuing a turn.
    GoToPage(m_currentPage, true);
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->GameplayEvent(kJournalUse, u"Journal");
    if (CGameData* data = CGameData::GetInstance()) data->PlaySoundWithVolume(u"Background5", true, true, kJournalMusicFadeSeconds);
}

void JournalScreen::GoToPage(int32_t page, bool forward) {
    // Going left from the first spread asks for page -2 and ends here.
    if (page < 0) return;
    ShowSpread(page);
    if (m_oldRightPage) QueuePageTurn(forward);
}

void JournalScreen::ShowSpread(int32_t page) {
    m_oldLeftPage = m_leftPage;
    m_oldRightPage = m_rightPage;
    // The left page has to be created before the right one: a right page past the end of the list
    // takes its chapter from the last valid page created.
    m_leftPage = CPageBase::Create(*this, page);
    m_rightPage = CPageBase::Create(*this, page + 1);
    if (m_oldRightPage) {
        // The old pages cover the new ones until the turn starts.
        if (CPageBase* old = m_oldLeftPage.Get()) old->MoveInFrontOf(WeakRef<Instance_Base>(m_leftPage.Get()));
        m_oldRightPage->MoveInFrontOf(WeakRef<Instance_Base>(m_rightPage.Get()));
    }
    m_currentPage = page;
}

void JournalScreen::QueuePageTurn(bool forward) {
    if (!m_oldRightPage) return;
    Queue(MakeSkipUpdateAction());
    Queue(MakeExecuteAction1<bool>(KV::MakeDelegate(this, &JournalScreen::PrepareTurn), forward));
    // Forward the old right page turns over onto the new left one; backward
    // the new right page turns back over the old left one.
    CPageBase* front = forward ? m_oldRightPage.Get() : m_rightPage.Get();
    // All pages are picked now and not when the actions run, because PrepareTurn will have cleared
    // the old references by then.
    CPageBase* back = forward ? m_leftPage.Get() : m_oldLeftPage.Get();
    // Hides the new page that is a side of the moving sheet. The other new page stays visible
    // under its old counterpart and is uncovered as the sheet lifts.
    if (CPageBase* hidden = forward ? m_leftPage.Get() : m_rightPage.Get()) hidden->SetVisible(false);
    CPageBase* right = m_rightPage.Get();
    const WeakRef<Instance_Movie> book(right ? right->GetParent().Get() : nullptr);
    Queue(MakePagingAction(book, WeakRef<Instance_Movie>(front), WeakRef<Instance_Movie>(back), kTurnSeconds, forward,
                           back ? back->GetChapter() : 0, front ? front->GetChapter() : 0));
    // The old page that is not part of the sheet is removed only after the turn, since it lies in
    // view until the sheet covers it.
    Queue(MakeDeleteAnimAction(WeakRef<Instance_Base>(forward ? m_oldLeftPage.Get() : m_oldRightPage.Get())));
    Queue(MakeExecuteAction(KV::MakeDelegate(this, &JournalScreen::FinishTurn)));
}

void JournalScreen::PrepareTurn(bool forward) {
    // These are the two pages that lie still during the turn: going forward, the old left and the
    // new right one.
    for (CPageBase* page : {forward ? m_oldLeftPage.Get() : m_oldRightPage.Get(),
                            forward ? m_rightPage.Get() : m_leftPage.Get()}) {
        if (page) page->SetBookmarksEnabled(false);
    }
    // From here on SetPause reaches only the new pair.
    m_oldLeftPage = WeakRef<CPageBase>();
    m_oldRightPage = WeakRef<CPageBase>();
}

void JournalScreen::FinishTurn() {
    for (CPageBase* page : {m_leftPage.Get(), m_rightPage.Get()}) {
        // Enabling recomputes the bookmarks and page button from the profile, which ends the
        // locked state set by PrepareTurn.
        if (page) page->SetBookmarksEnabled(true);
    }
}

void JournalScreen::LeaveFor(const WString& target, const WString& argument) {
    StartDarkFade(GetName(), target, this, false, argument);
}

void JournalScreen::OnButtonClick(Button* button) {
    if (!button) return;
    const WString& name = button->GetName();
    // The exit button is recognised by identity, the pages' buttons by name, since every spread
    // brings new ones.
    if (button == m_exitButton.Get()) {
        if (m_cutsceneArgument.empty()) {
            LeaveFor(u"MapScreen", WString());
        } else {
            LeaveFor(u"CutSceneScreen", m_cutsceneArgument);
        }
    } else if (name == u"LeftButton") {
        GoToPage(m_currentPage - 2, false);
    } else if (name == u"RightButton") {
        GoToPage(m_currentPage + 2, true);
    } else if (name.StartsWith(u"Bookmark")) {
        // A name without a number of ours leads to the first chapter.
        const std::optional<int32_t> number = BookmarkNumber(name);
        // Bookmarks count from 1 and chapters from 0. Bookmark 3 asks for chapter index 2; if that
        // starts on page 7, the spread opens at page 6 and the chapter begins on its right side.
        const int32_t target = MakeEven(number ? ChapterFirstPage(*number - 1) : 0);
        // A target equal to the current page counts as turning backward.
        GoToPage(target, m_currentPage < target);
    }
}

void JournalScreen::SetPause(BoardPauseType mask) {
    PausebleScreen::SetPause(mask);
    CButtonControl* exit = m_exitButton.Get();
    if (!exit) return;
    exit->SetEnabled(mask == kPauseNone);
    // During the time between ShowSpread and PrepareTurn both pairs exist, so all four pages are
    // covered; empty references are skipped.
    for (CPageBase* page : {m_leftPage.Get(), m_rightPage.Get(), m_oldLeftPage.Get(), m_oldRightPage.Get()}) {
        if (page) page->SetBookmarksEnabled(mask == kPauseNone);
    }
}

void JournalScreen::OnKeyDown(WeakRef<Instance_Base>, int32_t key) {
    if (!IsCheatMode() || !IsEnabled() || key != kKeyOpenJournal) return;
    CheatOpenJournal();
    // The screen fades to its own name, so the journal is entered again after the cheat has run.
    LeaveFor(GetName(), WString());
}
