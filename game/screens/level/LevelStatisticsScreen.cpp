/*
 * Shows the results of a won level, plays a timed sequence over them and then leads to the next
 * screen. SetResult supplies the data and starts the sequence, and OnLoaded fills in the texts and
 * prizes from it. OnUpdate counts m_stageTimer up to m_stageDuration and moves m_stage on, showing
 * the map pieces in stage 3, until kWaitingStage is reached. A press before that sets the duration
 * to 0, which rushes the rest through; only in kWaitingStage do the dialog's three buttons start a
 * dark fade.
 */
#include "game/screens/level/LevelStatisticsScreen.h"

#include <algorithm>

#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/powerups/PowerUps.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Base;
using TarnEngine::Instance_Image;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;
using TarnEngine::WString;

TARN_IMPLEMENT_INSTANCE_CLASS(LevelStatisticsScreen, DialogScreen, u"LevelStatisticsScreen",
                              &LevelStatisticsScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(LevelStatisticsScreen)

namespace {

constexpr char16_t kResultsMapScreen[] = u"MapScreen";
constexpr char16_t kCutsceneScreen[] = u"CutSceneScreen";
constexpr char16_t kJournalScreen[] = u"BookScreen";
constexpr char16_t kCampScreen[] = u"CampScreen";
constexpr char16_t kMapPieceOverlay[] = u"LevelCompletePiece";
constexpr char16_t kTimerSound[] = u"Timer Count";
constexpr char16_t kPieceSound[] = u"Item appearance";
constexpr char16_t kGlowEffect[] = u"alfa_photo";
constexpr char16_t kParticleName[] = u"I am particle";
constexpr char16_t kLastLevel[] = u"Stage10_11";
constexpr const char16_t* kResultsNumerals[] = {u"I", u"II", u"III", u"IV"};
// The equipment whose caption carries no level.
constexpr int32_t kLevellessEquipment = 13;
constexpr int32_t kJournalClicked = 6;
constexpr int32_t kEquipmentClicked = 7;
// A map piece is shown 50 layout units square; its 3D copy sets out from the dialog's top right.
constexpr float kPieceSize = 50.0f;
constexpr TPoint<float> kFlightStart{200.0f, -160.0f};
constexpr int32_t kLastPieceMesh = 5;
constexpr float kPieceTilt = 20.0f;
constexpr float kPieceTiltFrequency = 1.0f;

CGameData* Data() { return CGameData::GetInstance(); }

// The first name of the pending cutscenes, or empty.
WString NextCutscene() {
    // Only looks at the front name and leaves it in the list, so repeated calls give the same one
    // until something else removes it.
    CGameData* data = Data();
    if (!data) return WString();
    const auto& lists = data->GetCurrentProfile().firstTime;
    const auto found = lists.find(kFirstTimeCutScene);
    return found == lists.end() || found->second.empty() ? WString() : found->second.front();
}

void StartGlow(Instance_Movie* glow) {
    if (glow) glow->CreateParticleEffect(kGlowEffect, kParticleName, 0.0f, 0.0f);
}

}  // namespace

void LevelStatisticsScreen::RegisterLua() {
    TarnEngine::RegisterPlainLuaClass<LevelStatisticsScreen>("LevelStatisticsScreen", DialogScreen::LuaClassName());
}

void LevelStatisticsScreen::SetResult(const LevelResult* result, bool finalBoss, const THolder<CMatchBoard>& board) {
    m_finalBoss = finalBoss;
    // The pointer is kept and read until the dialog leaves, so the result has to live that long;
    // without one both prize flags are false and the counts show 0.
    m_result = result;
    m_board = board;
    m_reward = result && result->rewardFound;
    m_story = result && result->journalFound;
    // Stage 0 keeps OnUpdate idle and 1 sets the sequence going. OnLoaded reads the members set
    // above, so this call belongs before the load.
    m_stage = 1;
}

void LevelStatisticsScreen::ScaleToSquare(Instance_Base& piece, float size) {
    const float width = piece.GetWidth(false);
    const float height = piece.GetHeight(false);
    // Each axis is scaled on its own, so the proportions may change: a 100 by 200 piece with size
    // 50 gets 0.5 and 0.25. A zero width or height keeps scale 1 and avoids a division by zero.
    piece.SetScale(width > 0.0f ? size / width : 1.0f, height > 0.0f ? size / height : 1.0f);
}

WString LevelStatisticsScreen::ReplaceFirst(const WString& text, const WString& placeholder, const WString& value) {
    const size_t at = text.Find(placeholder);
    // Only the first match changes: "[0] of [0]" with the value 7 gives "7 of [0]". An empty
    // placeholder names nothing to replace, so the text comes back unchanged.
    if (placeholder.empty() || at == WString::npos) return text;
    WString replaced = text;
    replaced.replace(at, placeholder.size(), value);
    return replaced;
}

WString LevelStatisticsScreen::RewardCaption(const WString& equipmentName, int32_t equipmentId, int32_t levelIndex) {
    constexpr size_t kPrefix = 4;
    if (equipmentName.size() <= kPrefix) return WString();
    WString caption = LookupText(TextGroup(u"Equipments"), equipmentName.Mid(kPrefix, WString::npos));
    // Index 0 adds " Level I" and 3 adds " Level IV"; a negative index or one from 4 up leaves the
    // plain name.
    if (equipmentId != kLevellessEquipment && levelIndex >= 0 && levelIndex < std::ssize(kResultsNumerals)) {
        caption += WString(u" Level ") + kResultsNumerals[levelIndex];
    }
    return caption;
}

// --- The pause ---

void LevelStatisticsScreen::SetPause(BoardPauseType mask) {
    DialogScreen::SetPause(mask);
    const bool open = mask == kPauseNone;
    if (CButtonControl* quest = m_questButton.Get()) quest->SetEnabled(open);
    // m_equipmentOff and m_journalOff remember what ShowReward and ShowJournal switched off, so
    // that lifting a pause does not enable a button with nothing behind it.
    if (CButtonControl* equipment = m_equipmentButton.Get()) equipment->SetEnabled(open && !m_equipmentOff);
    if (CButtonControl* journal = m_journalButton.Get()) journal->SetEnabled(open && !m_journalOff);
    for (Instance_Movie* glow : {m_journalGlow.Get(), m_equipmentGlow.Get()}) {
        if (glow) glow->SetPaused(!open);
    }
}

// --- The content ---

void LevelStatisticsScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    ShowAtCentre();
    if (TarnEngine::UserInterface* ui = TarnEngine::UserInterface::GetInstance()) {
        ui->AddGlobalKeyInputHandler(GetWeakRef());
    }
    DialogScreen::OnLoad(sender);
}

