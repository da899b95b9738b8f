/*
 * Draws the quest map from the player's saved results and sends clicks on to levels, other screens
 * and dialogs. The load message stores the finished level in m_completedLevel, and OnLoad needs it
 * there: UpdateLevels holds that level and its successor back, and PlayCompletion then reveals
 * them step by step through queued actions. The map stays paused during that sequence, which ends
 * by lifting the pause and perhaps offering a blueprint. Button visibility doubles as the lock
 * state: pausing leaves hidden level buttons alone, and OpenNextLevel treats a visible one as
 * already open.
 */
#include "game/screens/map/QuestScreen.h"

#include "game/screens/base/ScreenChildren.h"

#include <cmath>
#include <numbers>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/Interpolators.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/map/NewBlueprintScreen.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(QuestScreen, PausebleScreen, u"QuestScreen", &QuestScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(QuestScreen)

namespace {

// Upper bound of the chapter loops in SetPause and UpdateLevels; a level movie of a higher chapter
// would be neither paused nor updated.
constexpr int32_t kChapters = 10;
// Every button off while the map's own actions run.
constexpr BoardPauseType kCompletionPause = static_cast<BoardPauseType>(0xEE);
constexpr char16_t kPiece[] = u"LevelCompletePiece";
constexpr char16_t kPopup[] = u"map_popup";
constexpr float kPopupFadeSeconds = 0.5f;
constexpr char16_t kQuestMusic[] = u"Background5";
constexpr float kQuestMusicFadeSeconds = 1.0f;
constexpr float kCompletionWait = 0.5f;
constexpr float kPieceFlightSeconds = 1.0f;
constexpr float kPieceTurns = 3.0f;
constexpr float kStepWait = 0.2f;
constexpr char16_t kQuestTimedQuestion[] = u"TimedScreen";
// The question acts on its answer only as its own class, whatever the definition names.
constexpr char kTimedQuestionClass[] = "TimedScreen";
// Also the name by which OnDialogResult recognises the dialog, so creation and answer handling
// must keep sharing it.
constexpr char16_t kBlueprintDialog[] = u"EquipmentPopupScreen";

// Windows virtual-key codes of the developer keys.
constexpr int32_t kKeyGrantAllItems = 85;    // U
constexpr int32_t kKeyGrantRandomItem = 107;  // numeric-pad plus

CGameData* QuestGameData() { return CGameData::GetInstance(); }

// Points into the profile's own results rather than at a copy, so use it before those results
// change. Null means no game data or no result for that stage.
const LevelResult* FindResult(const WString& stageName) {
    CGameData* data = QuestGameData();
    if (!data) return nullptr;
    const auto& results = data->GetCurrentProfile().results;
    const auto found = results.find(stageName);
    return found == results.end() ? nullptr : &found->second;
}

CButtonControl* LevelButton(Instance_Movie* level) {
    return level ? FindChildButton(*level, u"Button") : nullptr;
}

// A boss level's button shows the chapter in its "boss" child.
void ShowBossChapter(CButtonControl& button, int32_t chapter) {
    // Frames count from 0 and chapters from 1: chapter 4 shows frame 3. A button without the child
    // is left as it is.
    if (Instance_Movie* boss = button.FindChildMovie(u"boss")) boss->SetFrame(chapter - 1);
}

// The button of the level that finished a chapter stands idle.
void ShowIdle(CButtonControl& button) {
    button.SetLabelAnimation(false);
    button.SetFrameFromLabel(u"idle");
    button.SetPlaying(true);
}

// Only exactly 100 percent is green; 99 is already red.
const char16_t* ColourLabel(const LevelResult& result) { return result.percent == 100 ? u"Green" : u"Red"; }

}  // namespace

// "Stage3_4" becomes "Level_3_4": the movie name has an underscore more than the stage name.
// StageNameOfLevel reverses this, and results and level records are looked up by the stage form.
WString LevelMovieName(const WString& stageName) {
    WString name = stageName;
    name.ReplaceAll(u"Stage", u"Level_");
    return name;
}

