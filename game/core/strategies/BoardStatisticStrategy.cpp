/*
 * Keeps a level's running totals and mirrors them on the left panel. Init looks up the panel's
 * nodes, zeroes the totals and counts the goal pieces, so it has to run once the board is filled
 * and before the other entry points. From then on events drive the work: a match is turned into
 * resources, money or score, and Update advances the clock and posts it as a board property.
 * OnPropertyChanged is the hub that routes posted properties to the clock, resource, progress and
 * achievement code. Those handlers share the member totals, and OnStable copies them into the
 * level result.
 */
#include "game/core/strategies/BoardStatisticStrategy.h"

#include <algorithm>
#include <climits>
#include <new>

#include "engine/core/base/Numeric.h"
#include "engine/platform/CRandom.h"
#include "engine/scene/text/Instance_Text.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/Achievements.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/powerups/PowerUps.h"
#include "game/core/strategies/BoardBackStrategy.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Movie;
using TarnEngine::Instance_Text;
using TarnEngine::TruncateClamped;
using TarnEngine::WeakRef;
using TarnEngine::WString;

namespace {

constexpr int32_t kCoinResource = 6;
constexpr int32_t kHourglassId = 10;
constexpr float kLowTimeSeconds = 30.0f;
constexpr float kTimeToSpareSeconds = 180.0f;
// Applied by OnResourceCollected to kinds below 5; the slots from 5 up grow without this cap.
constexpr int32_t kResourceCap = 999;
constexpr int32_t kStoryKind = 12;
constexpr float kPopupRise = 100.0f;

// Achievement counters this strategy raises.
enum : int32_t {
    kAchievementTimeToSpare = 5,
    kAchievementPowerUps = 7,
    kAchievementResources = 10,
    kAchievementTileTypes = 12,
    kAchievementChips = 14,
};

// Score of a match by its size, money by its coins: 3, 4, 5, 6, then 7 to 13.
constexpr float kMatchPoints[] = {250, 500, 1000, 2500, 5000};
constexpr float kCoinPoints[] = {1000, 2000, 5000, 10000, 50000};
// Counts outside 3 to 13 earn neither score nor money, see InTable.
constexpr int32_t kSmallestMatch = 3;
constexpr int32_t kLargestMatch = 13;

// Sizes 3 to 6 take entries 0 to 3, and 7 or more share entry 4: a count of 9 gives min(6, 4) = 4.
// A count below 3 would index before the table, so callers ask InTable first.
float TableValue(const float (&table)[5], int32_t count) {
    return table[std::min(count - kSmallestMatch, 4)];
}

bool InTable(int32_t count) { return count >= kSmallestMatch && count <= kLargestMatch; }

// Usage-event codes of resource kinds 1 to 5.
constexpr int32_t kResourceEventCodes[] = {0, 2, 3, 5, 4, 6};
// Code 0 does not clash with the table's entry 0, because CountMatch reports kinds from 1 up.
constexpr int32_t kProgressEventCode = 0;
constexpr int32_t kMoneyEventCode = 1;

// Drops the fraction, so 12.9 shows as "12".
WString Decimal(float value) { return IntToString(TruncateClamped<int32_t>(value)); }

// A node that is missing or already destroyed is skipped, so callers need not check their
// references first.
void SetText(const WeakRef<Instance_Text>& text, const WString& value) {
    if (Instance_Text* node = text.Get()) node->SetText(value);
}

void SetVisible(TarnEngine::Instance_Base* node, bool visible) {
    if (node) node->SetVisible(visible);
}

void ReportResource(int32_t code, int32_t count) {
    if (UsageEvents* events = UsageEvents::GetInstance()) events->ResourceFound(code, count);
}

}  // namespace

// A failed allocation gives a holder of null instead of an exception.
THolder<IBoardStrategy> CBoardStatisticStrategy::Create(const WeakRef<Instance_Movie>& screen) {
    return THolder<IBoardStrategy>(new (std::nothrow) CBoardStatisticStrategy(screen));
}

// The left panel is looked up here once; with no screen, or no such child, the reference stays
// empty and the panel code skips its work.
CBoardStatisticStrategy::CBoardStatisticStrategy(const WeakRef<Instance_Movie>& screen) : m_screen(screen) {
    if (Instance_Movie* movie = screen.Get()) {
        m_leftPanel = WeakRef<Instance_Movie>(movie->FindChildMovie(u"LeftPanel"));
    }
}

