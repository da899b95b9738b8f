#pragma once
// map: the quest map, the cutscenes between its chapters and the blueprint offer.
// It may use the base, the controls and the game's data and profiles; it opens the
// levels, the camp and the journal by screen name only.
//
// The quest map: one movie of islands with a level movie "Level_<c>_<l>" for
// every level and a marker "Stage_<c>" for every finished chapter. From the
// current player's profile it colours every level (not won, won, won at
// 100 %), opens the playable ones, shows a pop-up while a level is hovered
// and starts a level through the dark fade. Opened right after a won level
// it plays the completion: the map piece flies onto the level, the level
// takes its colour with a splash, a finished chapter shows its marker, the
// next level opens, and a blueprint that the level made purchasable is
// offered. Five buttons lead to the next level, the camp, the journal, the
// options and the main menu.

#include <cstdint>

#include "game/core/profile/PlayerProfile.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/base/PausebleScreen.h"
#include "game/screens/controls/CToolTip.h"

class CButtonControl;

class QuestScreen : public PausebleScreen {
    TARN_DECLARE_CLASS(QuestScreen)
    TARN_DECLARE_LUA_CLASS(QuestScreen)

public:
    // The map runs on game time.
    QuestScreen();

    // Leaving for the main menu ends the quest mode.
    void Close(bool result) override;
    // "OnLoad" names the level just won ("Stage<c>_<l>"), or nothing.
    void OnMessage(const TarnEngine::WString& message, const TarnEngine::WString& argument) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // Developer keys, while the cheat mode is on and the map runs.
    void OnKeyDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t key) override;
    void OnButtonClick(TarnEngine::Button* button) override;
    // Stores the mask; every shown button answers only while it is 0, and the pop-up goes.
    void SetPause(BoardPauseType mask) override;

    void SetMenuButtonsEnabled(bool enabled);
    // The state of every level and chapter marker from the current profile.
    void UpdateLevels();
    // The pop-up beside the hovered level button, towards the layout's centre.
    void ShowLevelPopup(TarnEngine::WeakRef<TarnEngine::Instance_Movie> button);
    void HideLevelPopup(TarnEngine::WeakRef<TarnEngine::Instance_Movie> button);
    // The completion of the level just won, on the map's action queue.
    void PlayCompletion();
    void ShowLevelComplete();
    void ShowChapterMarker();
    void OpenNextLevel();
    // Offers the blueprint that the level just won made purchasable.
    void OfferBlueprint();
    // The named stage, or with an empty name the player's next level; before
    // a player's first level the timed-play question comes first, when the
    // data has it.
    void StartLevel(const TarnEngine::WString& stageName);
    // The equipment level becomes owned for its price; refused while the
    // coins do not cover it or the offer names no priced level.
    void BuyEquipment(int32_t levelIndex, int32_t equipmentId);
    void OnDialogResult(DialogScreen* dialog, QX::DialogResult result);

    const TarnEngine::WString& GetCompletedLevel() const { return m_completedLevel; }
    CToolTip* GetLevelPopup() const;

    static void RegisterLua();

private:
    // A transition from the map, which it pauses.
    void LeaveFor(const TarnEngine::WString& target, const TarnEngine::WString& argument);
    void GoToCamp();
    // The pop-up delegates, each list set to exactly one.
    void SubscribePopup(CButtonControl& button);
    TarnEngine::Instance_Movie* LevelMovie(int32_t chapter, int32_t level) const;
    void ShowCoins();

    CButtonControl* m_playQuestButton = nullptr;
    CButtonControl* m_equipmentButton = nullptr;
    CButtonControl* m_journalButton = nullptr;
    CButtonControl* m_menuButton = nullptr;
    CButtonControl* m_optionsButton = nullptr;
    TarnEngine::WeakRef<CToolTip> m_levelPopup;
    TarnEngine::WString m_completedLevel;
};

// The level movie's name of a stage name ("Stage2_1" gives "Level_2_1") and back.
TarnEngine::WString LevelMovieName(const TarnEngine::WString& stageName);
TarnEngine::WString StageNameOfLevel(const TarnEngine::WString& levelMovieName);
