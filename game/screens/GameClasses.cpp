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
    {"CMoregamesButton", "CButtonControl"},
    {"MainMenuScreen", "PausebleScreen"},
    {"NewPlayerScreen", "DialogScreen"},
    {"HelpScreen", "DialogScreen"},
    {"OptionsScreen", "DialogScreen"},
    {"CreditsScreen", "PausebleScreen"},
    {"FrenzyPuzzleScreen", "PausebleScreen"},
    {"BlueprintPuzzleScreen", "PausebleScreen"},
    {"ChangePlayerScreen", "DialogScreen"},
    {"FBScreen", "DialogScreen"},
    {"CListBoxControl", "Component"},
    {"CListBoxItem", "Component"},
    {"CToolTip", "Instance_Movie"},
    {"CDeformGrid", "Instance_Movie"},
    {"CDeformLoft", "Instance_Movie"},
    {"FadeChanger", "Instance_Movie"},
    {"MovieEffect", "Instance_Movie"},
    {"MoviePreloader", "Instance_Movie"},
    {"MovieTextPopup", "Instance_Movie"},
};

}  // namespace

std::span<const SGameClassEntry> GetGameClassList() { return kGameClasses; }