// A missing panel, or a child that is not a text, gives an empty reference, which SetText then
// ignores.
WeakRef<Instance_Text> CBoardStatisticStrategy::FindText(const WString& name) const {
    Instance_Movie* panel = m_leftPanel.Get();
    return WeakRef<Instance_Text>(panel ? DynamicCast<Instance_Text>(panel->GetChildByName(name).Get()) : nullptr);
}

float CBoardStatisticStrategy::GetResource(int32_t kind) const {
    return kind >= 0 && kind < kResourceSlots ? m_resources[static_cast<size_t>(kind)] : 0.0f;
}

// Resolves the nodes the other methods write to. The lists are emptied first, so a second Init
// does not append to the old entries.
void CBoardStatisticStrategy::FindPanel() {
    Instance_Movie* panel = m_leftPanel.Get();
    m_timeText = FindText(u"time_left");
    m_resourceTexts.clear();
    m_resourceTexts2.clear();
    m_resourceBars.clear();
    // Entry n - 1 belongs to resource kind n. The text lists get their four entries even without a
    // panel; the bar list is filled only with one, which is why UpdateResourceTexts checks the
    // sizes.
    for (int32_t n = 1; n <= kResourceKinds; ++n) {
        m_resourceTexts.push_back(FindText(WString::Format(u"res_%d", n)));
        m_resourceTexts2.push_back(FindText(WString::Format(u"res_%d_", n)));
    }
    m_moneyText = FindText(u"money_count");
    m_percentText = FindText(u"level_percentage");
    m_scoreText = FindText(u"score_metter");
    m_levelText = FindText(u"level_count");
    m_stageText = FindText(u"maptext");
    if (panel) {
        m_levelBar = WeakRef<Instance_Movie>(panel->FindChildMovie(u"progres_level"));
        m_placeholder = WeakRef<Instance_Movie>(panel->FindChildMovie(u"zaglushka"));
        for (int32_t n = 1; n <= kResourceKinds; ++n) {
            Instance_Movie* bar = panel->FindChildMovie(WString::Format(u"progress_res_%d", n));
            m_resourceBars.push_back(WeakRef<Instance_Movie>(bar));
        }
    }
    SetVisible(m_placeholder.Get(), false);
    if (Instance_Movie* screen = m_screen.Get()) {
        // The key count is a child of the screen, not of the left panel, so FindText cannot be
        // used.
        m_keysText = WeakRef<Instance_Text>(DynamicCast<Instance_Text>(screen->GetChildByName(u"keys_count").Get()));
        if (Instance_Text* keys = m_keysText.Get()) keys->MoveToFront();
    }
}

// FindPanel has to come first, since the texts set below go through the references it fills.
void CBoardStatisticStrategy::Init(CMatchBoard& board) {
    FindPanel();
    const SLevelRecord* level = board.GetLevelRecord();
    const WString prefix = level ? StagePrefix(level->name) : WString();
    SetText(m_stageText, LookupText(TextGroup(u"Stages"), prefix));
    if (prefix == u"Stage1") {
        // With this flag set, OnResourceCollected ignores what is collected and ShowCollectTrail
        // draws no trail for kinds 1 to 4.
        m_noResources = true;
        for (const auto* texts : {&m_resourceTexts, &m_resourceTexts2}) {
            for (const WeakRef<Instance_Text>& text : *texts) SetVisible(text.Get(), false);
        }
        if (Instance_Movie* panel = m_leftPanel.Get()) {
            if (Instance_Movie* bottles = panel->FindChildMovie(u"bottles")) bottles->SetColor(0xff333333);
        }
    }
    SetText(m_levelText, Decimal(level ? static_cast<float>(level->value4) : 0.0f));
    m_score = 0.0f;
    m_money = 0.0f;
    SetText(m_scoreText, u"0");
    SetText(m_moneyText, u"0");
    // Slots are indexed by the kind itself, so slot 0 lies below the first kind shown on the
    // panel.
    m_resources.assign(kResourceSlots, 0.0f);
    // Without a level record the limit is 0, which IsTimed treats as no clock at all.
    m_timeLimit = level ? level->floatValue2 : 0.0f;
    m_counterNames.assign(kResourceSlots, WString());
    for (int32_t n = 1; n <= kResourceKinds; ++n) {
        // These are the names of the panel's counter texts; ShowCollectTrail looks a counter up by
        // them to find where a trail ends.
        m_counterNames[static_cast<size_t>(n)] = WString::Format(u"res_%d", n);
    }
    CGameData* game = CGameData::GetInstance();
    if (game) game->StopSoundWithFade(u"Background5", true, 1.0f);
    // The baseline for progress: UpdateLevelProgress later subtracts the pieces still on the board
    // from this number.
    m_totalGoals = CountGoalPieces(board);
    // Must be set, like the time limit, before ShowClock, because IsTimed reads both.
    m_untimed = game && game->GetCurrentProfile().untimed;
    ShowClock();
}

