/*
 * Runs the player list from loading to the choice of the current player. OnLoad finds the controls
 * and fills the list from the stored profiles; a button click then either queues the closing or
 * opens one of two child dialogs. Both dialogs report to OnDialogResult, which tells them apart by
 * the stored references and changes the store and the list together. SetControlsEnabled knows
 * nothing of the profile count, so UpdateDeleteButton has to follow whenever it turns the controls
 * on.
 */
#include "game/screens/players/ChangePlayerScreen.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "game/core/data/GameData.h"
#include "game/core/framework/GeneralActions.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(ChangePlayerScreen, DialogScreen, u"ChangePlayerScreen", &ChangePlayerScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(ChangePlayerScreen)

namespace {

constexpr float kListSpacing = -20.0f;
// Deleting needs two named players besides a possible unnamed one.
constexpr size_t kFewestProfilesToDelete = 3;

// A child that is absent or of another type gives an empty reference and a log line, so every use
// of a control tests it first.
template <class T>
WeakRef<T> FindControl(Instance_Movie& screen, const char16_t* name) {
    auto* control = DynamicCast<T>(screen.FindChild(name).Get());
    if (!control) WriteLogLine(kLogUi, "screens", "player list without its control", WString(name));
    return WeakRef<T>(control);
}

}  // namespace

void ChangePlayerScreen::RegisterLua() {
    RegisterPlainLuaClass<ChangePlayerScreen>("ChangePlayerScreen", DialogScreen::LuaClassName());
}

void ChangePlayerScreen::OnLoad(WeakRef<Instance_Base> sender) {
    DialogScreen::OnLoad(sender);
    // The base class sees the event whoever sent it; the set-up below runs only for the screen's
    // own load.
    if (sender.Get() != this) return;
    ShowAtCentre();
    m_ok = FindControl<CButtonControl>(*this, u"OkButton");
    m_newPlayer = FindControl<CButtonControl>(*this, u"NewPlayerButton");
    m_delete = FindControl<CButtonControl>(*this, u"DeletePlayerButton");
    // Needs m_delete, so it comes after the button is found.
    UpdateDeleteButton();
    m_list = FindControl<CListBoxControl>(*this, u"ListBox");
    if (CListBoxControl* list = m_list.Get()) list->SetSpacing(kListSpacing);
    SetFrameFromLabel(u"show");
    SetPlaying(true);
    CGameData* data = CGameData::GetInstance();
    FillList(data ? data->GetCurrentPlayerName() : WString());
}

void ChangePlayerScreen::FillList(const WString& name) {
    CListBoxControl* list = m_list.Get();
    CGameData* data = CGameData::GetInstance();
    if (!list || !data) return;
    list->Clear();
    std::vector<std::pair<int64_t, WString>> players;
    // The unnamed profile is left out of the list, though it still counts in UpdateDeleteButton.
    for (const auto& [player, profile] : data->GetProfilesMap()) {
        if (!player.empty()) players.emplace_back(profile.created, player);
    }
    // The creation time comes first in each pair: times 10, 30, 20 are listed as 30, 20, 10. The
    // sort is stable, so players with equal times keep the map's order.
    std::stable_sort(players.begin(), players.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& player : players) list->AddItem(player.second);
    // Scroll bar syncing is on for this one selection only and goes off again straight after it.
    list->SetSyncScrollBar(true);
    list->SelectByText(name);
    list->SetSyncScrollBar(false);
}

void ChangePlayerScreen::UpdateDeleteButton() {
    CButtonControl* button = m_delete.Get();
    CGameData* data = CGameData::GetInstance();
    // An unnamed profile with one named player makes 2 and keeps the button off; a second named
    // player makes 3 and turns it on.
    if (button && data) button->SetEnabled(data->GetProfilesMap().size() >= kFewestProfilesToDelete);
}

