/*
 * Runs the trophy room: the trophies won, a pop-up for the one under the mouse, and the two
 * records tables. OnLoad finds the buttons, ranks both tables and fills the holder movies, making
 * this screen their event handler so that their mouse events arrive here. A holder's name links
 * the parts: it is the achievement's name, the trophy's definition and the start of the pop-up's
 * definition. Records and pop-up exclude each other: showing the records closes the pop-up, and
 * none opens while they are shown.
 */
#include "game/screens/players/TrophyRoomScreen.h"

#include <algorithm>
#include <optional>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/core/lua/LuaObject.h"
#include "engine/core/time/TimeManager.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/ui/UserInterface.h"
#include "game/core/data/Achievements.h"
#include "game/core/data/CheatMode.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"
#include "game/core/data/UsageEvents.h"
#include "game/screens/base/FadeChanger.h"
#include "game/screens/base/ScreenChildren.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(TrophyRoomScreen, PausebleScreen, u"TrophyRoomScreen", &TrophyRoomScreen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(TrophyRoomScreen)

namespace {

constexpr char16_t kRecords[] = u"records";
// The instance name each trophy movie gets inside its holder.
constexpr char16_t kTrophy[] = u"O_O";
constexpr char16_t kPopupSuffix[] = u"_popup";
constexpr int32_t kKeyRaiseAchievements = 85;  // 'U'
constexpr int32_t kTrophyRoomUse = 5;
constexpr float kTrophyMusicFadeSeconds = 1.0f;
// Ids below this one have no trophy.
constexpr int32_t kFirstTrophyAchievement = 3;
// The player's row, opaque green.
constexpr uint32_t kPlayerRowColour = 0xFF00FF00;

WString TrophyAchievementName(int32_t id) {
    const auto& names = GetGameData().names.achievementNames;
    const auto found = names.find(id);
    return found == names.end() ? WString() : found->second.name;
}

// The way back from a holder's name to its id. An unknown name gives no value, which
// PlayerAchievement and Threshold both accept.
std::optional<int32_t> AchievementId(const WString& name) {
    const auto& ids = GetGameData().names.achievementIds;
    const auto found = ids.find(name);
    if (found == ids.end()) return std::nullopt;
    return found->second.id;
}

// The level a profile gives: the file comes from outside, so anything
// beyond the three grades is taken as the nearest one.
int32_t ClampedLevel(int32_t id, int32_t level) {
    // A stored -1 becomes 0, which means no trophy, and anything above kAchievementLevels becomes
    // that level. The trophy's frame and the threshold's index are derived from the result.
    const int32_t clamped = std::clamp(level, 0, kAchievementLevels);
    if (clamped != level) {
        WriteLogLine(kLogUi, "trophy room", "achievement level out of range, clamped, of",
                     WString::Format(u"%d: %d", id, level));
    }
    return clamped;
}

// The player's (level, counter) of the achievement; level 0 for one the data or the profile lacks.
SAchievementState PlayerAchievement(std::optional<int32_t> id) {
    CGameData* data = CGameData::GetInstance();
    if (!id || !data) return {};
    const auto& achievements = data->GetCurrentProfile().achievements;
    const auto found = achievements.find(*id);
    if (found == achievements.end()) return {};
    return {ClampedLevel(*id, found->second.level), found->second.counter};
}

// The counter goal of a grade (1 to 3); 0 when the data has none.
float Threshold(std::optional<int32_t> id, int32_t grade) {
    const auto& definitions = GetGameData().achievements;
    // A missing id is turned into the end iterator, so the one test below covers both an unknown
    // name and an id without a definition.
    const auto found = id ? definitions.find(*id) : definitions.end();
    // The end test must come first, as the size test reads the entry. Grades count from 1 and the
    // list from 0: with three thresholds grade 3 reads index 2, while grades 0 and 4 are logged
    // and give 0.
    if (found == definitions.end() || grade < 1 || size_t(grade) > found->second.thresholds.size()) {
        WriteLogLine(kLogUi, "trophy room", "no threshold for the grade of", IntToString(id.value_or(-1)));
        return 0.0f;
    }
    return found->second.thresholds[size_t(grade - 1)];
}

// Only the first occurrence changes, and a text without the pattern stays as it is, so a caption
// need not hold every placeholder.
void ReplaceFirst(WString& text, const char16_t* pattern, const WString& value) {
    const size_t at = text.find(pattern);
    if (at != WString::npos) text.replace(at, std::char_traits<char16_t>::length(pattern), value);
}

// The text's own words with the grade's name, the threshold and, for the
// progress text, the counter against the threshold.
void FillTrophyText(Instance_Movie& popup, const char16_t* child, int32_t grade, float threshold,
                    std::optional<int32_t> counter) {
    auto* text = DynamicCast<Instance_Text>(popup.GetChildByName(child).Get());
    if (!text) return;
    // The placeholders come from the movie's own text and are used up by the filling, so this
    // works once for each pop-up made.
    WString words = text->GetText();
    // "[Bronze]" stands for whichever grade is passed: grade 2 looks up the entry "2" of the
    // group.
    ReplaceFirst(words, u"[Bronze]", LookupText(TextGroup(u"Trophy"), IntToString(grade)));
    ReplaceFirst(words, u"[achievement]", WString::Format(u"%.f", threshold));
    // The format prints no decimals: a counter of 7 against a threshold of 50 reads "7/50".
    if (counter) ReplaceFirst(words, u"X/Y", WString::Format(u"%.f/%.f", double(*counter), threshold));
    text->SetText(words);
}

}  // namespace