void LevelStatisticsScreen::OnLoaded() {
    if (CGameData* data = Data()) data->PlaySound(u"Win chime");
    SetFrameFromLabel(u"show");
    SetPlaying(true);
    FindContent();
    Instance_Movie* statistic = m_statistic.Get();
    SetChildText(statistic, u"score_count", WString::Format(u"%d", m_result ? m_result->score : 0));
    SetChildText(statistic, u"coins_count", WString::Format(u"%d", m_result ? m_result->coins : 0));
    ShowCaption();
    ShowReward();
    ShowJournal();
}

void LevelStatisticsScreen::FindContent() {
    m_statistic = WeakRef<Instance_Movie>(FindChildMovie(u"LevelStatistic"));
    Instance_Movie* statistic = m_statistic.Get();
    if (!statistic) {
        LogGameData("results without their statistic movie", GetName());
        return;
    }
    m_questButton = WeakRef<CButtonControl>(FindChildButton(*statistic, u"QuestButton"));
    m_equipmentButton = WeakRef<CButtonControl>(FindChildButton(*statistic, u"EquipmentButton"));
    m_journalButton = WeakRef<CButtonControl>(FindChildButton(*statistic, u"JournalButton"));
    m_journalGlow = WeakRef<Instance_Movie>(statistic->FindChildMovie(u"particle_glow_journal"));
    m_equipmentGlow = WeakRef<Instance_Movie>(statistic->FindChildMovie(u"particle_glow_equipment"));
    SetChildVisible(statistic, u"TextFinalBoss", false);
}

const SLevelRecord* LevelStatisticsScreen::Level() const {
    if (const SLevelRecord* level = m_result ? FindLevel(m_result->levelName) : nullptr) return level;
    return m_board ? m_board->GetLevelRecord() : nullptr;
}