void ChangePlayerScreen::SetControlsEnabled(bool enabled) {
    for (CButtonControl* button : {m_ok.Get(), m_newPlayer.Get(), m_delete.Get()}) {
        if (button) button->SetEnabled(enabled);
    }
    if (CListBoxControl* list = m_list.Get()) list->SetEnabled(enabled);
}

DialogScreen* ChangePlayerScreen::OpenChildDialog(const char16_t* definition) {
    // The controls go off only when a dialog was made. After a failed opening no result would
    // arrive to turn them on again.
    DialogScreen* dialog = OpenDialog(definition, nullptr, KV::MakeDelegate(this, &ChangePlayerScreen::OnDialogResult));
    if (dialog) SetControlsEnabled(false);
    return dialog;
}

void ChangePlayerScreen::OnButtonClick(Button* button) {
    if (!button) return;
    if (button == m_ok.Get()) {
        // Closing once: a second click while "hide" plays finds the controls off.
        SetControlsEnabled(false);
        // Queued before Close, so the screen closes after the animation and not during it.
        Queue(MakeAnimationWaitAction(WeakRef<Instance_Movie>(this), u"hide"));
        Queue(MakeExecuteAction1<bool>(KV::MakeDelegate(this, &ChangePlayerScreen::Close), true));
    } else if (button == m_newPlayer.Get()) {
        // A dialog of another class leaves this reference empty; its result then matches neither
        // branch of OnDialogResult and only turns the controls on again.
        m_newPlayerDialog = WeakRef<NewPlayerScreen>(DynamicCast<NewPlayerScreen>(OpenChildDialog(u"NewPlayerScreen")));
    } else if (button == m_delete.Get()) {
        m_deleteDialog =
            WeakRef<ConfirmDialogScreen>(DynamicCast<ConfirmDialogScreen>(OpenChildDialog(u"DeleteConfirmScreen")));
    }
}

void ChangePlayerScreen::OnDialogResult(DialogScreen* dialog, QX::DialogResult result) {
    CGameData* data = CGameData::GetInstance();
    CListBoxControl* list = m_list.Get();
    if (dialog && dialog == m_newPlayerDialog.Get()) {
        if (result == QX::Ok && data && list) {
            const WString name = m_newPlayerDialog->GetPlayerName();
            // A name already in the list creates nothing and is merely selected.
            if (!list->Contains(name)) {
                data->CreatePlayer(name, false);
                FillList(name);
            }
            list->SelectByText(name);
        }
        m_newPlayerDialog = WeakRef<NewPlayerScreen>();
    } else if (dialog && dialog == m_deleteDialog.Get()) {
        if (result == QX::Yes && data && list) {
            // The name is read from the selected row, so the store's deletion must come before the
            // row is removed.
            data->DeletePlayer(list->GetItemText(list->GetSelectedIndex()));
            list->RemoveSelected();
        }
        m_deleteDialog = WeakRef<ConfirmDialogScreen>();
    }
    // Reached for every result, a cancelled one included. It turns the delete button on regardless
    // of the count, which the next call corrects.
    SetControlsEnabled(true);
    UpdateDeleteButton();
}

// SelectPlayer is tried only with a non-empty name; when it returns false, the settings are
// applied just as for no selection.
void ChangePlayerScreen::Close(bool result) {
    CListBoxControl* list = m_list.Get();
    const WString name = list ? list->GetItemText(list->GetSelectedIndex()) : WString();
    if (CGameData* data = CGameData::GetInstance()) {
        // No selection keeps the current player: the store's unnamed profile is never chosen here.
        if (name.empty() || !data->SelectPlayer(name, true)) data->ApplySettings(false);
    }
    DialogScreen::Close(result);
}

void ChangePlayerScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    SetControlsEnabled(mask == kPauseNone);
    // Lifting the pause has just enabled all three buttons, so the count rule for deleting is
    // applied once more.
    if (mask == kPauseNone) UpdateDeleteButton();
}
