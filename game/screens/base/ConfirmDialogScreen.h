#pragma once
// The game's yes/no question: "anim.YesButton" answers Yes (2), "anim.NoButton"
// No (3), and the dialog closes itself. Both buttons are enabled only while
// the dialog is not paused, and both go off as soon as one has answered.

#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"

class ConfirmDialogScreen : public DialogScreen {
    TARN_DECLARE_CLASS(ConfirmDialogScreen)
    TARN_DECLARE_LUA_CLASS(ConfirmDialogScreen)

public:
    ConfirmDialogScreen() = default;

    // Stores the mask; the buttons are enabled exactly when it is 0.
    void SetPause(BoardPauseType mask) override;
    // Opens the dialog (not modal) at the layout's centre, finds its buttons and plays "show".
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnButtonClick(TarnEngine::Button* button) override;

    CButtonControl* GetYesButton() const { return m_yes.Get(); }
    CButtonControl* GetNoButton() const { return m_no.Get(); }

    static void RegisterLua();

protected:
    // A missing button is skipped, so that answer can never be given.
    void SetButtonsEnabled(bool enabled);
    // Cleared by a question that only records its answer and stays open.
    void SetCloseOnAnswer(bool close) { m_closeOnAnswer = close; }

private:
    TarnEngine::WeakRef<CButtonControl> m_yes;
    TarnEngine::WeakRef<CButtonControl> m_no;
    bool m_closeOnAnswer = true;
};
