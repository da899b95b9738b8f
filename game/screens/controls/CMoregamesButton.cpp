/*
 * On its own load the button reads the records into m_config and, unless they made it available,
 * disables and hides itself; from then on SetEnabled consults the same flag.
 */
#include "game/screens/controls/CMoregamesButton.h"

#include <vector>

#include "engine/core/config/XmlNode.h"
#include "game/core/data/XmlTables.h"

using TarnEngine::WString;
using TarnEngine::XmlNode;

TARN_IMPLEMENT_INSTANCE_CLASS(CMoregamesButton, CButtonControl, u"CMoregamesButton", &CMoregamesButton::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CMoregamesButton)

const char16_t* GetDefaultMoreGamesUrl() { return u"" QUARNEL_MORE_GAMES_ADDRESS; }

namespace {

// Equal ignoring the case of A to Z, the terminator included.
bool IsState(const WString& state, const char16_t* name) {
    // The extra character compared keeps a longer word such as ONE from passing as ON.
    return TarnEngine::WStrNICmp(state.c_str(), name, std::char_traits<char16_t>::length(name) + 1) == 0;
}

}  // namespace

void SMoreGamesConfig::Apply(const XmlNode& root) {
    std::vector<XmlNode*> records;
    root.GetNodes(u"moregames", records);
    // The last record decides: ON with an address followed by ON without one leaves the button
    // available with the built-in address.
    for (const XmlNode* record : records) {
        const WString state = record->GetAttribute(u"state", WString(u"OFF"));
        if (IsState(state, u"ON")) {
            available = true;
        } else if (IsState(state, u"OFF")) {
            available = false;
        }
        url = record->GetAttribute(u"url", WString(GetDefaultMoreGamesUrl()));
        if (url.empty()) url = GetDefaultMoreGamesUrl();
    }
}

void CMoregamesButton::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<CMoregamesButton>("CMoregamesButton", CButtonControl::LuaClassName());
}

void CMoregamesButton::SetEnabled(bool enabled) {
    if (m_config.available) CButtonControl::SetEnabled(enabled);
}

void CMoregamesButton::LoadConfig() {
    // When the file cannot be opened the config keeps its defaults, and the button stays
    // unavailable.
    if (const XmlNode* root = OpenDataXml(u"moregames.xml")) m_config.Apply(*root);
}

void CMoregamesButton::OnLoad(SenderRef sender) {
    if (sender.Get() != this) return;
    CButtonControl::OnLoad(sender);
    LoadConfig();
    if (m_config.available) return;
    // Calls the base class directly, because the override ignores every call while the button is
    // unavailable.
    CButtonControl::SetEnabled(false);
    SetVisible(false);
}