void TrophyRoomScreen::RegisterLua() {
    RegisterPlainLuaClass<TrophyRoomScreen>("TrophyRoomScreen", PausebleScreen::LuaClassName());
}

TrophyRoomScreen::TrophyRoomScreen() { SetTimeChannel(GAME_TIME); }

void TrophyRoomScreen::OnLoad(WeakRef<Instance_Base> sender) {
    // Senders are told apart by name; one with another name sets nothing up.
    if (!sender || sender->GetName() != GetName()) return;
    Show(false);
    MoveTo(kLayoutCentreX, kLayoutCentreY);
    if (UserInterface* ui = UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(WeakRef<Instance_Base>(this));
    m_menuButton = WeakRef<CButtonControl>(FindChildButton(*this, u"MenuButton"));
    m_recordsButton = WeakRef<CButtonControl>(FindChildButton(*this, u"RecordsButton"));
    m_trophyButton = WeakRef<CButtonControl>(FindChildButton(*this, u"TrophyButton"));
    // Applies the present mask again, because a SetPause before this point found no buttons to
    // switch.
    SetPause(GetPause());
    SetRecordsVisible(false);
    BuildRecords(RecordTable::Quest);
    BuildRecords(RecordTable::Frenzy);
    BuildTrophies();
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->GameplayEvent(kTrophyRoomUse, u"Trophy Room");
    if (CGameData* data = CGameData::GetInstance()) data->PlaySoundWithVolume(u"Background5", true, true, kTrophyMusicFadeSeconds);
}

void TrophyRoomScreen::SetPause(BoardPauseType mask) {
    PausebleScreen::SetPause(mask);
    for (CButtonControl* button : {m_menuButton.Get(), m_recordsButton.Get(), m_trophyButton.Get()}) {
        if (button) button->SetEnabled(mask == kPauseNone);
    }
}

void TrophyRoomScreen::OnButtonClick(Button* button) {
    if (!button) return;
    if (button == m_menuButton.Get()) {
        ClosePopup();
        // The handler is detached only once the fade has started, so a click that starts none
        // leaves the screen responding.
        if (StartDarkFade(GetName(), u"MainMenuScreen", this, false, WString())) SetEventHandler(nullptr);
    } else if (button == m_recordsButton.Get()) {
        SetRecordsVisible(true);
    } else if (button == m_trophyButton.Get()) {
        SetRecordsVisible(false);
    }
}

void TrophyRoomScreen::OnKeyDown(WeakRef<Instance_Base>, int32_t key) {
    if (!IsCheatMode() || IsPaused() || key != kKeyRaiseAchievements) return;
    CheatRaiseAchievements();
    // The fade leads back to this same screen: trophies are put up only in OnLoad, so the raised
    // levels show after it loads again.
    StartDarkFade(GetName(), GetName(), this, false, WString());
}

void TrophyRoomScreen::OnMouseEnter(WeakRef<Instance_Base> sender) {
    auto* holder = DynamicCast<Instance_Movie>(sender.Get());
    // Nothing opens for the screen itself, while another pop-up is held, or while the records are
    // shown.
    if (!holder || holder == this || m_popup || RecordsShown()) return;
    ShowTrophyPopup(*holder);
}

void TrophyRoomScreen::OnMouseLeave(WeakRef<Instance_Base> sender) {
    // Leaving the screen movie itself does not count; leaving a holder closes the pop-up.
    if (!sender || sender.Get() == this) return;
    ClosePopup();
}

void TrophyRoomScreen::ClosePopup() {
    if (CToolTip* popup = m_popup.Get()) popup->Delete();
    // Cleared even if the movie had already gone, so that the next OnMouseEnter can open a new
    // one.
    m_popup = WeakRef<CToolTip>();
}

void TrophyRoomScreen::SetRecordsVisible(bool visible) {
    if (visible) ClosePopup();
    SetChildVisible(this, kRecords, visible);
}

bool TrophyRoomScreen::RecordsShown() const {
    const Instance_Base* records = GetChildByName(kRecords).Get();
    // A layout without "records" counts as not showing them.
    return records && records->GetVisible();
}

void TrophyRoomScreen::BuildTrophies() {
    CGameData* data = CGameData::GetInstance();
    if (!data) return;
    bool anyTrophy = false;
    for (const auto& [id, state] : data->GetCurrentProfile().achievements) {
        if (id < kFirstTrophyAchievement) continue;
        const WString name = TrophyAchievementName(id);
        auto* holder = name.empty() ? nullptr : DynamicCast<Instance_Movie>(GetChildByName(name).Get());
        if (!holder) continue;
        // Set before the level is tested, so a holder whose trophy is not won yet still opens its
        // pop-up and tells what is needed.
        holder->SetEventHandler(this);
        const int32_t level = ClampedLevel(id, state.level);
        if (level == 0) continue;
        auto* trophy = DynamicCast<Instance_Movie>(holder->CreateInstance(name, kTrophy).Get());
        if (!trophy) {
            WriteLogLine(kLogUi, "trophy room", "no trophy movie for", name);
            continue;
        }
        // Level 1 shows frame 0 and level 3 frame 2; level 0 was passed over above, so the frame
        // is not negative.
        trophy->SetFrame(level - 1);
        anyTrophy = true;
    }
    // Reported after the loop, and also with false when no trophy could be put up.
    if (UsageEvents* usage = UsageEvents::GetInstance()) usage->TrophyRoomVisited(anyTrophy);
}

void TrophyRoomScreen::ShowTrophyPopup(Instance_Movie& holder) {
    const WString definition = holder.GetName() + kPopupSuffix;
    // Kept in m_popup at once, as OnMouseEnter and ClosePopup go by it.
    m_popup = CToolTip::Show(WeakRef<Instance_Movie>(this), definition, kPopupDelaySeconds, kPopupFadeSeconds);
    CToolTip* popup = m_popup.Get();
    if (!popup) {
        WriteLogLine(kLogUi, "trophy room", "no pop-up movie", definition);
        return;
    }
    const std::optional<int32_t> id = AchievementId(holder.GetName());
    const SAchievementState player = PlayerAchievement(id);
    const int32_t level = player.level;
    // Each case only hides texts and fills others; a text it does not mention stays as the movie
    // has it. At level 0 that is "TrophyPlay", while "TrophyGet" gives the goal of grade 1.
    if (level == 0) {
        SetChildVisible(popup, u"TrophyRevard", false);
        SetChildVisible(popup, u"TrophyAvailable", false);
        FillTrophyText(*popup, u"TrophyGet", 1, Threshold(id, 1), player.counter);
    } else if (level < kAchievementLevels) {
        SetChildVisible(popup, u"TrophyPlay", false);
        FillTrophyText(*popup, u"TrophyRevard", level, Threshold(id, level), std::nullopt);
        SetChildVisible(popup, u"TrophyAvailable", false);
        FillTrophyText(*popup, u"TrophyGet", level + 1, Threshold(id, level + 1), player.counter);
    } else {
        // At the highest level there is no next grade to ask a threshold for, so the goal text is
        // hidden.
        SetChildVisible(popup, u"TrophyPlay", false);
        FillTrophyText(*popup, u"TrophyRevard", level, Threshold(id, level), std::nullopt);
        SetChildVisible(popup, u"TrophyGet", false);
    }
}

// Reads the movie's rows as the built-in table and then writes the ranking over them, so it may
// run only once per table and load. A second run would take players already written there for
// built-in entries and list them twice.
void TrophyRoomScreen::BuildRecords(RecordTable table) {
    CGameData* data = CGameData::GetInstance();
    if (!data) return;
    auto textAt = [&](const char16_t* column, int32_t row) { return FindChildText(RecordTextName(table, column, row)); };
    std::vector<RecordEntry> builtIn;
    for (int32_t row = 1; row <= kRecordRows; ++row) {
        Instance_Text* player = textAt(u"player", row);
        Instance_Text* score = textAt(u"score", row);
        const int32_t value = score ? WStringToInt(score->GetText()) : 0;
        // Rows without a player text or with a score of 0 or less do not enter the ranking.
        if (player && value > 0) builtIn.push_back({player->GetText(), value});
    }
    // Built-in scores of 500 and 300 with a player's 400 give 500, 400, 300: the player takes row
    // 2 and the old second row moves to row 3.
    const std::vector<RecordEntry> ranked = RankRecords(std::move(builtIn), data->GetProfilesMap(), table);
    // With fewer than ten entries the rows beyond them keep the movie's own text.
    const size_t shown = std::min(ranked.size(), size_t(kRecordRows));
    for (size_t k = 0; k < shown; ++k) {
        const int32_t row = int32_t(k) + 1;
        SetChildText(this, RecordTextName(table, u"player", row), ranked[k].name);
        SetChildText(this, RecordTextName(table, u"score", row), IntToString(ranked[k].score));
    }
    const WString& name = data->GetCurrentPlayerName();
    // Without a current player no row is anyone's.
    if (name.empty()) return;
    const int32_t best = BestScore(data->GetCurrentProfile(), table);
    int32_t row = FindPlayerRow(ranked, name, best);
    // A player ranked below the shown rows takes over the last one: someone in eleventh place
    // replaces the tenth entry on screen, so the current player's score can be seen in any case.
    if (row == 0) {
        row = kRecordRows;
        SetChildText(this, RecordTextName(table, u"player", row), name);
        SetChildText(this, RecordTextName(table, u"score", row), IntToString(best));
    }
    // The enum's values 0 and 1 serve as the index, so each table keeps its own row.
    m_playerRows[size_t(table)] = row;
    for (const char16_t* column : {u"number", u"player", u"score"}) {
        // Texts are looked up again by name, and a column the layout lacks is passed over.
        if (Instance_Text* text = textAt(column, row)) text->SetColor(kPlayerRowColour);
    }
}
