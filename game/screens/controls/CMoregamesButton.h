#pragma once
// The main menu's more-games button: "moregames.xml" switches it on and names
// the page it leads to. While the file has not switched it on, the button is
// hidden and nothing can enable it.

#include "game/screens/controls/CButtonControl.h"

namespace TarnEngine {
class XmlNode;
}

// The page opened when the file names none: a setting of the build.
const char16_t* GetDefaultMoreGamesUrl();

// What "moregames.xml" says: its "moregames" records under the root, applied
// in document order. "state" ON or OFF in any letter case switches the button
// (missing counts as OFF, other text changes nothing); "url", missing or
// empty, gives the built-in address.
struct SMoreGamesConfig {
    bool available = false;
    TarnEngine::WString url;

    void Apply(const TarnEngine::XmlNode& root);
};

class CMoregamesButton : public CButtonControl {
    TARN_DECLARE_CLASS(CMoregamesButton)
    TARN_DECLARE_LUA_CLASS(CMoregamesButton)

public:
    CMoregamesButton() = default;

    const TarnEngine::WString& GetUrl() const { return m_config.url; }
    bool IsAvailable() const { return m_config.available; }
    // Ignored while the file has not switched the button on.
    void SetEnabled(bool enabled) override;
    // The button's own load reads the file and hides an unavailable button.
    void OnLoad(SenderRef sender) override;

    static void RegisterLua();

private:
    void LoadConfig();

    SMoreGamesConfig m_config;
};