void LevelStatisticsScreen::ShowCaption() {
    Instance_Movie* statistic = m_statistic.Get();
    const SLevelRecord* level = Level();
    if (!statistic || !level) return;
    const WString chapter = StagePrefix(level->name);
    const WString stage = LookupText(TextGroup(u"Stages"), chapter);
    if (m_finalBoss) {
        // FindContent has hidden this text for every level; it comes back only after the boss of
        // kLastLevel.
        if (level->name == kLastLevel) {
            if (Instance_Base* text = statistic->FindChild(u"TextFinalBoss").Get()) text->SetVisible(true);
        }
        if (Instance_Movie* place = statistic->FindChildMovie(u"BossPlace")) {
            if (auto* boss = DynamicCast<Instance_Movie>(place->CreateInstance(u"bosses", u"boss").Get())) {
                boss->SetFrame(EnvironmentIndex(*level));
                boss->SetScale(0.8f, 0.8f);
                SetChildVisible(boss, u"BossRed", false);
            }
        }
        SetChildVisible(statistic, u"TextLevel", false);
        if (TarnEngine::Instance_Text* text = statistic->FindChildText(u"BossText")) {
            WString caption = ReplaceFirst(text->GetText(), u"[Environment]", stage);
            text->SetText(ReplaceFirst(caption, u"[Animal Name]", LookupText(TextGroup(u"Boss"), chapter)));
        }
        return;
    }
    SetChildVisible(statistic, u"BossText", false);
    if (TarnEngine::Instance_Text* text = statistic->FindChildText(u"TextLevel")) {
        WString caption = ReplaceFirst(text->GetText(), u"[Stage]", stage);
        caption = ReplaceFirst(caption, u"[1]", IntToString(level->value4));
        text->SetText(ReplaceFirst(caption, u"[0]", IntToString(m_result ? m_result->percent : 0)));
    }
}

SIntPair LevelStatisticsScreen::LevelReward() const {
    const SLevelRecord* level = Level();
    // The pair holds the stage index first and the equipment id second; ShowReward and the
    // equipment button read an id of 0 as no reward.
    return level ? SIntPair{level->stageIndex, RewardEquipmentId(*level)} : SIntPair{};
}

SIntPair LevelStatisticsScreen::FirstOpenLevel() {
    CGameData* data = Data();
    return data ? data->FindStageInState2() : SIntPair{};
}

void LevelStatisticsScreen::ShowReward() {
    Instance_Movie* statistic = m_statistic.Get();
    CGameData* data = Data();
    // When the result reports no reward, the pair from FirstOpenLevel stands in, so equipment can
    // be shown even though this level gave none.
    const SIntPair reward = m_reward ? LevelReward() : FirstOpenLevel();
    const int32_t levelIndex = reward.first;
    const int32_t equipmentId = reward.second;
    Instance_Movie* place = statistic ? statistic->FindChildMovie(u"equipment") : nullptr;
    // At most one prize takes the place, and a story goes before equipment. With id 5 and no story
    // the equipment is shown; with id 5 and a story the equipment button goes off and the story
    // item is shown; with id 0 and no story the button goes off and StoryPlace is hidden.
    if (equipmentId != 0 && !m_story) {
        SetChildVisible(statistic, u"Text_no", false);
        const WString* found = FindEquipmentName(equipmentId);
        SetChildText(statistic, u"StoryText", RewardCaption(found ? *found : WString(), equipmentId, levelIndex));
        if (const WString symbol = EquipmentSymbolName(equipmentId); place && !symbol.empty()) {
            m_rewardSymbol = place->CreateInstance(symbol, u"blue print");
            if (Instance_Base* symbol = m_rewardSymbol.Get()) symbol->SetScale(0.5f, 0.5f);
        }
        StartGlow(m_equipmentGlow.Get());
    } else {
        m_equipmentOff = true;
        if (CButtonControl* button = m_equipmentButton.Get()) button->SetEnabled(false);
        SetChildVisible(statistic, u"Text", false);
    }
    if (m_story) {
        const int32_t stories = data ? data->GetCurrentProfile().journalCount : 0;
        SetChildText(statistic, u"StoryText", LookupText(TextGroup(u"Stories"), IntToString(stories)));
        SetChildVisible(statistic, u"Text_journal_no", false);
        if (place) {
            m_rewardSymbol = place->CreateInstance(u"StoryItem", u"story item");
            if (Instance_Base* item = m_rewardSymbol.Get()) item->SetScale(0.7f, 0.7f);
        }
        StartGlow(m_journalGlow.Get());
    } else if (equipmentId == 0) {
        SetChildVisible(statistic, u"StoryPlace", false);
    }
}

void LevelStatisticsScreen::ShowJournal() {
    Instance_Movie* statistic = m_statistic.Get();
    CGameData* data = Data();
    // Without game data the journal counts as closed and its button goes off.
    if (data && data->TestFirstTimeList(kFirstTimeJournal, WString(), false)) {
        SetChildVisible(statistic, u"Text_journal_no", false);
        return;
    }
    SetChildVisible(statistic, u"Text_journal", false);
    m_journalOff = true;
    if (CButtonControl* button = m_journalButton.Get()) button->SetEnabled(false);
}

