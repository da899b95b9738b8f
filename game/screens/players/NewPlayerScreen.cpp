/*
 * Runs the dialog that takes a new player's name. While it is not paused, each update sets the OK
 * button by the field's text and writes the normalised text back. A click on OK looks the name up
 * among the profiles and either closes with Ok or pauses the dialog behind a message box, whose
 * answer lifts the pause. Spaces go in two stages: leading ones while typing, trailing ones when
 * the name is read, so that a space can be typed between two words.
 */
#include "game/screens/players/NewPlayerScreen.h"

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/core/framework/GeneralActions.h"
#include "game/screens/base/ScreenChildren.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(NewPlayerScreen, DialogScreen, u"NewPlayerScreen", &NewPlayerScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(NewPlayerScreen)

namespace {

// Runs of code points, every step-th one from first to last.
struct CharacterRun {
    char16_t first;
    char16_t last;
    char16_t step;
};

// Letters, digits and punctuation of ASCII, the Latin-1 capitals and small
// letters without the multiplication and division signs, and Latin
// Extended-A, capitals before small letters.
constexpr CharacterRun kNameRuns[] = {
    {0x41, 0x5A, 1},   {0x61, 0x7A, 1},   {0x30, 0x39, 1},   {0x20, 0x2F, 1},   {0x3A, 0x40, 1},
    {0x5B, 0x60, 1},   {0x7B, 0x7E, 1},   {0xC0, 0xD6, 1},   {0xD8, 0xDE, 1},   {0x100, 0x136, 2},
    {0x139, 0x147, 2}, {0x14A, 0x178, 2}, {0x179, 0x179, 1}, {0x17B, 0x17D, 2}, {0xDF, 0xF6, 1},
    {0xF8, 0xFF, 1},   {0x101, 0x137, 2}, {0x138, 0x138, 1}, {0x13A, 0x148, 2}, {0x149, 0x149, 1},
    {0x14B, 0x177, 2}, {0x17A, 0x17E, 2}, {0x17F, 0x17F, 1},
};

}  // namespace

void NewPlayerScreen::RegisterLua() {
    RegisterPlainLuaClass<NewPlayerScreen>("NewPlayerScreen", DialogScreen::LuaClassName());
}

WString NewPlayerScreen::AllowedNameCharacters() {
    WString characters;
    for (const CharacterRun& run : kNameRuns) {
        // Both ends belong to the run: 0x139 to 0x147 by 2 gives eight characters. The counter is
        // wider than the run's ends, so even a run ending at 0xFFFF would stop instead of wrapping
        // round.
        for (char32_t c = run.first; c <= run.last; c += run.step) characters.push_back(static_cast<char16_t>(c));
    }
    // Names go into formatted texts, where these two would be read as markup.
    characters.ReplaceChar(u'%', u' ');
    // Replaced, not removed, so the string keeps its length and holds the space more than once.
    characters.ReplaceChar(u'^', u' ');
    return characters;
}

// The cut counts from the first non-space: two spaces and "Ann Smith" give "Ann Smit". Text of
// spaces alone has no such character and gives an empty name.
WString NewPlayerScreen::NormaliseName(const WString& text) {
    const size_t first = text.find_first_not_of(u' ');
    if (first == WString::npos) return WString();
    return WString(text.substr(first, kMaxNameLength));
}

WString NewPlayerScreen::GetPlayerName() const {
    // A missing field reads as an empty name.
    WString name = m_name ? m_name->GetText() : WString();
    name.TrimChars(u' ');
    return name;
}

void NewPlayerScreen::SetAllowedCharacters() {
    if (TextField* name = m_name.Get()) name->SetAllowedCharacters(AllowedNameCharacters());
}

