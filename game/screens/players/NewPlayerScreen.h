#pragma once
// The dialog that asks for a new player's name. It keeps the typed name to
// the characters a name may hold, without leading spaces and at most eight
// long, refuses a name a player already has with the message box, and closes
// with Ok or Cancel; the opener reads the name and makes the player. While
// there is no player at all it cannot be cancelled.

#include "engine/scene/widgets/TextField.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"

class NewPlayerScreen : public DialogScreen {
    TARN_DECLARE_CLASS(NewPlayerScreen)
    TARN_DECLARE_LUA_CLASS(NewPlayerScreen)

public:
    // The longest name.
    static constexpr size_t kMaxNameLength = 8;

    NewPlayerScreen() = default;

    // The typed name without spaces at either end.
    TarnEngine::WString GetPlayerName() const;
    // Hands the name field the characters a name may hold.
    void SetAllowedCharacters();
    // Every character a name may hold: printable ASCII and Latin-1 letters
    // (but '%', '^', '×' and '÷', whose places hold spaces) and Latin Extended-A.
    static TarnEngine::WString AllowedNameCharacters();
    // The typed text as the field keeps it: leading spaces gone, cut to the longest name.
    static TarnEngine::WString NormaliseName(const TarnEngine::WString& text);

    // Plays the load sound, then opens at the layout's centre with the focus
    // in the name field; without a player the OK button shows only after "show".
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // While running: OK enabled exactly when a name is typed, the name normalised.
    void UpdateState(float seconds) override;
    void OnButtonClick(TarnEngine::Button* button) override;
    // OK (and a shown cancel button) answer only while the mask is 0.
    void SetPause(BoardPauseType mask) override;

    CButtonControl* GetOkButton() const { return m_ok.Get(); }
    CButtonControl* GetCancelButton() const { return m_cancel.Get(); }
    TarnEngine::TextField* GetNameField() const { return m_name.Get(); }

    static void RegisterLua();

private:
    void OnMessageBoxResult(DialogScreen* box, QX::DialogResult result);

    TarnEngine::WeakRef<CButtonControl> m_ok;
    TarnEngine::WeakRef<CButtonControl> m_cancel;
    TarnEngine::WeakRef<TarnEngine::TextField> m_name;
};