WString StageNameOfLevel(const WString& levelMovieName) {
    WString name = levelMovieName;
    name.ReplaceAll(u"Level_", u"Stage");
    return name;
}

QuestScreen::QuestScreen() { SetTimeChannel(GAME_TIME); }

void QuestScreen::RegisterLua() { RegisterPlainLuaClass<QuestScreen>("QuestScreen", PausebleScreen::LuaClassName()); }

CToolTip* QuestScreen::GetLevelPopup() const { return m_levelPopup.Get(); }

void QuestScreen::OnMessage(const WString& message, const WString& argument) {
    // An empty argument gives an empty name, which fails the "Level" prefix test, so no completion
    // is played.
    if (message == u"OnLoad") m_completedLevel = LevelMovieName(argument);
}

void QuestScreen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    Show(false);
    MoveTo(0.0f, 0.0f);
    if (UserInterface* ui = UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(this));
    m_playQuestButton = FindChildButton(*this, u"PlayQuestButton");
    m_equipmentButton = FindChildButton(*this, u"EquipmentButton");
    m_journalButton = FindChildButton(*this, u"JornalButton");
    m_menuButton = FindChildButton(*this, u"MenuButton");
    m_optionsButton = FindChildButton(*this, u"OptionsButton");
    if (CGameData* data = QuestGameData()) {
        SetChildText(this, u"score_count", WString::Format(u"%d", data->GetCurrentProfile().score));
    }
    ShowCoins();
    SetMenuButtonsEnabled(true);
    UpdateLevels();
    // Switches the buttons off before the fade ends, so no click can interrupt the coming
    // sequence. The pause is lifted by a late step of the chain that PlayCompletion builds.
    if (m_completedLevel.StartsWith(u"Level")) SetPause(kCompletionPause);
    if (FadeChanger* fade = GetRunningFadeChanger()) {
        // The sequence starts when the running fade has finished, not while the screen is still
        // covered. The handler is added on every visit; without a completed level PlayCompletion
        // returns at once.
        fade->GetFinishedDelegates().Add(KV::MakeDelegate(this, &QuestScreen::PlayCompletion));
    }
    if (ScreenManager* screens = ScreenManager::GetInstance()) {
        Instance_Movie* root = screens->GetRoot().Get();
        // The piece hangs on the root, outside this screen, until PlayCompletion replaces it;
        // moving it to the front keeps it above its siblings there.
        if (Instance_Base* piece = root ? root->GetChildByName(kPiece).Get() : nullptr) piece->MoveToFront();
    }
    if (CGameData* data = QuestGameData()) data->PlaySoundWithVolume(kQuestMusic, true, true, kQuestMusicFadeSeconds);
}

void QuestScreen::ShowCoins() {
    if (CGameData* data = QuestGameData()) SetChildText(this, u"coins_count", WString::Format(u"%d", data->GetCurrentProfile().money));
}

void QuestScreen::SetMenuButtonsEnabled(bool enabled) {
    // A missing play button is taken as a sign that OnLoad has not fetched the buttons yet.
    if (!m_playQuestButton) return;
    for (CButtonControl* button :
         {m_playQuestButton, m_journalButton, m_equipmentButton, m_menuButton, m_optionsButton}) {
        if (button) button->SetEnabled(enabled);
    }
}

Instance_Movie* QuestScreen::LevelMovie(int32_t chapter, int32_t level) const {
    return FindChildMovie(WString::Format(u"Level_%d_%d", chapter, level));
}

