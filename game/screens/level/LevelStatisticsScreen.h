#pragma once
// The results of a won quest level: the score and coins, the level's or the
// boss's caption, the blueprint or story item the level yields, and the map
// pieces it completes, placed one by one in a short timed sequence of stages
// that any click fast-forwards. Once the sequence waits (stage 5), its three
// buttons lead on: "QuestButton" to the island map (carrying the map piece
// along on a first win) or to a pending cutscene, "JournalButton" to the
// journal, "EquipmentButton" to the camp. Each goes through a dark fade that
// closes every screen, the level screen included.

#include <cstdint>

#include "engine/scene/text/Instance_Text.h"
#include "game/core/board/MatchBoard.h"
#include "game/screens/base/DialogScreen.h"
#include "game/screens/controls/CButtonControl.h"

struct LevelResult;

class LevelStatisticsScreen : public DialogScreen {
    TARN_DECLARE_CLASS(LevelStatisticsScreen)
    TARN_DECLARE_LUA_CLASS(LevelStatisticsScreen)

public:
    // The stages of the sequence: 0 before the result is handed over, 1 the
    // counting sound, 3 the map pieces, 5 waiting for a button, 6 leaving.
    static constexpr int32_t kWaitingStage = 5;
    static constexpr int32_t kLeavingStage = 6;
    static constexpr int32_t kMapPieces = 4;

    LevelStatisticsScreen() = default;

    // The won board's result record, whether the level was the chapter's
    // final boss, and the board, kept while the dialog lives; the sequence
    // starts with the next frame.
    void SetResult(const LevelResult* result, bool finalBoss, const THolder<CMatchBoard>& board);

    // Stores the mask; the three buttons answer exactly when it is 0 (a
    // button the content switched off stays off), the glows stand while it is not.
    void SetPause(BoardPauseType mask) override;
    // Opens at the layout's centre and joins the global key handlers, then the dialog's load.
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // Before the buttons wait, a press anywhere on the dialog fast-forwards the sequence.
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    void OnButtonClick(TarnEngine::Button* button) override;

    int32_t GetStage() const { return m_stage; }
    float GetStageDuration() const { return m_stageDuration; }
    int32_t GetPiecesShown() const { return m_piecesShown; }
    CButtonControl* GetQuestButton() const { return m_questButton.Get(); }
    CButtonControl* GetJournalButton() const { return m_journalButton.Get(); }
    CButtonControl* GetEquipmentButton() const { return m_equipmentButton.Get(); }
    TarnEngine::Instance_Movie* GetStatisticMovie() const { return m_statistic.Get(); }

    // The caption of an equipment reward: the name's "Equipments" text, and
    // unless the id is 13 " Level " with the numeral of the level index (none
    // outside 0 to 3). The name drops its four-character prefix; a shorter
    // name gives no caption.
    static TarnEngine::WString RewardCaption(const TarnEngine::WString& equipmentName, int32_t equipmentId,
                                             int32_t levelIndex);
    // Scales the piece to the size square; along a side without size it keeps scale 1.
    static void ScaleToSquare(TarnEngine::Instance_Base& piece, float size);
    // The text with the first occurrence of the placeholder replaced.
    static TarnEngine::WString ReplaceFirst(const TarnEngine::WString& text, const TarnEngine::WString& placeholder,
                                            const TarnEngine::WString& value);

    static void RegisterLua();

protected:
    // The content: chime, scores, caption, reward and journal.
    void OnLoaded() override;
    void OnUpdate(float seconds) override;

private:
    void FindContent();
    void ShowCaption();
    void ShowReward();
    void ShowJournal();
    // The next map piece in its place; at normal pace a 3D copy flies there first.
    void ShowMapPiece();
    void FlyPieceModel(int32_t piece, TarnEngine::Instance_Movie& art, TPoint<float> place);
    // Fades from this dialog to the screen; keep-previous false closes every
    // screen. False when the fade was refused (another one runs).
    bool LeaveFor(const TarnEngine::WString& screen, const TarnEngine::WString& argument);
    // To the map, with the piece the level completes, or to a pending cutscene;
    // false, with nothing changed, when the fade was refused.
    bool LeaveForMap();
    // The map piece that the level completes, under the screen manager's root, where the map finds it;
    // the dialog's own pieces go.
    void LeaveMapPieceOverlay();
    // (equipment level index, equipment id) of the level's reward; of the first equipment level in state 2.
    SIntPair LevelReward() const;
    static SIntPair FirstOpenLevel();
    const SLevelRecord* Level() const;

    int32_t m_mapPlace = 0;
    int32_t m_piecesShown = 0;
    const LevelResult* m_result = nullptr;
    int32_t m_stage = 0;
    float m_stageTimer = 0.0f;
    float m_stageDuration = 1.0f;
    THolder<CMatchBoard> m_board;
    TarnEngine::WeakRef<CButtonControl> m_questButton;
    TarnEngine::WeakRef<CButtonControl> m_equipmentButton;
    TarnEngine::WeakRef<CButtonControl> m_journalButton;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_statistic;
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_firstPiece;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_journalGlow;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_equipmentGlow;
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_rewardSymbol;
    TPoint<float> m_mapPlacePosition;
    bool m_reward = false;
    bool m_story = false;
    bool m_finalBoss = false;
    bool m_equipmentOff = false;  // nothing to equip: the button stays off
    bool m_journalOff = false;    // no journal page waiting: the button stays off
};