// Has to be called again after a change to the time limit, since that can turn an unclocked level
// into a timed one.
void CBoardStatisticStrategy::ShowClock() {
    const bool timed = IsTimed();
    SetVisible(m_timeText.Get(), timed);
    if (Instance_Movie* panel = m_leftPanel.Get()) {
        SetVisible(panel->FindChildMovie(u"clock"), timed);
        SetVisible(panel->FindChildMovie(u"clock_zaglushka"), !timed);
    }
}

// An object with two of these attributes adds 2. The total taken in Init and the later recounts
// use the same rule, so their difference is what has left the board.
int32_t CBoardStatisticStrategy::CountGoalPieces(CMatchBoard& board) {
    constexpr ChipAttribute kGoalAttributes[] = {kAttrMapPiece, kAttrPanelSlotItem, kAttrInEffectLayer,
                                                 kAttrCollectableItem, kAttrCollectable};
    int32_t count = 0;
    for (const THolder<CGameObjectBase>& object : board.gameObjects) {
        if (!object) continue;
        for (ChipAttribute attribute : kGoalAttributes) count += object->HasAttribute(attribute) ? 1 : 0;
    }
    for (const THolder<CCellBase>& cell : board.GetCells()) {
        if (!cell) continue;
        for (const THolder<CTileBase>& tile : cell->tiles) count += tile->HasAttribute(kAttrHoldsBoss) ? 1 : 0;
    }
    return count;
}

void CBoardStatisticStrategy::Update(CMatchBoard& board, float dt) {
    // The clock stands still in states other than playing.
    if (board.GetState() != kBoardPlaying) return;
    // The speed factor scales the step: at 0.5 a frame of 0.02 s adds 0.01 s.
    m_elapsed += dt * m_timeSpeed;
    board.SetProperty(BoardProperty::TimeElapsed, 0, m_elapsed);
}

void CBoardStatisticStrategy::OnMatch(CMatchBoard& board, int32_t, int32_t, int32_t, const CellList& matches) {
    CountMatch(board, matches);
}

