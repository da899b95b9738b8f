/*
 * Gives dialogs their result handling: whoever opens one adds a handler, the dialog sets its
 * result code, and Close passes that code to the handlers before the engine closes the screen.
 * OpenDialog joins these steps for an opener and pauses it only when the dialog can still answer.
 */
#include "game/screens/base/DialogScreen.h"

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"

TARN_IMPLEMENT_INSTANCE_CLASS(DialogScreen, PausebleScreen, u"DialogScreen", &DialogScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(DialogScreen)

void DialogScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<DialogScreen>("DialogScreen", PausebleScreen::LuaClassName());
}

// A second close (a message box clicked twice) must not answer the opener again.
void DialogScreen::Close(bool result) {
    if (!m_resultFired) {
        // Set before the handlers run, so a handler that closes this dialog again does not call
        // them a second time.
        m_resultFired = true;
        // A handler may delete the dialog (a transition closing every screen does not, but a script may).
        const TarnEngine::WeakRef<DialogScreen> self(this);
        FireResult();
        if (!self) return;
    }
    Screen::Close(result);
}

void DialogScreen::ShowAtCentre() {
    Show(false);
    MoveTo(kLayoutCentreX, kLayoutCentreY);
}

// Sends the code as it stands now, so SetResult has to come before Close.
void DialogScreen::FireResult() { m_resultDelegates.Invoke2(this, m_result); }

void DialogScreen::OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) {
    if (sender.Get() != this) return;
    // A subclass that replaces OnLoad without calling this one opens without the sound.
    if (CGameData* data = CGameData::GetInstance()) data->PlaySound(u"Rirezi Zozoz");
    Screen::OnLoad(sender);
}

DialogScreen* OpenDialog(const TarnEngine::WString& definition, IPausable* opener,
                         const THolder<DialogScreen::ResultHandler>& handler, const char* className) {
    TarnEngine::ScreenManager* manager = TarnEngine::ScreenManager::GetInstance();
    if (!manager) return nullptr;
    // The cast also gives null when the screen created or reused under that name is not a dialog.
    auto* dialog = TarnEngine::DynamicCast<DialogScreen>(manager->CreateScreenOfClass(definition, className, u"", false, true).Get());
    if (!dialog) {
        TarnEngine::WriteLogLine(TarnEngine::kLogUi, "screens", "no dialog of that name", definition);
        return nullptr;
    }
    if (dialog->HasAnswered()) {
        TarnEngine::WriteLogLine(TarnEngine::kLogUi, "screens", "dialog of that name already answered", definition);
        return nullptr;
    }
    dialog->GetResultDelegates().Add(handler);
    // Comes last, after the failure returns, so an opener is never paused for a dialog that will
    // not resume it.
    if (opener) opener->SetPause(kPauseCovered);
    return dialog;
}
