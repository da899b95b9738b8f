/*
 * Lists the game's screen, control and movie classes by name in one constant table and hands it
 * out as a read-only span. Nothing is registered or created here: a caller walks the rows from top
 * to bottom and can rely on the order. The table lives for the whole program, so the span never
 * goes stale.
 */
#include "game/screens/GameClasses.h"

namespace {

// The row order is a rule: a class that is itself a parent stands above its children. The longest
// chain shows it: PausebleScreen, then DialogScreen, then ConfirmDialogScreen, then
// ConfirmExitScreen. Parents without a row, such as Screen, Button, Component and Instance_Movie,
// have to exist before this list is walked. A row placed above its parent's row would name a
// parent that is not built yet.
constexpr SGameClassEntry kGameClasses[] = {
    {"PausebleScreen", "Screen", "Screen"},
    {"DialogScreen", "PausebleScreen", "PausebleScreen"},
    {"ConfirmDialogScreen", "DialogScreen", "DialogScreen"},
    {"ConfirmExitScreen", "ConfirmDialogScreen", "ConfirmDialogScreen"},
    {"MessageBoxScreen", "DialogScreen", "DialogScreen"},
    {"TimedScreen", "ConfirmDialogScreen", "ConfirmDialogScreen"},
    {"InGameTimedScreen", "ConfirmDialogScreen", "ConfirmDialogScreen"},
    {"SkipTutorialScreen", "ConfirmDialogScreen", "ConfirmDialogScreen"},
    {"CButtonControl", "Button", "Button"},
    {"CCheckBoxControl", "CButtonControl", "CButtonControl"},
    {"CMoregamesButton", "CButtonControl", "CButtonControl"},
    {"MainMenuScreen", "PausebleScreen", "PausebleScreen"},
    {"NewPlayerScreen", "DialogScreen", "DialogScreen"},
    {"HelpScreen", "DialogScreen", "DialogScreen"},
    {"OptionsScreen", "DialogScreen", "DialogScreen"},
    {"IngameMenuScreen", "OptionsScreen", "OptionsScreen"},
    {"LevelLostScreen", "DialogScreen", "DialogScreen"},
    {"MapScreen", "DialogScreen", "DialogScreen"},
    {"CreditsScreen", "PausebleScreen", "PausebleScreen"},
    {"CutsceneScreen", "PausebleScreen", "PausebleScreen"},
    {"IntroScreen", "CutsceneScreen", "CutsceneScreen"},
    {"FrenzyPuzzleScreen", "PausebleScreen", "PausebleScreen"},
    {"BlueprintPuzzleScreen", "PausebleScreen", "PausebleScreen"},
    {"ChangePlayerScreen", "DialogScreen", "DialogScreen"},
    {"FBScreen", "Screen", "Screen"},
    {"JournalScreen", "PausebleScreen", "PausebleScreen"},
    {"TrophyRoomScreen", "PausebleScreen", "PausebleScreen"},
    {"QuestScreen", "PausebleScreen", "PausebleScreen"},
    {"NewBlueprintScreen", "DialogScreen", "DialogScreen"},
    {"CListBoxControl", "Component", "Component"},
    {"CListBoxItem", "Component", "Component"},
    {"CToolTip", "Instance_Movie", "Instance_Movie"},
    {"CPageBase", "Instance_Movie", "Instance_Movie"},
    {"CPageEffect", "Instance_Movie", "Instance_Movie"},
    {"CDeformGrid", "Instance_Movie", "Instance_Movie"},
    {"CDeformLoft", "Instance_Movie", "Instance_Movie"},
    {"FadeChanger", "Instance_Movie", "Instance_Movie"},
    {"MovieEffect", "Instance_Movie", "Instance_Movie"},
    {"MoviePreloader", "Instance_Movie", "Instance_Movie"},
    {"MovieTextPopup", "Instance_Movie", "Instance_Movie"},
    {"CampScreen", "PausebleScreen", "PausebleScreen"},
    {"CampEquipmentsPanel", "Instance_Movie", "Instance_Movie"},
    {"CCampListBoxItem", "Component", "Component"},
    {"MovieDraggable", "Instance_Movie", "Instance_Movie"},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count to be updated.
std::span<const SGameClassEntry> GetGameClassList() { return kGameClasses; }