// Counts the chips by kind, then gathers coins, multipliers and the match's extent. Resources are
// posted only after that second pass, because they need the finished multiplier.
void CBoardStatisticStrategy::CountMatch(CMatchBoard& board, const CellList& matches) {
    // Indexed by kind, 1 to 5; entry 0 stays unused.
    int32_t counts[6] = {};
    for (const THolder<CCellBase>& cell : matches) {
        if (!cell || !cell->object || !cell->object->typeRecord) continue;
        const int32_t kind = cell->object->typeRecord->value5;
        if (kind >= 1 && kind <= 5) ++counts[kind];
    }
    for (int32_t kind = 1; kind <= 5; ++kind) {
        if (counts[kind] > 0) ReportResource(kResourceEventCodes[kind], counts[kind]);
    }
    float mult = 1.0f;
    int32_t multiplierChips = 0;
    int32_t coins = 0;
    // Starting inverted lets the first chip with a movie replace both corners. If no chip has one,
    // low stays above high and the centre is left at 0, 0.
    TPoint<int32_t> low{INT32_MAX, INT32_MAX};
    TPoint<int32_t> high{INT32_MIN, INT32_MIN};
    for (const THolder<CCellBase>& cell : matches) {
        if (!cell || !cell->object) continue;
        const CChipBase& chip = *cell->object;
        if (chip.typeRecord && chip.typeRecord->value5 == kCoinResource) ++coins;
        Instance_Movie* movie = chip.movie.Get();
        if (!movie) continue;
        const TPoint<int32_t> at{TruncateClamped<int32_t>(movie->GetX()), TruncateClamped<int32_t>(movie->GetY())};
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x), std::max(high.y, at.y)};
        Instance_Movie* overlay = movie->FindChildMovie(u"multiplayer_wild");
        if (!overlay) continue;
        ++multiplierChips;
        if (Instance_Text* text = DynamicCast<Instance_Text>(overlay->GetChildByName(u"text").Get())) {
            const WString& label = text->GetText();
            // The label's first character is skipped, so "x3" multiplies by 3. Several such chips
            // multiply together: "x2" and "x3" give 6.
            mult *= static_cast<float>(label.empty() ? 0 : WStringToInt(label.Mid(1, label.size())));
        }
    }
    for (int32_t kind = 1; kind <= 5; ++kind) {
        if (counts[kind] == 0) continue;
        // Chips with the overlay add to the count of each kind in the match. Three chips of kind 2
        // and one "x3" chip without a kind from 1 to 5 give (3 + 1) * 3 = 12.
        const float amount = static_cast<float>(counts[kind] + multiplierChips) * mult;
        board.SetProperty(BoardProperty::ResourceCollected, kind, amount);
    }
    TPoint<int32_t> centre{0, 0};
    // The middle of the extent, not the average of the chips: x from 100 to 301 gives 201 / 2 +
    // 100 = 200.
    if (low.x <= high.x) centre = {(high.x - low.x) / 2 + low.x, (high.y - low.y) / 2 + low.y};
    const auto entries = static_cast<int32_t>(matches.size());
    // Coins come first: a match with three or more of them pays money and no score. Four coins
    // with a multiplier of 2 pay 2000 * 2 = 4000.
    if (InTable(coins)) {
        AddMoney(TableValue(kCoinPoints, coins) * mult);
    } else if (InTable(entries)) {
        AddScore(board, centre, TableValue(kMatchPoints, entries) * mult);
    }
}

void CBoardStatisticStrategy::AddScore(CMatchBoard& board, TPoint<int32_t> centre, float points) {
    m_score += points;
    SetText(m_scoreText, Decimal(m_score));
    // The score is already added and shown by now; without a callback just the pop-up is left out.
    if (!scorePopup) return;
    const TPoint<float> from{static_cast<float>(centre.x), static_cast<float>(centre.y)};
    // A smaller y is higher up, so a pop-up from (200, 300) ends at (200, 200).
    scorePopup(board, u"+" + Decimal(points), from, TPoint<float>{from.x, from.y - kPopupRise});
}

void CBoardStatisticStrategy::AddMoney(float points) {
    m_money += points;
    // The event gets this match's money, while the text below shows the running total.
    ReportResource(kMoneyEventCode, TruncateClamped<int32_t>(points));
    SetText(m_moneyText, Decimal(m_money));
}

// Shows kinds 1 to 4; amounts in the other slots are stored but have no text or bar here.
void CBoardStatisticStrategy::UpdateResourceTexts() {
    for (int32_t k = 1; k <= kResourceKinds; ++k) {
        const auto index = static_cast<size_t>(k - 1);
        const WString text = Decimal(m_resources[static_cast<size_t>(k)]);
        if (index < m_resourceTexts.size()) SetText(m_resourceTexts[index], text);
        if (index < m_resourceTexts2.size()) SetText(m_resourceTexts2[index], text);
        if (index < m_resourceBars.size()) {
            Instance_Movie* bar = m_resourceBars[index].Get();
            // The amount itself is the frame number, so 40 units put the bar on frame 40.
            if (bar) bar->SetFrame(TruncateClamped<int32_t>(m_resources[static_cast<size_t>(k)]));
        }
    }
}

