/*
 * Keeps the clock, score, coins and equipment discount of a Frenzy game. Init looks up the
 * screen's texts and the chosen equipment. Update adds to the elapsed time and sets it as a board
 * property; the TimeElapsed event then leads to ShowClock, which redraws the numbers and ends the
 * game. OnMatch works out a match's points from m_matchCounts, which CountKinds has to fill first.
 * The chain, the cascade count and the multiplier level are members shared by these steps. At the
 * end the state event marks the game won, and OnStable writes the results to the profile.
 */
#include "game/core/modes/FrenzyStatisticStrategy.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/base/Numeric.h"
#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/widgets/Screen.h"
#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/Achievements.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/UsageEvents.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/modes/FrenzyCountDownAction.h"
#include "game/core/powerups/PowerUps.h"
#include "game/core/strategies/BoardStatisticStrategy.h"

using TarnEngine::Instance_Text;

using TarnEngine::TruncateClamped;

namespace {

constexpr int32_t kGameLengthSetting = 28;
// A game lasts from no time to an hour, whatever the setting says.
constexpr float kLongestGameSeconds = 3600.0f;
constexpr int32_t kFrenzyCoinKind = 12;
constexpr float kCoinValue = 10.0f;
constexpr float kFrenzyLowTimeSeconds = 10.0f;
constexpr float kMultiplierPoints = 1000.0f;
constexpr TPoint<float> kScreenCentre{512.0f, 384.0f};
// This and kClockSpeed share the switch in OnPropertyChanged with the BoardProperty values, so
// neither number may equal another case there.
constexpr int32_t kFrenzyMultiplierChipNow = 59;
constexpr int32_t kClockSpeed = 19;

// matchCounts keys: plain chips, and the special chips by their attribute.
constexpr int32_t kPlain = 0;

// Achievement counters.
enum : int32_t { kBestScore = 3, kCoinsEarned = 6, kScoreTotal = 13, kChipsCollected = 14 };

// Usage-event codes of the colour indexes 1 to 6.
constexpr int32_t kColourCodes[] = {0, 2, 3, 5, 4, 6, 1};

// The bonuses of event 7 by kind.
enum : int32_t {
    kBonusMultiplier = 1,
    kBonusTime = 2,
    kBonusChain = 4,
    kBonusMatchAll = 6,
    kBonusCrossfire = 8,
};

void SetFrenzyText(const TarnEngine::WeakRef<Instance_Text>& text, const WString& value) {
    if (Instance_Text* node = text.Get()) node->SetText(value);
}

WString Whole(float value) { return IntToString(TruncateClamped<int32_t>(value)); }

// The game length setting in seconds, held between 0 and an hour (0 when it is not a number).
float GameLength() {
    const float setting = NumberedSetting(kGameLengthSetting);
    // A setting that is not a number is replaced first, because std::clamp would let it through.
    // Every changed setting is logged: 5000 becomes 3600, -5 becomes 0.
    const float length = std::isnan(setting) ? 0.0f : std::clamp(setting, 0.0f, kLongestGameSeconds);
    if (length != setting) LogGameData("Frenzy game length out of range, bounded", Whole(setting));
    return length;
}

Instance_Text* TextChild(const Instance_Movie* movie, const WString& name) {
    return movie ? movie->FindChildText(name) : nullptr;
}

// Adds to the counter, so callers pass the latest gain and not a running total. The check takes
// only the id, so the counter has to be updated before it.
void RaiseAchievement(int32_t id, int32_t amount) {
    CGameData* game = CGameData::GetInstance();
    if (!game) return;
    game->GetCurrentProfile().achievements[id].counter += amount;
    CheckAchievement(id);
}

IFrenzyEquipmentChoice* FindChoice() {
    TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance();
    return screens ? dynamic_cast<IFrenzyEquipmentChoice*>(screens->FindScreen(u"FrenzyPuzzleScreen")) : nullptr;
}

}  // namespace