void NewPlayerScreen::OnLoad(WeakRef<Instance_Base> sender) {
    DialogScreen::OnLoad(sender);
    if (sender.Get() != this) return;
    ShowAtCentre();
    if (UserInterface* ui = UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(GetWeakRef());
    m_ok = WeakRef<CButtonControl>(FindChildButton(*this, u"OkButton"));
    m_cancel = WeakRef<CButtonControl>(FindChildButton(*this, u"CancelButton"));
    m_name = WeakRef<TextField>(DynamicCast<TextField>(FindChild(u"Edit").Get()));
    // A missing cancel button is not logged, as the dialog can still be finished with OK.
    if (!m_ok || !m_name) WriteLogLine(kLogUi, "screens", "dialog without \"OkButton\" or \"Edit\"", GetName());
    if (CButtonControl* ok = m_ok.Get()) ok->SetAsOkButton();
    if (TextField* name = m_name.Get()) name->OnFocusChanged(true);
    SetAllowedCharacters();
    Queue(MakeAnimationWaitAction(WeakRef<Instance_Movie>(this), u"show"));
    CGameData* data = CGameData::GetInstance();
    // An empty name in the current profile means there is no player yet. With a player the set-up
    // ends here and both buttons stay as the layout has them.
    if (!data || !data->GetCurrentProfile().name.empty()) return;
    // The first player cannot be cancelled, and confirms only once the dialog is up.
    if (CButtonControl* cancel = m_cancel.Get()) {
        cancel->SetVisible(false);
        cancel->SetEnabled(false);
    }
    if (CButtonControl* ok = m_ok.Get()) {
        ok->SetVisible(false);
        // Both actions wait behind "show". The button moves while still hidden, so it is not seen
        // jumping to its new place.
        Queue(MakeExecuteAction1<float>(KV::MakeDelegate(ok, &Instance_Base::SetX), 0.0f));
        Queue(MakeExecuteAction1<bool>(KV::MakeDelegate(ok, &Instance_Base::SetVisible), true));
    }
}

void NewPlayerScreen::UpdateState(float seconds) {
    DialogScreen::UpdateState(seconds);
    TextField* name = m_name.Get();
    // While paused the OK button must be left alone: the taken name is still in the field and
    // would turn it on again under the message box.
    if (GetPause() != kPauseNone || !name) return;
    if (CButtonControl* ok = m_ok.Get()) {
        const bool typed = !name->GetText().empty();
        // Called only on a change, not with every update.
        if (ok->IsEnabled() != typed) ok->SetEnabled(typed);
    }
    name->SetText(NormaliseName(name->GetText()));
}

void NewPlayerScreen::OnButtonClick(Button* button) {
    if (!button) return;
    if (button == m_ok.Get()) {
        CGameData* data = CGameData::GetInstance();
        // Tested as the player would be made: "Ann " is Ann.
        if (data && data->ProfileExists(GetPlayerName())) {
            // Paused before the box is made, so the buttons are already off when it appears.
            SetPause(kPauseCovered);
            ScreenManager* manager = ScreenManager::GetInstance();
            auto* box = manager ? DynamicCast<DialogScreen>(
                                      manager->CreateScreenOfClass(u"MessageBoxScreen", "MessageBoxScreen", u"", false, true)
                                          .Get())
                                : nullptr;
            // Without a box no answer will come to lift the pause, so it is lifted here and the
            // player can edit the name.
            if (!box) {
                WriteLogLine(kLogUi, "screens", "no message box for a taken name", GetPlayerName());
                SetPause(kPauseNone);
                return;
            }
            box->GetResultDelegates().Add(KV::MakeDelegate(this, &NewPlayerScreen::OnMessageBoxResult));
            return;
        }
        // The result is set before closing, so it is in place when the dialog closes.
        SetResult(QX::Ok);
        Close(true);
    } else if (button == m_cancel.Get()) {
        SetResult(QX::Cancel);
        CGameData* data = CGameData::GetInstance();
        UserInterface* ui = UserInterface::GetInstance();
        // Cancelling puts the cursor back to the current profile's setting.
        if (data && ui) ui->SetCustomCursorEnabled(data->GetCurrentProfile().customCursor);
        Close(false);
    }
}

// Any answer gives the name back to edit.
void NewPlayerScreen::OnMessageBoxResult(DialogScreen*, QX::DialogResult) { SetPause(kPauseNone); }

void NewPlayerScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    // Lifting the pause enables OK even over an empty field; the next update sets it by the text
    // again.
    if (CButtonControl* ok = m_ok.Get()) ok->SetEnabled(mask == kPauseNone);
    CButtonControl* cancel = m_cancel.Get();
    // A hidden cancel button belongs to the first player and has to stay off, even after the
    // message box is answered.
    if (cancel && cancel->GetVisible()) cancel->SetEnabled(mask == kPauseNone);
}