// Recounts the goals on the board instead of trusting each event to say what was removed. Once the
// stored count has reached the total, later calls skip the recount and go to the completion part.
// A level with no goals goes there on its first call.
void CBoardStatisticStrategy::UpdateLevelProgress(CMatchBoard& board) {
    if (m_collectedGoals < m_totalGoals) {
        // Found items add to the pieces that left the board: of 10 goals with 7 remaining and 1
        // item found, 1 + 10 - 7 = 4 are collected, which shows 40% and puts the bar on frame 39.
        const int32_t collected = m_itemsFound + m_totalGoals - CountGoalPieces(board);
        const int32_t previous = m_collectedGoals;
        m_collectedGoals = collected;
        int32_t percent = 0;
        if (m_totalGoals != 0) {
            percent = collected * 100 / m_totalGoals;
            board.progressValue = static_cast<float>(percent);
            // The bar's frames are 0 to 99 for 1 to 100 %; 0 % stays on the first frame.
            if (Instance_Movie* bar = m_levelBar.Get()) bar->SetFrame(std::max(percent - 1, 0));
        }
        SetText(m_percentText, WString::Format(u"%d%%", percent));
        // Calls that change nothing report nothing, so repeated events do not repeat the usage
        // event.
        if (collected != previous && percent > 0) ReportResource(kProgressEventCode, percent);
        return;
    }
    Instance_Movie* panel = m_leftPanel.Get();
    Instance_Movie* complete = panel ? panel->FindChildMovie(u"percent") : nullptr;
    // The flag keeps the effect to a single showing, even if its particle child has since gone.
    if (complete && !complete->HasChildNamed(u"I am particle") && !m_completeEffectShown) {
        complete->CreateParticleEffect(u"100percent", u"I am particle", 0.0f, 0.0f);
        m_completeEffectShown = true;
    }
    // Unlike the effect, this is posted on each call that gets here, except on a special level.
    if (!m_specialLevel) board.SetProperty(63, 0, 0.0f);
}

// Works directly on the resource slots and does not refresh the panel; the caller follows it with
// UpdateResourceTexts.
void CBoardStatisticStrategy::ChargePowerUp(int32_t equipmentId, int32_t level) {
    SpendEquipmentCosts(m_resources, equipmentId, level);
}

void CBoardStatisticStrategy::CountTileDestroyed(CMatchBoard& board, int32_t tileCode, int32_t count) {
    int32_t& destroyed = m_tilesDestroyed[tileCode];
    destroyed += count;
    const auto total = board.tileCounts.find(tileCode);
    // Equality makes a tile type count once: with 12 tiles on record the 12th adds to the cleared
    // types and a 13th would not. Codes the board has no total for are ignored.
    if (total == board.tileCounts.end() || destroyed != total->second) return;
    ++m_tileTypesCleared;
    // With 8 tile kinds on the board the counter rises at the sixth cleared type and again at each
    // later one.
    if (m_tileTypesCleared >= static_cast<int32_t>(board.tileKinds.size()) - 2 && !m_specialLevel) {
        RaiseAchievement(kAchievementTileTypes, 1);
    }
}

uint32_t CBoardStatisticStrategy::TrailColour(int32_t kind) {
    constexpr uint32_t kColours[] = {0xff000000, 0xffff0000, 0xff00ff00, 0xffffff00,
                                     0xff1f1fe0, 0xff5f3636, 0xffffffff};
    return kind >= 0 && kind < 7 ? kColours[kind] : 0xffffffff;
}

// Works out the flight and hands it to the callback; the resource amounts are not touched here.
void CBoardStatisticStrategy::ShowCollectTrail(CMatchBoard& board, int32_t kind, const THolder<CCellBase>& cell) {
    const bool counted = kind >= 1 && kind <= kResourceKinds;
    if (counted && m_noResources) return;
    SCollectTrail trail;
    // Used when the event names no cell.
    trail.start = {512.0f, 314.0f};
    if (cell) {
        trail.start = cell->position;
        // The cell's position is in the board movie's space. It must be made global before the
        // screen test below and to match the counter's global position.
        if (Instance_Movie* movie = board.GetBoardMovie().Get()) movie->LocalToGlobal(trail.start.x, trail.start.y);
    }
    // A piece collected outside the visible area gets no trail.
    if (!board.screenRect.Contains(trail.start)) return;
    // The end for kinds without a counter, and for a counter that cannot be found.
    trail.end = {512.0f, 10.0f};
    if (counted) {
        // The name list is empty until Init has run.
        const WString name = m_counterNames.empty() ? WString() : m_counterNames[static_cast<size_t>(kind)];
        Instance_Text* counter = FindText(name).Get();
        if (counter) {
            const auto point = counter->GetGlobalPosition();
            trail.end = {point.x, point.y};
        }
    }
    trail.colour = TrailColour(kind);
    // Picks one of four shapes, numbered 1 to 4.
    trail.pathName = WString::Format(u"chip_get_%d", TarnEngine::Platform::CrtRand() % 4 + 1);
    if (collectTrail) collectTrail(board, trail);
}

