/*
 * Turns game events into calls on the engine's report operations, and sends nothing while there is
 * no engine manager. Numeric kinds become event names through the tables at the top; stages become
 * codes through StagePosition and display names through the text lookup. The mode and stage set by
 * the start methods are shared state: the end methods need and clear them, and the counted reports
 * and some menu clicks read the stage. ModeStarted and LevelStarted therefore have to come before
 * the matching end, which otherwise reports nothing.
 */
#include "game/core/data/UsageEvents.h"

#include <utility>

#include "engine/core/app/EngineManager.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"

using namespace TarnEngine;

namespace {

// The name at the index, or empty for an index outside the list.
template <size_t N>
WString EventName(const char16_t* const (&names)[N], int32_t index) {
    // Index 3 into the three option names gives an empty text; the callers do not stop at that, so
    // the report still goes out with an empty name.
    return index >= 0 && size_t(index) < N ? WString(names[index]) : WString();
}

constexpr const char16_t* kOptionNames[] = {u"fullscreen", u"popuptutorials", u"customcursor"};
constexpr const char16_t* kVolumeNames[] = {u"musicvolume", u"voicevolume", u"effectsvolume"};
constexpr const char16_t* kFrenzyPowerUpNames[] = {u"multiplier", u"extratime", u"extracovered", u"speedbonus",
                                                   u"boardflow",  u"matchall",  u"corner",       u"crossfire"};
constexpr const char16_t* kMenuNames[] = {u"mmhelp",     u"mmoptions", u"mapjournal", u"mapequipment",
                                          u"mapoptions", u"boardmenu", u"ssjournal",  u"ssequipment"};
// Menu clicks from this kind on carry the remembered stage's code.
constexpr int32_t kFirstStageMenu = 6;
constexpr const char16_t* kGameplayNames[] = {u"finditem",         u"lighttorch", u"usespecialsymbol",
                                              u"completecutscene", u"journaluse", u"trophyroomuse"};
constexpr const char16_t* kCutsceneNames[] = {u"skipcutscene", u"equipnotcharged"};
constexpr const char16_t* kResourceNames[] = {u"percentcomplete",     u"coinresourcefound",  u"redresourcefound",
                                              u"greenresourcefound",  u"blueresourcefound",  u"yellowresourcefound",
                                              u"brownresourcefound"};

EngineManager* Engine() { return EngineManager::GetInstance(); }

WString EquipmentName(int32_t id) {
    const NamesById& names = GetGameData().names.powerUpNames;
    auto found = names.find(id);
    // The id leads to a name, and the name is the identifier in the text table. An id without a
    // name is looked up with an empty identifier.
    return LookupText(TextGroup(u"Equipments"), found == names.end() ? WString() : found->second.name);
}

// Chapter and level of a stage code: the named stage, or the one before the player's position.
void StagePosition(const WString& stageName, int32_t& chapter, int32_t& level) {
    if (!stageName.empty()) {
        chapter = GetChapterFromStageName(stageName);
        const std::vector<WString> pieces = SplitString(stageName, u'_', 1);
        // The split stops after the first "_", so "Stage1_3" gives chapter 1 and level 3. "Stage4"
        // has no second piece and gets level 0, which makes its code "0400".
        level = pieces.size() == 2 ? WStringToInt(pieces[1]) : 0;
        return;
    }
    CGameData* game = CGameData::GetInstance();
    const SPlayerProfile profile = game ? game->GetCurrentProfile() : SPlayerProfile{};
    chapter = profile.chapter;
    level = profile.level - 1;
    // Level 5 of chapter 3 has already become level 4 of the same chapter. Level 1 has no level
    // before it there, so chapter 3 goes back to the last level of chapter 2, asked for with index
    // 1 and raised by one to count from 1. In chapter 1 there is nothing earlier, and level 1
    // itself is given.
    if (profile.level != 1) return;
    if (profile.chapter >= 2) {
        chapter = profile.chapter - 1;
        level = game->GetLastLevelIndex(profile.chapter - 2) + 1;
    } else {
        chapter = 1;
        level = 1;
    }
}

}  // namespace

WString UsageEvents::StageCode(const WString& stageName) const {
    // An empty name has to get past this test, because StagePosition then works from the player's
    // profile.
    if (!stageName.empty() && !stageName.StartsWith(u"Stage")) return u"1";
    int32_t chapter = 0, level = 0;
    StagePosition(stageName, chapter, level);
    return WString::Format(u"%02d%02d", chapter, level);
}

WString UsageEvents::StageName(const WString& stageName) const {
    if (stageName.empty()) return {};
    if (!stageName.StartsWith(u"Stage")) return u"Frenzy1";
    const std::vector<WString> pieces = SplitString(stageName, u'_', 1);
    // "Stage1_3" looks up "Stage1" in the group "Stages" and appends "3" to the text found.
    return LookupText(TextGroup(u"Stages"), pieces[0]) + (pieces.size() == 2 ? pieces[1] : WString());
}