void QuestScreen::SetPause(BoardPauseType mask) {
    PausebleScreen::SetPause(mask);
    const bool enabled = mask == kPauseNone;
    SetMenuButtonsEnabled(enabled);
    for (int32_t chapter = 1; chapter <= kChapters; ++chapter) {
        // Levels are numbered from 1 without gaps, so the first missing movie ends the chapter. A
        // gap in the layout would cut off the levels behind it here and in UpdateLevels.
        for (int32_t level = 1;; ++level) {
            Instance_Movie* movie = LevelMovie(chapter, level);
            if (!movie) break;
            CButtonControl* button = LevelButton(movie);
            // Hidden buttons belong to locked or absent levels. Enabling them on resume would undo
            // what UpdateLevels set, so they are skipped.
            if (button && button->GetVisible()) button->SetEnabled(enabled);
        }
    }
    // Every pause change drops the popup, since a button switched off under the mouse may not
    // report that the mouse has left.
    HideLevelPopup({});
}

void QuestScreen::SubscribePopup(CButtonControl& button) {
    // Clearing first keeps one handler per event when a button is subscribed again: the completed
    // level's button goes through here in UpdateLevels and once more in ShowLevelComplete.
    button.GetEnteredDelegates().Clear();
    button.GetEnteredDelegates().Add(KV::MakeDelegate(this, &QuestScreen::ShowLevelPopup));
    button.GetLeftDelegates().Clear();
    button.GetLeftDelegates().Add(KV::MakeDelegate(this, &QuestScreen::HideLevelPopup));
}

void QuestScreen::UpdateLevels() {
    CGameData* data = QuestGameData();
    if (!data) return;
    const SPlayerProfile& profile = data->GetCurrentProfile();
    // Name of the movie visited just before, carried across chapters, so the first level of a
    // chapter can follow the last of the one before.
    WString previous;
    for (int32_t chapter = 1; chapter <= kChapters; ++chapter) {
        bool finished = false;
        for (int32_t level = 1;; ++level) {
            Instance_Movie* movie = LevelMovie(chapter, level);
            if (!movie) break;
            const WString stage = WString::Format(u"Stage%d_%d", chapter, level);
            const LevelResult* result = FindResult(stage);
            CButtonControl* button = LevelButton(movie);
            // The level just completed has a result but skips this branch: it stays neutral until
            // ShowLevelComplete colours it, and its chapter does not count as finished yet.
            if (result && movie->GetName() != m_completedLevel) {
                movie->SetFrameFromLabel(ColourLabel(*result));
                if (button) {
                    SubscribePopup(*button);
                    if (result->opensCutScene && result->percent == 100) {
                        ShowIdle(*button);
                        finished = true;
                    }
                    ShowBossChapter(*button, GetChapterFromStageName(stage));
                }
            } else if (!result && !FindLevel(stage)) {
                if (button) {
                    button->SetEnabled(false);
                    button->SetVisible(false);
                }
            } else {
                movie->SetFrameFromLabel(u"Neutral");
                // The last condition hides the successor of the level just completed although the
                // profile already allows it. With the profile at chapter 3, level 5 and
                // "Level_3_4" completed, an unplayed 3_5 is hidden by this condition and 3_6 by
                // its number; OpenNextLevel reveals 3_5 later.
                const bool locked = chapter > profile.chapter || (chapter == profile.chapter && level > profile.level) ||
                                    (!m_completedLevel.empty() && m_completedLevel == previous);
                if (button && locked) {
                    button->SetEnabled(false);
                    button->SetVisible(false);
                } else if (button) {
                    SubscribePopup(*button);
                }
                if (button) ShowBossChapter(*button, GetChapterFromStageName(stage));
            }
            previous = movie->GetName();
        }
        // A chapter keeps its marker once a level that opens a cutscene stands at 100 percent. For
        // the level just completed the marker is hidden here and returns in ShowChapterMarker.
        if (finished) continue;
        if (Instance_Base* marker = GetChildByName(WString::Format(u"Stage_%d", chapter)).Get()) {
            marker->SetVisible(false);
        }
    }
}

