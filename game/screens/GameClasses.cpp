#include "game/screens/GameClasses.h"

#include <cstring>

#include "engine/core/base/RObject.h"
#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "game/screens/CButtonControl.h"
#include "game/screens/FadeChanger.h"

namespace {

// Parents come before their children.
constexpr SGameClassEntry kGameClasses[] = {
    {"PausebleScreen", "Screen"},
    {"DialogScreen", "PausebleScreen"},
    {"ConfirmDialogScreen", "DialogScreen"},
    {"ConfirmExitScreen", "ConfirmDialogScreen"},
    {"MessageBoxScreen", "DialogScreen"},
    {"CButtonControl", "Button"},
    {"CCheckBoxControl", "CButtonControl"},
    {"FadeChanger", "Instance_Movie"},
};

}  // namespace

std::span<const SGameClassEntry> GetGameClassList() { return kGameClasses; }

bool CheckGameClasses() {
    bool complete = true;
    for (const SGameClassEntry& entry : kGameClasses) {
        const TarnEngine::RClass* cls = TarnEngine::RClass::FindClass(entry.name);
        const TarnEngine::RClass* parent = cls ? cls->GetParent() : nullptr;
        if (parent && std::strcmp(parent->GetName(), entry.parent) == 0) continue;
        TarnEngine::WriteLogLine(TarnEngine::kLogGame, "screens", "game class missing or under another parent",
                                 TarnEngine::FromUtf8(entry.name));
        complete = false;
    }
    return complete;
}

void InitScreenGlobals() {
    SetDoubleClickTime(kFallbackDoubleClickTime);
    ResetRunningFade();
}

void ReleaseScreenGlobals() { ResetRunningFade(); }