THolder<IBoardStrategy> CFrenzyStatisticStrategy::Create(const WeakRef<Instance_Movie>& screenMovie) {
    return THolder<IBoardStrategy>(new (std::nothrow) CFrenzyStatisticStrategy(screenMovie));
}

// --- Init ---

void CFrenzyStatisticStrategy::Init(CMatchBoard& board) {
    board.Queue(MakeAction<CFrenzyCountDownAction>(THolder<CMatchBoard>(&board)));
    if (const IFrenzyEquipmentChoice* choice = FindChoice()) {
        m_equipmentType = choice->GetEquipmentType();
        m_equipmentLevel = choice->GetEquipmentLevel();
    }
    // The items come first: ShowEquipment writes to the price text, the progress movie and the
    // icon slot found here.
    FindScreenItems();
    ShowEquipment();
    // The extra second keeps the limit above zero even for a setting of 0, and ShowClock divides
    // by it. A setting of 60 gives 61.
    m_timeLimit = GameLength() + 1.0f;
}

void CFrenzyStatisticStrategy::FindScreenItems() {
    const Instance_Movie* screen = m_screenMovie.Get();
    if (!screen) return;
    m_timerText = WeakRef<Instance_Text>(TextChild(screen, u"timer"));
    m_scoreText = WeakRef<Instance_Text>(TextChild(screen, u"bonus"));
    m_coinsText = WeakRef<Instance_Text>(TextChild(screen, u"Coins"));
    m_multiplierText = WeakRef<Instance_Text>(TextChild(screen, u"Multiplayer"));
    SetFrenzyText(m_coinsText, u"0");
    const Instance_Movie* place = screen->FindChildMovie(u"Place");
    m_priceText = WeakRef<Instance_Text>(TextChild(place, u"Price"));
    m_progressMovie = WeakRef<Instance_Movie>(place ? place->FindChildMovie(u"progress") : nullptr);
    m_powerUpPlace = WeakRef<Instance_Movie>(place ? place->FindChildMovie(u"PowerUpPlace4") : nullptr);
}

void CFrenzyStatisticStrategy::ShowEquipment() {
    m_hasEquipment = m_equipmentType != 0;
    if (!m_hasEquipment) {
        Instance_Movie* screen = m_screenMovie.Get();
        if (Instance_Movie* place = screen ? screen->FindChildMovie(u"Place") : nullptr) place->SetVisible(false);
        m_remainingPrice = 0.0f;
        return;
    }
    const WString symbol = EquipmentSymbolName(m_equipmentType);
    if (Instance_Movie* slot = m_powerUpPlace.Get(); slot && !symbol.empty()) {
        if (Instance_Base* icon = slot->CreateInstance(symbol, u"icon").Get()) icon->SetScale(0.8f, 0.8f);
    }
    // The level is the index into the per-level lists; a level outside them reads 0.
    if (const SEquipmentDef* equipment = FindEquipment(m_equipmentType)) {
        m_discountTarget = LevelValue(equipment->discountMax, m_equipmentLevel);
        m_fullPrice = LevelValue(equipment->coinsMax, m_equipmentLevel);
    }
    SetFrenzyText(m_priceText, Whole(m_fullPrice));
    // StoredPrice falls back on m_fullPrice, so the full price must be set before this call.
    m_remainingPrice = StoredPrice();
    if (Instance_Movie* progress = m_progressMovie.Get()) progress->SetFrame(0);
}

float CFrenzyStatisticStrategy::StoredPrice() const {
    CGameData* game = CGameData::GetInstance();
    if (!game) return m_fullPrice;
    const auto& progress = game->GetCurrentProfile().progress;
    const auto entry = progress.find(m_equipmentType);
    const int32_t index = m_equipmentLevel;
    // Nothing stored yet: nothing was discounted.
    if (entry == progress.end() || index < 0 || static_cast<size_t>(index) >= entry->second.prices.size()) {
        return m_fullPrice;
    }
    return entry->second.prices[static_cast<size_t>(index)];
}