void QuestScreen::ShowLevelPopup(WeakRef<Instance_Movie> button) {
    // Removing the old popup first leaves at most one on the map, even if an enter event comes
    // before the previous leave event.
    HideLevelPopup({});
    Instance_Movie* owner = button.Get();
    Instance_Movie* level = owner ? owner->GetParent().Get() : nullptr;
    if (!level) return;
    m_levelPopup = CToolTip::Show(WeakRef<Instance_Movie>(this), kPopup, 0.0f, kPopupFadeSeconds);
    CToolTip* popup = m_levelPopup.Get();
    if (!popup) return;
    const float x = level->GetX();
    const float y = level->GetY();
    // Shifts the popup towards the middle of the layout by half its size. A level left of and
    // above the centre with a popup of 200 by 100 gives an offset of +100 and +50; a level exactly
    // on the centre line counts as right or below and gets the negative shift.
    const float dx = x - kLayoutCentreX < 0.0f ? 1.0f : -1.0f;
    const float dy = y - kLayoutCentreY < 0.0f ? 1.0f : -1.0f;
    popup->SetPosition(x + dx * popup->GetWidth(true) * 0.5f, y + dy * popup->GetHeight(true) * 0.5f);

    // "Level_3_4" splits into "Level", "3" and "4". Missing parts become empty strings, so an odd
    // name leads to a failed result lookup instead of an index past the end.
    const std::vector<WString> parts = SplitString(level->GetName(), u'_', -1);
    const WString chapter = parts.size() > 1 ? parts[1] : WString();
    const WString number = parts.size() > 2 ? parts[2] : WString();
    if (Instance_Text* title = popup->FindChildText(u"TextLevel")) {
        // The title's own text serves as the pattern; the chapter's name and the level number fill
        // its two placeholders.
        title->SetText(FormatPlaceholders2(title->GetText(), LookupText(TextGroup(u"Stages"), u"Stage" + chapter), number));
    }
    const LevelResult* result = FindResult(u"Stage" + chapter + u"_" + number);
    // Hides the caption that does not apply: "toplay" for a level with a result, "replay" for one
    // without.
    SetChildVisible(popup, result ? u"toplay" : u"replay", false);
    SetChildText(popup, u"CompleteNumber", WString::Format(u"%d%%", result ? result->percent : 0));
    SetChildText(popup, u"ScoreCount", WString::Format(u"%d", result ? result->score : 0));
    if (chapter != u"1" || number != u"1") SetChildVisible(popup, u"tutorial", false);
}

// The argument is unused; it lets the same method serve as the button's leave handler and as a
// direct call with an empty reference. The reference is reset so that no later call reaches the
// deleted popup.
void QuestScreen::HideLevelPopup(WeakRef<Instance_Movie>) {
    if (CToolTip* popup = m_levelPopup.Get()) popup->Delete();
    m_levelPopup = WeakRef<CToolTip>();
}