// --- The sequence ---

void LevelStatisticsScreen::OnUpdate(float seconds) {
    DialogScreen::OnUpdate(seconds);
    if (m_stage == 0 || m_stage == kLeavingStage) return;
    m_stageTimer += seconds;
    CGameData* data = Data();
    // Asked on each update, so the sound starts over whenever it runs out during stage 1; the end
    // of the stage stops it.
    if (m_stage == 1 && data && !data->IsSoundPlaying(kTimerSound)) data->PlaySound(kTimerSound);
    // The first piece comes on the first update of stage 3 and the rest one per m_stageDuration.
    // ShowMapPiece resets the timer, which holds the stage at 3 until a full duration has passed
    // after the last piece. With a duration of 0 all remaining pieces come in one call and the
    // stage moves on in the same update.
    if (m_stage == 3 && (m_piecesShown == 0 || m_stageTimer >= m_stageDuration) && m_piecesShown < kMapPieces &&
        !m_finalBoss) {
        ShowMapPiece();
    }
    if (m_stageTimer >= m_stageDuration && m_stage != kWaitingStage) {
        m_stageTimer = 0.0f;
        ++m_stage;
        if (data && data->IsSoundPlaying(kTimerSound)) data->StopSoundWithFade(kTimerSound, false, 0.0f);
    }
}

void LevelStatisticsScreen::ShowMapPiece() {
    if (CGameData* data = Data(); data && !data->IsSoundPlaying(kPieceSound)) data->PlaySound(kPieceSound);
    ++m_mapPlace;
    const int32_t piece = m_piecesShown;
    // Pieces are counted from 0 but named from 1, and LeaveMapPieceOverlay looks them up by these
    // names.
    const WString name = WString::Format(u"LevelComplete_piece_%d", piece + 1);
    Instance_Base* created = CreateInstance(name, name).Get();
    if (created) {
        if (m_firstPiece) {
            created->MoveBehind(m_firstPiece);
        } else {
            m_firstPiece = WeakRef<Instance_Base>(created);
        }
    }
    // The place, in the dialog's own coordinates; a missing one keeps the last.
    Instance_Movie* statistic = m_statistic.Get();
    if (Instance_Base* place = statistic ? statistic->FindChild(WString::Format(u"MapPlace%d", m_mapPlace)).Get()
                                         : nullptr) {
        TPoint<float> at = place->GetPosition();
        // The place lies in the statistic movie and the piece is a child of the dialog, so the
        // point goes through global coordinates from one to the other.
        statistic->LocalToGlobal(at.x, at.y);
        GlobalToLocal(at.x, at.y);
        m_mapPlacePosition = at;
    }
    if (auto* art = DynamicCast<Instance_Movie>(created)) {
        art->Update(1.0f);
        ScaleToSquare(*art, kPieceSize);
        art->SetPosition(m_mapPlacePosition.x, m_mapPlacePosition.y);
        if (m_stageDuration != 0.0f) FlyPieceModel(piece, *art, m_mapPlacePosition);
    }
    ++m_piecesShown;
    // After a skip each call shows the next piece itself; m_piecesShown has just grown, so the
    // recursion ends at kMapPieces.
    if (m_stageDuration == 0.0f && m_piecesShown < kMapPieces) ShowMapPiece();
    m_stageTimer = 0.0f;
}

// The piece waits hidden in its place while its 3D copy turns and flies there.
void LevelStatisticsScreen::FlyPieceModel(int32_t piece, Instance_Movie& art, TPoint<float> place) {
    const WString mesh = WString::Format(u"wer%d.md5mesh", std::min(piece, kLastPieceMesh));
    Instance_Image* image = CreateMapPieceModel(*this, WString::Format(u"%dpiece3d", piece), mesh, kFlightStart);
    // Leaving before the art is hidden keeps the flat piece visible when no model can be made.
    if (!image) return;
    DressMapPieceModel(image, &art);
    const WeakRef<Instance_Image> model(image);
    AddAction(MakeAction<CFlyMapPiceAction>(model, m_stageDuration, kPieceTilt, kPieceTiltFrequency));
    art.SetVisible(false);
    // The flight is given one stage duration, the same time that passes before the next piece, and
    // its follow-up brings the hidden art back on arrival.
    THolder<CActionBase> flight = MakeMoveAction(WeakRef<Instance_Base>(image), m_stageDuration,
                                                 MakeDoLineStrategy(kFlightStart, place), false);
    flight->AddFollowUp(MakeSetVisibleAction(WeakRef<Instance_Base>(&art), true));
    AddAction(flight);
}

// --- Leaving ---