void CBoardStatisticStrategy::OnStable(CMatchBoard&, LevelResult* result) {
    if (!result) return;
    result->rewardFound = m_equipmentFound;
    result->coins = TruncateClamped<int32_t>(m_money);
    // A level without goals counts as complete. Otherwise the division rounds down: 7 of 9 gives
    // 77.
    result->percent = m_totalGoals != 0 ? m_collectedGoals * 100 / m_totalGoals : 100;
    result->score = TruncateClamped<int32_t>(m_score);
    result->journalFound = m_storyFound;
    result->extra = m_elapsed;
}

// Whole seconds, rounded down: 125.7 gives 2 minutes and 5 seconds, "2:05". Negative input gives
// "0:00".
WString CBoardStatisticStrategy::FormatTimeLeft(float secondsLeft) {
    const float left = std::max(secondsLeft, 0.0f);
    const int32_t minutes = TruncateClamped<int32_t>(left / 60.0f);
    const int32_t seconds = TruncateClamped<int32_t>(left) % 60;
    return WString::Format(seconds < 10 ? u"%d:0%d" : u"%d:%d", minutes, seconds);
}

void CBoardStatisticStrategy::OnTimeElapsed(CMatchBoard& board, float elapsed) {
    // The timed check also guarantees a limit above 0 for the division below.
    if (!IsTimed() || board.GetProperty(BoardProperty::GamePaused) == 1.0f) return;
    if (elapsed / m_timeLimit >= 1.0f && board.GetState() == kBoardPlaying) {
        // Only posts the failure; the LevelFailed case of OnPropertyChanged changes the board's
        // state.
        board.SetProperty(BoardProperty::LevelFailed, 0, 0.0f);
    }
    const float left = m_timeLimit - elapsed;
    SetText(m_timeText, FormatTimeLeft(left));
    if (left >= kLowTimeSeconds) return;
    // Posted on each clock step below 30 seconds, not just on the first.
    board.SetProperty(BoardProperty::TimeRunningOut, 0, 0.0f);
    CGameData* game = CGameData::GetInstance();
    // The check lets the sound finish before it starts again, as this runs on each step.
    if (game && !game->IsSoundPlaying(u"Low on time 2")) game->PlaySound(u"Low on time 2");
}

void CBoardStatisticStrategy::OnResourceCollected(int32_t kind, float value) {
    // Tutorial steps can post any number; only the table's slots count.
    if (m_noResources || kind < 0 || kind >= kResourceSlots) return;
    // The achievement gets the full amount, even where the cap below cuts the stored one: at 990,
    // collecting 20 raises the achievement by 20 and leaves 999.
    RaiseAchievement(kAchievementResources, TruncateClamped<int32_t>(value));
    float& amount = m_resources[static_cast<size_t>(kind)];
    amount += static_cast<float>(TruncateClamped<int32_t>(value));
    if (amount > kResourceCap && kind < 5) amount = kResourceCap;
    UpdateResourceTexts();
}

void CBoardStatisticStrategy::RaiseAchievement(int32_t id, int32_t amount) {
    CGameData* game = CGameData::GetInstance();
    if (!game) return;
    // Raised before the check, so the check sees the new count.
    game->GetCurrentProfile().achievements[id].counter += amount;
    CheckAchievement(id);
}

void CBoardStatisticStrategy::OnStoryOrEquipment(CMatchBoard& board, int32_t index) {
    UsageEvents* events = UsageEvents::GetInstance();
    if (index == BoardProperty::EquipmentFound) {
        m_equipmentFound = true;
        const SLevelRecord* level = board.GetLevelRecord();
        const auto& names = GetGameData().names.powerUpNames;
        // Without a level record this is the end iterator too, so the single test below covers
        // both cases.
        const auto name = level ? names.find(level->stageKind) : names.end();
        if (events && name != names.end()) {
            events->GameplayEvent(0, LookupText(TextGroup(u"Equipments"), name->second.name));
        }
    } else {
        m_storyFound = true;
        if (events) events->GameplayEvent(0, u"Journal story");
    }
    UpdateLevelProgress(board);
}