// Counted reports carry the code as a decimal number: "0103" is 103 (a
// leading zero does not make it octal).
int32_t UsageEvents::StageNumber() const {
    int32_t number = 0;
    for (char16_t digit : StageCode(currentStage)) {
        // The bound keeps the sum within 32 bits: the largest number that still takes a digit is
        // 99999999, which becomes 999999999 at most. Further digits are dropped, as are characters
        // that are not digits.
        if (digit >= u'0' && digit <= u'9' && number < 100000000) number = number * 10 + (digit - u'0');
    }
    return number;
}

// Any mode other than kFrenzyMode is reported as a quest. A start while another mode is remembered
// replaces it without reporting an end.
void UsageEvents::ModeStarted(int32_t mode) {
    currentMode = mode;
    if (EngineManager* engine = Engine()) engine->ReportModeStart(mode == kFrenzyMode ? u"frenzy" : u"quest");
}

void UsageEvents::ModeEnded(EndReason reason) {
    if (currentMode == kNoMode) return;
    const WString mode = currentMode == kFrenzyMode ? u"frenzy" : u"quest";
    // Cleared after the name is chosen and whether or not an engine exists, so a second call
    // reports nothing.
    currentMode = kNoMode;
    if (EngineManager* engine = Engine()) {
        engine->ReportModeEnd(mode, 0, reason == EndReason::UserRequest ? u"user_request" : u"completed");
    }
}

void UsageEvents::LevelStarted(const WString& stageName) {
    currentStage = stageName;
    if (EngineManager* engine = Engine()) engine->ReportStageStart(StageCode(stageName), StageName(stageName));
}

void UsageEvents::LevelEnded(EndReason reason) {
    if (currentStage.empty()) return;
    // Emptying the remembered stage here makes a repeated end return early. The report below must
    // use the local copy, since an empty name would give the code of the stage before the player's
    // position.
    const WString stage = std::exchange(currentStage, WString());
    const WString result = reason == EndReason::Win           ? u"win"
                           : reason == EndReason::TimeExpired ? u"time expired"
                                                              : u"user_request";
    if (EngineManager* engine = Engine()) engine->ReportStageEnd(StageCode(stage), StageName(stage), 0, result);
}

void UsageEvents::OptionChanged(int32_t option, bool on) {
    if (EngineManager* engine = Engine()) engine->ReportValue(EventName(kOptionNames, option), on ? u"on" : u"off");
}

void UsageEvents::VolumeChanged(int32_t kind, int32_t value) {
    if (EngineManager* engine = Engine()) engine->ReportValue(EventName(kVolumeNames, kind), IntToString(value));
}

void UsageEvents::ShopEvent(int32_t indexOrId, int32_t kind) {
    EngineManager* engine = Engine();
    if (!engine) return;
    if (kind == 2) engine->ReportValue(u"frenzypoweruppurchase", EventName(kFrenzyPowerUpNames, indexOrId));
    else engine->ReportValue(kind == 0 ? u"equipbutton" : u"unequipbutton", EquipmentName(indexOrId));
}

void UsageEvents::TrophyRoomVisited(bool withTrophies) {
    if (EngineManager* engine = Engine()) engine->ReportItem(withTrophies ? u"withtrophy" : u"emptytrophy");
}

void UsageEvents::MenuClicked(int32_t kind) {
    EngineManager* engine = Engine();
    if (!engine) return;
    const WString name = EventName(kMenuNames, kind);
    // Kinds 6 and 7 carry a stage code and 0 to 5 an empty value; a kind outside the table has no
    // name and gets no code either.
    engine->ReportValue(name, kind >= kFirstStageMenu && !name.empty() ? StageCode(currentStage) : WString());
}

void UsageEvents::GameplayEvent(int32_t kind, const WString& detail) {
    if (EngineManager* engine = Engine()) engine->ReportCountedAction(EventName(kGameplayNames, kind), detail, StageNumber());
}

void UsageEvents::CutsceneEvent(int32_t kind, const WString& detail) {
    if (EngineManager* engine = Engine()) engine->ReportCountedSkip(EventName(kCutsceneNames, kind), detail, StageNumber());
}

void UsageEvents::EquipmentTip(int32_t equipmentId) {
    if (EngineManager* engine = Engine()) {
        engine->ReportCountedTip(EquipmentName(equipmentId), u"Equipment selected is activated on playing field.",
                                 StageNumber());
    }
}

void UsageEvents::ResourceFound(int32_t kind, int32_t count) {
    if (EngineManager* engine = Engine()) {
        // The stage number depends on the remembered stage. Once LevelEnded has cleared it, a
        // player at chapter 3, level 5 gets code "0304", sent as 304.
        engine->ReportCountedResource(EventName(kResourceNames, kind), double(count), StageNumber());
    }
}