// --- Update ---

// The game's time runs only while the player can play: not during the
// board's opening, its countdown or a dialog over it.
void CFrenzyStatisticStrategy::Update(CMatchBoard& board, float dt) {
    if (board.GetState() == kBoardPlaying && board.GetPauseFlags() == kPauseNone) {
        // The clock speed scales the game's time only: at 0.5 a limit of 61 s takes 122 s of play.
        // The timers below use plain dt and lie outside the playing check.
        m_elapsed += dt * m_clockSpeed;
        board.SetProperty(BoardProperty::TimeElapsed, 0, m_elapsed);
    }
    if (m_moveWindow > 0.0f) m_moveWindow -= dt;
    if (m_chainTimer > 0.0f) {
        m_chainTimer -= dt;
        if (m_chainTimer <= 0.0f) {
            // ScoreChain tells a running chain by comparing the timer with exactly 0, so a
            // negative rest has to be removed here.
            m_chainTimer = 0.0f;
            m_chainBonus = 0;
        }
    }
    if (m_multiplierCooldown > 0.0f) m_multiplierCooldown -= dt;
    if (m_timeUp) {
        // Each match sets m_idleTime back to 1.3 s, so cascades still going when the time runs out
        // are scored before the game may end.
        m_idleTime -= dt;
        if (m_idleTime < 0.0f) m_gameCanEnd = true;
    }
}

// --- Matches ---

void CFrenzyStatisticStrategy::OnMatch(CMatchBoard& board, int32_t moveKind, int32_t, int32_t,
                                       const CellList& matches) {
    m_idleTime = kIdleSeconds;
    if (!m_beforeTimeUp) board.SetMoveKind(kMoveClockOut);
    CountCoinsAndColours(matches);
    // A swap sets the cascade count to 0 in ScoreChain; any other kind of match raises it by one,
    // so the first cascade scores double.
    if (moveKind == kMoveSwap) ScoreChain(board);
    else ++m_cascade;
    CountKinds(board, matches);
    // CountKinds may just have cleared the pending flag; the plain chips of the match that took
    // the multiplier chip then already count toward the next one.
    if (!m_multiplierPending) m_plainChips += m_matchCounts[kPlain];
    EarnMultiplierChip(board);
    // CountKinds has already raised the level if the match took a multiplier chip, so this match
    // is scored at the new level. The wild factor applies to the match's points, not to the chain
    // bonus.
    m_score += MatchPoints() * WildFactor(matches);
    SetFrenzyText(m_scoreText, Whole(m_score));
    CGameData* game = CGameData::GetInstance();
    if (!game) return;
    // The counter holds a maximum, not a sum, so it is set directly and not through
    // RaiseAchievement.
    int32_t& best = game->GetCurrentProfile().achievements[kBestScore].counter;
    if (m_score > static_cast<float>(best)) best = TruncateClamped<int32_t>(m_score);
    CheckAchievement(kBestScore);
}

// A chip is one coin piece when its kind or its targetKind is the coin kind, even if both are:
// three pieces earn 30. Colours outside 1 to 6 are ignored, which also keeps the index inside the
// array.
void CFrenzyStatisticStrategy::CountCoinsAndColours(const CellList& matches) {
    int32_t coinPieces = 0;
    int32_t colours[7] = {};
    for (const THolder<CCellBase>& cell : matches) {
        if (!cell || !cell->object) continue;
        const CChipBase& chip = *cell->object;
        if (chip.kind == kFrenzyCoinKind || chip.targetKind == kFrenzyCoinKind) ++coinPieces;
        const int32_t colour = chip.typeRecord ? chip.typeRecord->value5 : 0;
        if (colour >= 1 && colour <= 6) ++colours[colour];
    }
    if (UsageEvents* events = UsageEvents::GetInstance()) {
        for (int32_t colour = 1; colour <= 6; ++colour) {
            if (colours[colour] > 0) events->ResourceFound(kColourCodes[colour], colours[colour]);
        }
    }
    if (coinPieces == 0) return;
    const float earned = kCoinValue * static_cast<float>(coinPieces);
    m_coins += earned;
    RaiseAchievement(kCoinsEarned, TruncateClamped<int32_t>(earned));
    SetFrenzyText(m_coinsText, Whole(m_coins));
}

