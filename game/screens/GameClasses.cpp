#include "game/screens/GameClasses.h"

namespace {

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