// Builds one chain in which each step starts after the one before: wait, flight if a piece is
// present, colouring, piece removal, chapter marker for a boss level, next level, end of the
// pause, blueprint offer. With flight and marker the fixed times add up to 0.5 + 1.0 + 0.2 + 0.2 =
// 1.9 seconds.
void QuestScreen::PlayCompletion() {
    if (!m_completedLevel.StartsWith(u"Level")) return;
    THolder<CActionBase> last = AddAction(MakeWaitAction(kCompletionWait));
    if (!last) return;
    WeakRef<Instance_Base> piece;
    ScreenManager* screens = ScreenManager::GetInstance();
    Instance_Movie* root = screens ? screens->GetRoot().Get() : nullptr;
    if (Instance_Base* left = root ? root->GetChildByName(kPiece).Get() : nullptr) {
        // The piece's position is relative to the root, so the root's own offset is added. It is
        // read before Delete, and the new piece, now a child of this screen, starts from that
        // point.
        const float x = left->GetX() + root->GetX();
        const float y = left->GetY() + root->GetY();
        left->Delete();
        piece = CreateInstance(kPiece, kPiece);
        Instance_Base* flown = piece.Get();
        Instance_Base* goal = GetChildByName(m_completedLevel).Get();
        if (flown && goal) {
            flown->SetPosition(x, y);
            const float width = flown->GetWidth(true);
            const float height = flown->GetHeight(true);
            // Scales the piece to the size of the level movie by the end of the flight: a width of
            // 200 going to 50 ends at 0.25. A piece without width or height keeps scale 1 on that
            // axis, which avoids a division by zero.
            const TPoint<float> endScale(width > 0.0f ? goal->GetWidth(true) / width : 1.0f,
                                         height > 0.0f ? goal->GetHeight(true) / height : 1.0f);
            last = last->AddFollowUp(MakeFlyAction(
                piece, kPieceFlightSeconds, MakeDoLineStrategy(TPoint<float>(x, y), TPoint<float>(goal->GetX(), goal->GetY())),
                MakeDoLineStrategy(TPoint<float>(1.0f, 1.0f), endScale),
                MakeDoLineStrategy(flown->GetRotation(), 2.0f * std::numbers::pi_v<float> * kPieceTurns),
                MakeDoNothingStrategy<float>(), false));
        }
    }
    last = last->AddFollowUp(MakeExecuteAction(KV::MakeDelegate(this, &QuestScreen::ShowLevelComplete)));
    last = last->AddFollowUp(MakeDeleteAnimAction(piece));
    // The dotted path looks inside the level's button; a "boss" child there means the level closes
    // a chapter, so the marker gets a step of its own.
    if (GetChildByName(m_completedLevel + u".Button.boss")) {
        last = last->AddFollowUp(MakeWaitAction(kStepWait));
        last = last->AddFollowUp(MakeExecuteAction(KV::MakeDelegate(this, &QuestScreen::ShowChapterMarker)));
    }
    last = last->AddFollowUp(MakeWaitAction(kStepWait));
    last = last->AddFollowUp(MakeExecuteAction(KV::MakeDelegate(this, &QuestScreen::OpenNextLevel)));
    // The pause must end before the offer is made. OfferBlueprint sets kPauseCovered for its
    // dialog, and with the two steps swapped this one would enable the map underneath it.
    last = last->AddFollowUp(MakeExecuteAction1<BoardPauseType>(
        KV::MakeDelegate(static_cast<PausebleScreen*>(this), &PausebleScreen::SetPause), kPauseNone));
    last->AddFollowUp(MakeExecuteAction(KV::MakeDelegate(this, &QuestScreen::OfferBlueprint)));
}

void QuestScreen::ShowLevelComplete() {
    Instance_Movie* level = FindChildMovie(m_completedLevel);
    const LevelResult* result = FindResult(StageNameOfLevel(m_completedLevel));
    if (!level || !result) return;
    level->SetFrameFromLabel(ColourLabel(*result));
    CButtonControl* button = LevelButton(level);
    if (button) SubscribePopup(*button);
    // A boss level shows its chapter and stands idle instead of getting the particle splash.
    if (button && button->FindChildMovie(u"boss")) {
        ShowBossChapter(*button, GetChapterFromStageName(StageNameOfLevel(m_completedLevel)));
        ShowIdle(*button);
        return;
    }
    level->CreateParticleEffect(result->percent == 100 ? u"splash_green" : u"splash_red", u"LevelCompleteEffect",
                                0.0f, 0.0f);
}

void QuestScreen::ShowChapterMarker() {
    CGameData* data = QuestGameData();
    if (!data) return;
    // Counts on the profile having moved on to the next chapter already: with the profile at
    // chapter 4 the marker shown is "Stage_3".
    const WString marker = WString::Format(u"Stage_%d", data->GetCurrentProfile().chapter - 1);
    if (Instance_Base* movie = GetChildByName(marker).Get()) movie->SetVisible(true);
}

void QuestScreen::OpenNextLevel() {
    CGameData* data = QuestGameData();
    if (!data) return;
    const SPlayerProfile& profile = data->GetCurrentProfile();
    Instance_Movie* level = LevelMovie(profile.chapter, profile.level);
    CButtonControl* button = LevelButton(level);
    // A visible button means the level was open before, as after a replay, and nothing changes. A
    // missing level movie also ends here, because LevelButton returns null for it, so the use of
    // level below is sound.
    if (!button || button->GetVisible()) return;
    level->SetFrameFromLabel(u"Neutral");
    SubscribePopup(*button);
    button->SetVisible(true);
    button->SetEnabled(true);
    ShowBossChapter(*button, profile.chapter);
}