// Three quick moves in a row (each within 2 s of the one before) start a
// chain: 200 at the third, 100 more with every further quick move, the
// accumulated bonus scored at each move up to 1500.
void CFrenzyStatisticStrategy::ScoreChain(CMatchBoard& board) {
    // Both counts start again with each swap, so the 12 plain chips for a multiplier chip must
    // come from one move and its cascades.
    m_cascade = 0;
    m_plainChips = 0;
    int32_t bonus = 0;
    // Each quick move gives the chain a fresh 2 s. The third, fourth and fifth moves score 200,
    // 300 and 400, which makes 900 in all.
    if (m_chainTimer != 0.0f) {
        m_chainTimer = kChainSeconds;
        bonus = m_chainBonus == 0 ? 200 : 100;
    } else if (m_moveWindow > 0.0f) {
        --m_quickMovesLeft;
        m_moveWindow = kQuickMoveSeconds;
        if (m_quickMovesLeft == 0) {
            m_chainTimer = kChainSeconds;
            bonus = 200;
        }
    } else {
        // This move is the first of three, so two are left. If the window is still open from the
        // start of the game, the counter began at 3 and the third move starts the chain just the
        // same.
        m_moveWindow = kQuickMoveSeconds;
        m_quickMovesLeft = 2;
    }
    if (bonus <= 0) return;
    // Only the scored amount is capped. m_chainBonus itself may pass 1500 and falls to 0 when the
    // chain timer runs out.
    m_chainBonus += bonus;
    const int32_t scored = std::min(m_chainBonus, kMaxChainBonus);
    m_score += static_cast<float>(scored);
    FloatText(board, u"+", scored, kScreenCentre);
}

// Fills m_matchCounts for MatchPoints. A chip is first counted as hit or plain and then again if
// it is special itself, so an explosive chip in an ordinary match of four gives 4 plain and 1
// explosive. Except for the multiplier chip's 1000, no points are added here; the floating texts
// only show numbers.
void CFrenzyStatisticStrategy::CountKinds(CMatchBoard& board, const CellList& matches) {
    m_matchCounts.clear();
    for (const THolder<CCellBase>& cell : matches) {
        if (!cell || !cell->object) continue;
        const CChipBase& chip = *cell->object;
        // A chip a special chip hit counts under that special chip's key.
        if (chip.HasAttribute(kAttrHitBySpecial)) {
            if (chip.HasAttribute(kAttrFrenzyScored)) ++m_matchCounts[kAttrWild];
            if (chip.HasAttribute(kAttrHitByExplosive)) ++m_matchCounts[kAttrExplosive];
            if (chip.HasAttribute(kAttrHitByCrossfire)) ++m_matchCounts[kAttrCrossfire];
        } else {
            ++m_matchCounts[kPlain];
        }
        if (chip.HasAttribute(kAttrWild)) {
            FloatText(board, u"+", 5000, cell->position);
            ++m_matchCounts[kAttrWild];
        } else if (chip.HasAttribute(kAttrExplosive)) {
            FloatText(board, u"+", 1500, cell->position);
            ++m_matchCounts[kAttrExplosive];
        } else if (chip.HasAttribute(kAttrCrossfire)) {
            FloatText(board, u"+", 2500, cell->position);
            ++m_matchCounts[kAttrCrossfire];
        } else if (chip.HasAttribute(kAttrMultiplier) && m_multiplierPending) {
            // The flag is cleared and the level raised before the relabelling, which can set the
            // flag but never clears it: it turns true again if another multiplier chip remains.
            m_multiplierPending = false;
            ++m_multiplierLevel;
            RelabelMultiplierChips(board);
            FloatText(board, u"x", m_multiplierLevel, cell->position);
            m_score += kMultiplierPoints;
        }
    }
}