// What arg, value and extra mean depends on the index. Some cases post further properties or set
// the board's state, so keep the members up to date before such a call.
void CBoardStatisticStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value,
                                                const void* extra) {
    switch (index) {
    case BoardProperty::TimeElapsed:
        OnTimeElapsed(board, value);
        break;
    case BoardProperty::TileDestroyed:
        CountTileDestroyed(board, arg, 1);
        UpdateLevelProgress(board);
        break;
    case BoardProperty::ChipCollected: {
        RaiseAchievement(kAchievementChips, 1);
        // Two integers in the order GetCell takes them, or null when the piece has no cell.
        const auto* where = static_cast<const int32_t*>(extra);
        ShowCollectTrail(board, arg, where ? board.GetCell(where[0], where[1]) : THolder<CCellBase>());
        break;
    }
    case BoardProperty::GameObjectRemoved:
    case BoardProperty::ItemFound:
        // A found item is added on top of the recount, whereas a removed object shows up in the
        // recount by itself.
        if (index == BoardProperty::ItemFound) ++m_itemsFound;
        UpdateLevelProgress(board);
        break;
    case 18:
        if (arg != 2) break;
        // Fills in the goals and the finds before the state changes, so a result taken after the
        // win reports them as complete.
        m_collectedGoals = m_totalGoals;
        if (const SLevelRecord* level = board.GetLevelRecord()) {
            if (level->stageKind == kStoryKind) m_storyFound = true;
            if (RewardEquipmentId(*level) != 0) m_equipmentFound = true;
        }
        board.SetState(kBoardWon);
        break;
    case 19:
        // The factor Update applies to the clock; 0 stops it.
        m_timeSpeed = value;
        break;
    case BoardProperty::PanelIconCount:
        if (Instance_Text* keys = m_keysText.Get()) {
            // A count below 2 shows no number; 3 shows "x3".
            keys->SetText(value < 2.0f ? WString() : u"x" + Decimal(value));
            keys->MoveToFront();
        }
        break;
    case BoardProperty::StateChanged:
        if (Instance_Movie* panel = m_leftPanel.Get()) {
            for (const char16_t* name : {u"MenuButton", u"HelpButton"}) {
                TarnEngine::Instance_Base* button = panel->GetChildByName(name).Get();
                if (button) button->SetInputEnabled(false);
            }
        }
        if (IsTimed() && m_timeLimit - m_elapsed > kTimeToSpareSeconds) RaiseAchievement(kAchievementTimeToSpare, 1);
        break;
    case BoardProperty::LevelFailed:
        // A level that is already won or lost keeps its state.
        if (board.GetState() == kBoardPlaying) board.SetState(kBoardLost);
        break;
    case BoardProperty::SpecialLevelStarted:
        // From here on, completing the goals no longer posts property 63, and cleared tile types
        // no longer raise their achievement.
        m_specialLevel = true;
        SetVisible(m_placeholder.Get(), true);
        break;
    case BoardProperty::EquipmentFound:
    case BoardProperty::StoryItemFound:
        OnStoryOrEquipment(board, index);
        break;
    case BoardProperty::PowerUpUsed:
        // Charge first, so the refresh on the next line shows the reduced amounts.
        ChargePowerUp(arg, TruncateToInt(value));
        UpdateResourceTexts();
        if (arg == kHourglassId) {
            // A level without a time limit keeps none.
            const SEquipmentDef* hourglass = FindEquipment(kHourglassId);
            if (hourglass && m_timeLimit > 0.0f) {
                const float extension = LevelValue(hourglass->var1Values, TruncateClamped<int32_t>(value));
                // Only whole seconds are added: an extension of 20.5 lengthens the limit by 20.
                m_timeLimit += static_cast<float>(TruncateClamped<int32_t>(extension));
                ShowClock();
            }
        }
        RaiseAchievement(kAchievementPowerUps, 1);
        break;
    case BoardProperty::ResourceCollected:
        OnResourceCollected(arg, value);
        break;
    case 68:
        // Restarts the clock with 30 seconds to go. The limit is now above 0, so a level that had
        // none becomes timed, unless the player plays untimed; hence the ShowClock call.
        m_timeLimit = 30.0f;
        m_elapsed = 0.0f;
        ShowClock();
        break;
    default:
        break;
    }
}
