#pragma once
// journal: the story book, its pages and the page-turn sheet. It may use the base,
// the controls, the engine's render targets and the game's data.
//
// The story journal, "BookScreen": a book of two pages at a time, an even
// page on the left and the next one on the right, opened on the last story
// found. The pages' buttons leaf on, their bookmarks jump to a chapter, and
// every change of spread turns a page: the new spread is built at once under
// the old one and a page turn of 1.2 s runs on the screen's action queue,
// one after another. "ExitButton" leaves for the map, or for the cutscene
// the journal was opened with.

#include <cstdint>

#include "game/screens/base/PausebleScreen.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/journal/CPageBase.h"

class JournalScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(JournalScreen)
    TARN_DECLARE_LUA_CLASS(JournalScreen)

public:
    static constexpr float kTurnSeconds = 1.2f;

    // Opens on the last page found, made even.
    JournalScreen();

    // "OnLoad": a cutscene name ("Cut...") to leave for, or a page-list entry to open on.
    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override;
    // Shows the first spread, without a turn.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // The cheat key 'U' opens every page and opens the journal again.
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    void OnButtonClick(TarnEngine::Button* button) override;
    // The exit button and the pages' bookmarks follow the mask.
    void SetPause(BoardPauseType mask) override;

    // Builds the spread of the page and, when one was shown before, queues the turn to it.
    // A page below 0 is no spread: nothing happens.
    void GoToPage(int32_t page, bool forward);

    int32_t GetCurrentPage() const { return m_currentPage; }
    const TarnEngine::WString& GetCutsceneArgument() const { return m_cutsceneArgument; }
    CPageBase* GetLeftPage() const { return m_leftPage.Get(); }
    CPageBase* GetRightPage() const { return m_rightPage.Get(); }
    CButtonControl* GetExitButton() const { return m_exitButton.Get(); }

    static void RegisterLua();

private:
    void ShowSpread(int32_t page);
    void QueuePageTurn(bool forward);
    void PrepareTurn(bool forward);
    void FinishTurn();
    void LeaveFor(const TarnEngine::WString& target, const TarnEngine::WString& argument);

    TarnEngine::WeakRef<CPageBase> m_leftPage;
    TarnEngine::WeakRef<CPageBase> m_rightPage;
    TarnEngine::WeakRef<CPageBase> m_oldLeftPage;
    TarnEngine::WeakRef<CPageBase> m_oldRightPage;
    TarnEngine::WeakRef<CButtonControl> m_exitButton;
    int32_t m_currentPage = 0;
    TarnEngine::WString m_cutsceneArgument;
};