void LevelStatisticsScreen::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    DialogScreen::OnMouseDown(sender, button);
    if (m_stage == kWaitingStage) return;
    // With a duration of 0 each later update ends a stage, so the sequence runs on to
    // kWaitingStage one stage per update.
    m_stageDuration = 0.0f;
    // Later presses on the body are not seen; the buttons answer on their own.
    SetEventHandler(nullptr);
}

void LevelStatisticsScreen::OnButtonClick(TarnEngine::Button* button) {
    if (!button) return;
    const bool ours = button == m_questButton.Get() || button == m_journalButton.Get() ||
                      button == m_equipmentButton.Get();
    if (!ours) {
        DialogScreen::OnButtonClick(button);
        return;
    }
    if (m_stage != kWaitingStage) {
        // Before the wait a press on one of these buttons only hurries the sequence; it takes
        // another press to leave.
        m_stageDuration = 0.0f;
        return;
    }
    UsageEvents* usage = UsageEvents::GetInstance();
    if (button == m_journalButton.Get()) {
        if (usage) usage->MenuClicked(kJournalClicked);
        LeaveFor(kJournalScreen, NextCutscene());
    } else if (button == m_questButton.Get()) {
        // A refused fade leaves the dialog waiting, so the button can be pressed again.
        if (LeaveForMap()) m_stage = kLeavingStage;
    } else {
        if (usage) usage->MenuClicked(kEquipmentClicked);
        SIntPair reward = LevelReward();
        if (reward.second == 0) reward = FirstOpenLevel();
        // The argument is equipment id, stage index and cutscene: id 3 at index 1 with no cutscene
        // pending gives "3-1|". The bar is there even then.
        LeaveFor(kCampScreen, WString::Format(u"%d-%d", reward.second, reward.first) + u"|" + NextCutscene());
    }
}

bool LevelStatisticsScreen::LeaveFor(const WString& screen, const WString& argument) {
    return StartDarkFade(GetName(), screen, this, false, argument) != nullptr;
}

bool LevelStatisticsScreen::LeaveForMap() {
    // An ordinary level that is not a replay goes straight to the map with its name, without
    // asking for a cutscene; a boss level, a replay or a missing result goes to a pending cutscene
    // first and otherwise to the map.
    if (!m_finalBoss && m_result && !m_result->replay) {
        if (!LeaveFor(kResultsMapScreen, m_result->levelName)) return false;
        // Comes only after the fade is accepted, because this call takes the pieces off the dialog
        // and a refused fade leaves it open.
        LeaveMapPieceOverlay();
        return true;
    }
    const WString cutscene = NextCutscene();
    return cutscene.empty() ? LeaveFor(kResultsMapScreen, WString()) : LeaveFor(kCutsceneScreen, cutscene);
}

void LevelStatisticsScreen::LeaveMapPieceOverlay() {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    Instance_Movie* root = screens ? screens->GetRoot().Get() : nullptr;
    // Only a stage of the map has a place there to take the piece.
    if (root && m_result && IsStageName(m_result->levelName)) {
        // An overlay left from before is removed first, so that they do not pile up on root; as a
        // child of root the new one does not go away with the dialog.
        root->RemoveChildByName(kMapPieceOverlay);
        Instance_Base* overlay = root->CreateInstance(kMapPieceOverlay, kMapPieceOverlay).Get();
        Instance_Base* first = GetChildByName(u"LevelComplete_piece_1").Get();
        Instance_Base* third = GetChildByName(u"LevelComplete_piece_3").Get();
        if (overlay && first && third) {
            float l1 = 0.0f, t1 = 0.0f, r1 = 0.0f, b1 = 0.0f;
            float l3 = 0.0f, t3 = 0.0f, r3 = 0.0f, b3 = 0.0f;
            first->GetBounds(l1, t1, r1, b1, true);
            third->GetBounds(l3, t3, r3, b3, true);
            // This is the centre of piece 1 moved by half the size of piece 3, which for equal
            // sizes is the lower right corner of piece 1. With piece 1 from 100 to 150 and piece 3
            // from 150 to 200 it gives (100 - 150 + 150 + 200) / 2 = 150, that is 125 + 25.
            float x = (l1 - l3 + r1 + r3) / 2.0f;
            float y = (t1 - t3 + b1 + b3) / 2.0f;
            root->GlobalToLocal(x, y);
            overlay->SetPosition(x, y);
        }
    }
    for (int32_t piece = 1; piece <= kMapPieces; ++piece) {
        RemoveChildByName(WString::Format(u"LevelComplete_piece_%d", piece));
    }
}