void CFrenzyStatisticStrategy::EarnMultiplierChip(CMatchBoard& board) {
    // Chips gathered during the cooldown are kept, so a later cascade of the same move can still
    // earn the multiplier chip.
    if (m_plainChips < kPlainChipsPerMultiplier || m_multiplierCooldown > 0.0f) return;
    m_plainChips = 0;
    m_multiplierPending = true;
    // The next chip the rules create becomes a multiplier chip.
    board.SetProperty(BoardProperty::ChipMultiplier, 0, static_cast<float>(m_multiplierLevel + 1));
    m_multiplierCooldown = kMultiplierCooldown;
}

// Multiplies the factors of all overlays in the match, so x2 and x3 give 6. A match without
// overlays gives 1.
float CFrenzyStatisticStrategy::WildFactor(const CellList& matches) {
    float factor = 1.0f;
    for (const THolder<CCellBase>& cell : matches) {
        const Instance_Movie* movie = cell && cell->object ? cell->object->movie.Get() : nullptr;
        const Instance_Movie* overlay = movie ? movie->FindChildMovie(u"multiplayer_wild") : nullptr;
        const Instance_Text* text = TextChild(overlay, u"text");
        if (!text) continue;
        // The overlay reads "x" and the factor.
        const WString& label = text->GetText();
        factor *= static_cast<float>(label.empty() ? 0 : WStringToInt(label.Mid(1, label.size())));
    }
    return factor;
}

// Up to 3 plain chips have a base of 250, 4 give 500 and 5 give 750. With 5 plain chips in the
// first cascade at level 2 that makes 2 * 2 * 750 = 3000. The amounts for special chips are added
// afterwards, so neither cascade nor level multiplies them; explosive and crossfire add once per
// match, while the wild amount grows by 100 with each counted chip.
float CFrenzyStatisticStrategy::MatchPoints() const {
    const auto count = [&](int32_t key) {
        const auto found = m_matchCounts.find(key);
        return found == m_matchCounts.end() ? 0 : found->second;
    };
    const int32_t plain = count(kPlain);
    const float base = plain > 3 ? static_cast<float>(plain - 2) * 250.0f : 250.0f;
    float points = static_cast<float>(m_cascade + 1) * static_cast<float>(m_multiplierLevel) * base;
    if (count(kAttrExplosive) > 0) points += 1500.0f;
    if (count(kAttrWild) > 0) points += static_cast<float>(count(kAttrWild) + 50) * 100.0f;
    if (count(kAttrCrossfire) != 0) points += 2500.0f;
    return points;
}

void CFrenzyStatisticStrategy::RelabelMultiplierChips(CMatchBoard& board) {
    const TPoint<int32_t> size = board.GetSize();
    for (int32_t column = 0; column < size.x; ++column) {
        for (int32_t row = 0; row < size.y; ++row) {
            const THolder<CCellBase> cell = board.GetCell(column, row);
            // A chip being collected (the one just matched) is no multiplier
            // chip any more: counting it would keep a multiplier pending for
            // the rest of the game, and plain chips would never earn another.
            if (!cell || cell->busy || !cell->object || !cell->object->HasAttribute(kAttrMultiplier)) continue;
            const Instance_Movie* movie = cell->object->movie.Get();
            const Instance_Movie* overlay = movie ? movie->FindChildMovie(u"multiplayer_piece") : nullptr;
            if (Instance_Text* text = TextChild(overlay, u"text")) {
                text->SetText(FormatString(u"x{0}", m_multiplierLevel + 1));
            }
            m_multiplierPending = true;
        }
    }
}

