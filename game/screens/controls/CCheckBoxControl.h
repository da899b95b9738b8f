#pragma once
// The game's check box: a game button that toggles its checked flag on every
// click and shows it through a "_check" child.

#include "game/screens/controls/CButtonControl.h"

class CCheckBoxControl : public CButtonControl {
    TARN_DECLARE_CLASS(CCheckBoxControl)
    TARN_DECLARE_LUA_CLASS(CCheckBoxControl)

public:
    CCheckBoxControl() = default;

    bool IsChecked() const { return m_checked; }
    // Stores the flag and shows the "_check" child exactly when checked.
    void SetChecked(bool checked);

    bool ShowStateLabel(const TarnEngine::WString& label) override;
    void OnLoad(SenderRef sender) override;
    // Toggles before the listeners hear the click.
    void OnMouseUp(SenderRef sender, int32_t button) override;

    static void RegisterLua();

private:
    bool m_checked = false;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_checkMark;
};