// The level just won rewards an equipment level that it made purchasable:
// the blueprint is offered while the player wants the offers.
void QuestScreen::OfferBlueprint() {
    CGameData* data = QuestGameData();
    const SLevelRecord* level = FindLevel(StageNameOfLevel(m_completedLevel));
    if (!data || !level || !data->GetCurrentProfile().option3) return;
    const int32_t kind = level->stageKind;
    if (kind < kFirstQuestKind || kind > kLastQuestKind) return;
    // The level record's stage index is the upgrade level and its stage kind the equipment id, in
    // the order that BlueprintPrice and the dialog expect.
    const SIntPair offer{level->stageIndex, kind};
    const auto& progress = data->GetCurrentProfile().progress;
    const auto entry = progress.find(offer.second);
    // The entry must exist and the index lie inside its states before the state is read. Any state
    // other than kStageCompletedByScreen, such as the kStageCompleted that a purchase writes,
    // means no offer.
    if (entry == progress.end() || offer.first < 0 ||
        static_cast<size_t>(offer.first) >= entry->second.levelStates.size() ||
        entry->second.levelStates[static_cast<size_t>(offer.first)] != kStageCompletedByScreen) {
        return;
    }
    ScreenManager* screens = ScreenManager::GetInstance();
    if (!screens) return;
    auto* dialog = DynamicCast<NewBlueprintScreen>(
        screens->CreateScreenOfClass(kBlueprintDialog, "NewBlueprintScreen", u"", false, true).Get());
    if (!dialog) {
        WriteLogLine(kLogUi, "map", "no blueprint dialog to offer", kBlueprintDialog);
        return;
    }
    // The offer has to be set before the dialog loads, because its buy button is judged by the
    // offer's price.
    dialog->SetOffer(offer);
    dialog->GetResultDelegates().Add(KV::MakeDelegate(this, &QuestScreen::OnDialogResult));
    SetPause(kPauseCovered);
}

// Exits to other screens go through this one fade; an empty argument passes nothing on to the
// target.
void QuestScreen::LeaveFor(const WString& target, const WString& argument) {
    StartDarkFade(GetName(), target, this, false, argument);
}

void QuestScreen::GoToCamp() {
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->MenuClicked(3);
    LeaveFor(u"CampScreen", WString());
}

void QuestScreen::OnButtonClick(Button* button) {
    if (!button) return;
    UsageEvents* usage = UsageEvents::GetInstance();
    if (button == m_menuButton) {
        if (usage) usage->ModeEnded(EndReason::UserRequest);
        LeaveFor(u"MainMenuScreen", WString());
    } else if (button == m_playQuestButton) {
        StartLevel(WString());
    } else if (button == m_equipmentButton) {
        GoToCamp();
    } else if (button == m_journalButton) {
        if (usage) usage->MenuClicked(2);
        LeaveFor(u"BookScreen", WString());
    } else if (button == m_optionsButton) {
        if (usage) usage->MenuClicked(4);
        OpenDialog(u"OptionsScreen", this, KV::MakeDelegate(this, &QuestScreen::OnDialogResult));
    } else {
        // A level: a won one is replayed by name, any other is the player's next level.
        Instance_Movie* level = button->GetParent().Get();
        const WString stage = level ? StageNameOfLevel(level->GetName()) : WString();
        // A result alone is not enough for a replay: the level must also still have a record,
        // otherwise the click starts the player's next level.
        StartLevel(level && FindLevel(stage) && FindResult(stage) ? stage : WString());
    }
}