void CFrenzyStatisticStrategy::MakeMultiplierChip(CMatchBoard& board) {
    const THolder<CCellBase> cell = board.GetRandomSettledCell();
    // Without a settled chip nothing changes, the pending flag included, so plain chips can still
    // earn a multiplier.
    if (!cell || !cell->object) return;
    board.SetProperty(BoardProperty::ChipMultiplier, 0, static_cast<float>(m_multiplierLevel + 1));
    m_multiplierPending = true;
    cell->object->CreateMovie(board, kAttrMultiplier);
}

void CFrenzyStatisticStrategy::FloatText(CMatchBoard& board, const WString& prefix, int32_t number, TPoint<float> at) {
    Instance_Movie* layer = board.GetEffectMovie().Get();
    if (!layer) return;
    // With a number of 0 or less the prefix is the whole message and goes into both texts of a
    // different movie.
    const bool counted = number > 0;
    const WeakRef<Instance_Movie> made = WeakRef<Instance_Movie>::FromBase(
        layer->CreateInstance(counted ? u"text_bonus_anim" : u"AnimatedText", MakeAnimName()));
    Instance_Movie* movie = made.Get();
    if (!movie) return;
    if (counted) {
        if (Instance_Text* text = TextChild(movie->FindChildMovie(u"text"), u"text")) {
            text->SetText(prefix + IntToString(number));
        }
    } else {
        for (const char16_t* child : {u"Text1", u"Text2"}) {
            if (Instance_Text* text = TextChild(movie->FindChildMovie(child), u"Text")) text->SetText(prefix);
        }
    }
    movie->SetPosition(at.x, at.y);
    board.AddAction(MakeAnimationWaitAction(made, WString(), true, false));
}

// --- Events ---

void CFrenzyStatisticStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value,
                                                 const void*) {
    switch (index) {
    case BoardProperty::MapPieceRevealed:
        FloatText(board, u"+", TruncateClamped<int32_t>(value), kScreenCentre);
        break;
    case BoardProperty::TimeElapsed:
        // The check also matters at the end: ShowClock sets kPauseRules there, so later time
        // events are ignored.
        if (board.GetPauseFlags() == kPauseNone) ShowClock(board, value);
        break;
    case BoardProperty::FrenzyBonus:
        ShowBonus(board, arg, TruncateClamped<int32_t>(value));
        break;
    case BoardProperty::ChipCollected:
        RaiseAchievement(kChipsCollected, 1);
        break;
    case kClockSpeed:
        m_clockSpeed = value;
        break;
    case BoardProperty::StateChanged:
        // Once the state is kBoardWon this check fails, so the score enters the total only once.
        if (board.GetState() != kBoardPlaying) break;
        board.SetState(kBoardWon);
        RaiseAchievement(kScoreTotal, TruncateClamped<int32_t>(m_score));
        break;
    case kFrenzyMultiplierChipNow:
        MakeMultiplierChip(board);
        FloatText(board, u"x", m_multiplierLevel, kScreenCentre);
        m_score += kMultiplierPoints;
        break;
    default:
        break;
    }
}

void CFrenzyStatisticStrategy::ShowClock(CMatchBoard& board, float elapsed) {
    // No target (no equipment, or a zero discount) earns nothing.
    const float percent = m_discountTarget > 0.0f ? std::min(m_score / m_discountTarget * 100.0f, 100.0f) : 0.0f;
    if (Instance_Movie* progress = m_progressMovie.Get()) progress->SetFrame(std::min(TruncateClamped<int32_t>(percent), 99));
    // With a target of 50000 and a score of 20000 percent is 40, and a full price of 1000 comes
    // down to 600. If an earlier game left 500, the next line keeps 500, so a weaker game never
    // raises the price.
    const float price = m_fullPrice - m_fullPrice * percent / 100.0f;
    // std::clamp needs an upper bound no lower than the lower one, hence the max with 0.
    m_remainingPrice = std::clamp(price, 0.0f, std::max(StoredPrice(), 0.0f));
    SetFrenzyText(m_priceText, Whole(m_remainingPrice));
    SetFrenzyText(m_multiplierText, IntToString(m_multiplierLevel));
    if (m_timeLimit > 0.0f && elapsed / m_timeLimit >= 1.0f) {
        m_timeUp = true;
        board.ForceMoveKind(kMoveClockOut);
        if (m_beforeTimeUp) {
            m_beforeTimeUp = false;
            board.SetMoveKind(kMoveClockOut);
        }
        if (m_gameCanEnd) {
            // The pause comes before the event: it stops Update from adding time, so the ending is
            // not started again.
            board.SetPauseFlags(kPauseRules);
            board.SetProperty(BoardProperty::StateChanged, 0, 0.0f);
        }
    } else {
        SetFrenzyText(m_timerText, CBoardStatisticStrategy::FormatTimeLeft(m_timeLimit - elapsed));
    }
    // Below 10 s the property is set with every clock event, but the sound is started only when it
    // is not already playing.
    if (m_timeLimit - elapsed >= kFrenzyLowTimeSeconds) return;
    board.SetProperty(BoardProperty::TimeRunningOut, 0, 0.0f);
    CGameData* game = CGameData::GetInstance();
    if (game && !game->IsSoundPlaying(u"Low on time 2")) game->PlaySound(u"Low on time 2");
}

