#include "game/screens/players/FBScreen.h"

#include "engine/core/lua/LuaObject.h"
#include "engine/scene/widgets/Button.h"
#include "engine/scene/widgets/Container.h"

using namespace TarnEngine;

// Registered under the engine screen: for the registry and for scripts it is
// no game dialog, so the screen transition's cast does not take it.
TARN_IMPLEMENT_INSTANCE_CLASS(FBScreen, Screen, u"FBScreen", &FBScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(FBScreen)

void FBScreen::RegisterLua() { RegisterPlainLuaClass<FBScreen>("FBScreen", Screen::LuaClassName()); }

void FBScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    ShowAtCentre();
    Screen::OnLoad(sender);
    if (auto* post = DynamicCast<Component>(FindChild(u"btn_post").Get())) post->SetEnabled(false);
    m_status = WeakRef<Instance_Text>(FindChildText(u"lbl_status"));
    m_userId = WeakRef<Instance_Text>(FindChildText(u"lbl_userid"));
    if (auto* radios = DynamicCast<Container>(FindChild(u"RadioButtons").Get())) {
        radios->SetRadioButtonsListener(this);
        radios->SelectRadioButton(u"radio_1");
    }
}

void FBScreen::OnButtonClick(Button* button) {
    if (!button) return;
    if (button->GetName() == u"okButton") {
        Close(true);
    } else if (button->GetName() == u"cancelButton") {
        Close(false);
    }
}