void QuestScreen::StartLevel(const WString& stageName) {
    CGameData* data = QuestGameData();
    // The question starts the player's level itself.
    if (data && data->TestFirstTimeList(kFirstTimeScreens, kQuestTimedQuestion, false) &&
        OpenDialog(kQuestTimedQuestion, this, KV::MakeDelegate(this, &QuestScreen::OnDialogResult),
                   kTimedQuestionClass)) {
        return;
    }
    LeaveFor(u"GameScreen", stageName);
}

void QuestScreen::BuyEquipment(int32_t levelIndex, int32_t equipmentId) {
    CGameData* data = QuestGameData();
    const std::optional<float> price = BlueprintPrice({levelIndex, equipmentId});
    if (!data || !price) return;
    SPlayerProfile& profile = data->GetCurrentProfile();
    // The coins are checked against the full price, not the truncated one: 149 coins do not buy at
    // 149.9, while 150 coins do and leave 1. A covered price is no larger than the coin count, so
    // the cast below cannot overflow and the money stays at 0 or above.
    if (!CoinsCover(profile.money, *price)) {
        WriteLogLine(kLogUi, "map", "blueprint not bought: too few coins", IntToString(equipmentId));
        return;
    }
    std::vector<int32_t>& states = profile.progress[equipmentId].levelStates;
    if (static_cast<size_t>(levelIndex) < states.size()) states[static_cast<size_t>(levelIndex)] = kStageCompleted;
    profile.money -= static_cast<int32_t>(std::trunc(*price));
    ShowCoins();
}

void QuestScreen::OnDialogResult(DialogScreen* dialog, QX::DialogResult result) {
    if (!dialog) return;
    const WString& name = dialog->GetName();
    if (name == kBlueprintDialog) {
        const auto* offer = DynamicCast<NewBlueprintScreen>(dialog);
        const SIntPair pair = offer ? offer->GetOffer() : SIntPair{};
        switch (result) {
        case QX::Cancel:
            // Answers that stay on the map lift the pause set by OfferBlueprint. Those that lead
            // to another screen keep it, so the map takes no clicks during the fade.
            SetPause(kPauseNone);
            break;
        case QX::Yes:
            // The argument has the equipment id first, the reverse of the pair: the offer (2, 5)
            // is sent as "5-2".
            LeaveFor(u"FrenzyPuzzleScreen", WString::Format(u"%d-%d", pair.second, pair.first));
            break;
        case QX::Buy:
            BuyEquipment(pair.first, pair.second);
            SetPause(kPauseNone);
            break;
        case QX::Equipment:
            GoToCamp();
            break;
        default:
            break;
        }
    } else if (name == kQuestTimedQuestion) {
        // Any answer but Cancel leads into the level, so the pause is left as it is.
        if (result == QX::Cancel) SetPause(kPauseNone);
    } else {
        SetPause(kPauseNone);
    }
}

void QuestScreen::Close(bool result) {
    // Close is not told where the player is going, so the destination is read from the running
    // fade; without one nothing is reported.
    FadeChanger* fade = GetRunningFadeChanger();
    if (fade && fade->GetTargetName() == u"MainMenuScreen") {
        if (UsageEvents* usage = UsageEvents::GetInstance()) usage->ModeEnded(EndReason::Win);
    }
    PausebleScreen::Close(result);
}

void QuestScreen::OnKeyDown(WeakRef<Instance_Base>, int32_t key) {
    if (!IsCheatMode() || IsPaused()) return;
    if (key == kKeyGrantAllItems) {
        CheatGrantAllItems();
        // Leaving for its own name loads the map again, so that the granted items show.
        LeaveFor(GetName(), WString());
    } else if (key == kKeyGrantRandomItem && !GetRunningFadeChanger() && CheatGrantRandomItem()) {
        SetPause(kCompletionPause);
        // The completed level has to be set before UpdateLevels, which keeps it neutral and hides
        // its successor, so that PlayCompletion has something to reveal.
        if (CGameData* data = QuestGameData()) m_completedLevel = LevelMovieName(data->MakeLevelInfo(0, WString()).stageName);
        UpdateLevels();
        PlayCompletion();
    }
}