void CFrenzyStatisticStrategy::ShowBonus(CMatchBoard& board, int32_t place, int32_t kind) {
    // The icon is display only: the effect in the switch below takes place even when no slot is
    // found.
    if (Instance_Movie* screen = m_screenMovie.Get()) {
        const WString slotName = FormatString(u"PowerUpPlace{0}", place);
        Instance_Movie* slot = screen->FindChildMovie(slotName);
        if (!slot) {
            const Instance_Movie* panel = screen->FindChildMovie(u"Place");
            slot = panel ? panel->FindChildMovie(slotName) : nullptr;
        }
        Instance_Base* shown =
            slot ? slot->CreateInstance(FormatString(u"frenzy_powerup_{0}", kind), u"PowerUPPlacebonus").Get() : nullptr;
        if (shown) shown->SetScale(0.7f, 0.7f);
    }
    const auto makeSpecial = [&](ChipAttribute attribute) {
        const THolder<CCellBase> cell = board.GetRandomSettledCell();
        if (cell && cell->object) cell->object->CreateMovie(board, attribute);
    };
    switch (kind) {
    case kBonusMultiplier:
        MakeMultiplierChip(board);
        break;
    case kBonusTime:
        m_timeLimit += 5.0f;
        break;
    case kBonusChain:
        // Nothing is scored yet; the next chain move in ScoreChain brings the full 1500, unless a
        // running chain lapses first.
        m_chainBonus = kMaxChainBonus;
        break;
    case kBonusMatchAll:
        makeSpecial(kAttrMatchAll);
        break;
    case kBonusCrossfire:
        makeSpecial(kAttrCrossfire);
        break;
    default:
        break;  // the other kinds act in the bonus tiles and the board view
    }
}

// Each call adds the coins to the player's money, so it has to run once per game. The result may
// be null; the profile is updated all the same.
void CFrenzyStatisticStrategy::OnStable(CMatchBoard&, LevelResult* result) {
    if (result) {
        result->score = TruncateClamped<int32_t>(m_score);
        result->coins = TruncateClamped<int32_t>(m_coins);
    }
    CGameData* game = CGameData::GetInstance();
    if (!game) return;
    SPlayerProfile& profile = game->GetCurrentProfile();
    profile.money = TruncateClamped<int32_t>(static_cast<float>(profile.money) + m_coins);
    if (!m_hasEquipment) return;
    const auto entry = profile.progress.find(m_equipmentType);
    const int32_t index = m_equipmentLevel;
    // The price is written only where the profile already has an entry for this equipment and
    // level. ShowClock has bounded it by the stored price, so no comparison is needed.
    if (entry != profile.progress.end() && index >= 0 && static_cast<size_t>(index) < entry->second.prices.size()) {
        entry->second.prices[static_cast<size_t>(index)] = m_remainingPrice;
    }
}
