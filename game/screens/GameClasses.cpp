#include "game/screens/GameClasses.h"

namespace {

constexpr SGameClassEntry kGameClasses[] = {
    {"PausebleScreen", "Screen"},
    {"DialogScreen", "PausebleScreen"},
    {"ConfirmDialogScreen", "DialogScreen"},
    {"ConfirmExitScreen", "ConfirmDialogScreen"},
    {"MessageBoxScreen", "DialogScreen"},
    {"TimedScreen", "ConfirmDialogScreen"},
    {"InGameTimedScreen", "ConfirmDialogScreen"},
    {"SkipTutorialScreen", "ConfirmDialogScreen"},
    {"CButtonControl", "Button"},
    {"CCheckBoxControl", "CButtonControl"},
    {"CMoregamesButton", "CButtonControl"},
    {"MainMenuScreen", "PausebleScreen"},
    {"NewPlayerScreen", "DialogScreen"},
    {"HelpScreen", "DialogScreen"},
    {"OptionsScreen", "DialogScreen"},
    {"IngameMenuScreen", "OptionsScreen"},
    {"LevelLostScreen", "DialogScreen"},
    {"MapScreen", "DialogScreen"},
    {"CreditsScreen", "PausebleScreen"},
    {"CutsceneScreen", "PausebleScreen"},
    {"IntroScreen", "CutsceneScreen"},
    {"FrenzyPuzzleScreen", "PausebleScreen"},
    {"BlueprintPuzzleScreen", "PausebleScreen"},
    {"ChangePlayerScreen", "DialogScreen"},
    {"FBScreen", "DialogScreen"},
    {"JournalScreen", "PausebleScreen"},
    {"TrophyRoomScreen", "PausebleScreen"},
    {"QuestScreen", "PausebleScreen"},
    {"NewBlueprintScreen", "DialogScreen"},
    {"CListBoxControl", "Component"},
    {"CListBoxItem", "Component"},
    {"CToolTip", "Instance_Movie"},
    {"CPageBase", "Instance_Movie"},
    {"CPageEffect", "Instance_Movie"},
    {"CDeformGrid", "Instance_Movie"},
    {"CDeformLoft", "Instance_Movie"},
    {"FadeChanger", "Instance_Movie"},
    {"MovieEffect", "Instance_Movie"},
    {"MoviePreloader", "Instance_Movie"},
    {"MovieTextPopup", "Instance_Movie"},
    {"CampScreen", "PausebleScreen"},
    {"CampEquipmentsPanel", "Instance_Movie"},
    {"CCampListBoxItem", "Component"},
    {"MovieDraggable", "Instance_Movie"},
};

}  // namespace

std::span<const SGameClassEntry> GetGameClassList() { return kGameClasses; }
