/*
 * Turns board events into sounds and effects. OnMatch handles the moment of a match, while Update
 * carries what goes on between matches: the hover animation, the music and, once time runs low,
 * the blinking. Short-lived movies such as lightning and the hover rectangle are removed by
 * follow-up actions handed to the board, so the strategy need not track them to their end. Movies
 * are held by weak references and looked up again before each use, since the board may destroy
 * them at any time.
 */
#include "game/core/strategies/BoardEffectStrategy.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/core/actions/FlightActions.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/data/TextHelpers.h"
#include "game/core/data/TextLookup.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/strategies/BoardBackStrategy.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;
using TarnEngine::WString;

namespace {

constexpr int32_t kCoinKind = 12;
// Higher counts reuse the sound at the cap: a twelfth cascade step asks for Cascade10.
constexpr int32_t kMaxCascadeSound = 10;
constexpr int32_t kMaxCoinSound = 5;
constexpr int32_t kMaxMatchSound = 7;
// Lightning reaches this many cells past the play window, every second cell.
constexpr int32_t kLightningReach = 12;
constexpr int32_t kLightningStep = 2;
constexpr float kLightningSeconds = 0.5f;
constexpr float kHoverFadeSeconds = 0.1f;
constexpr float kHoverPulseDelay = 1.0f;
constexpr uint32_t kHoverRectColour = 0xffaa6644;
constexpr float kBlinkStep = 10.0f;

void Play(const WString& name) {
    if (CGameData* game = CGameData::GetInstance()) game->PlaySound(name);
}

// A fade of the instance's opacity that leaves the rest of it alone.
THolder<CActionBase> MakeOpacityFade(const WeakRef<Instance_Base>& target, float from, float to) {
    return MakeFadeAction(target, kHoverFadeSeconds, MakeDoLineStrategy(from, to), false);
}

// A special chip's sound and effect by its first attribute that applies.
struct ChipEffect {
    ChipAttribute attribute;
    const char16_t* sound;
    int32_t lightning;  // 0: none
};
// The order is the priority, because PlayChipEffect stops at the first attribute the chip has. A
// chip with both crossfire and a line blast gets the crossfire entry alone.
constexpr ChipEffect kChipEffects[] = {
    {kAttrCrossfire, u"Match CrossFire", kAttrCrossfire},
    {kAttrLineBlastHorizontal, u"Match ExplosiveHV", kAttrLineBlastHorizontal},
    {kAttrLineBlastVertical, u"Match ExplosiveHV", kAttrLineBlastVertical},
    {kAttrMatchAll, u"Match MatchAll", 0},
};

}  // namespace

THolder<IBoardStrategy> CBoardEffectStrategy::Create() {
    return THolder<IBoardStrategy>(new (std::nothrow) CBoardEffectStrategy());
}

void CBoardEffectStrategy::Init(CMatchBoard& board) {
    if (Instance_Movie* screen = board.GetParentMovie().Get()) {
        m_leftPanel = WeakRef<Instance_Movie>(screen->FindChildMovie(u"LeftPanel"));
    }
    ShowTileBorders(board);
    for (const char16_t* name : {u"Background3", u"Background3", u"Background4", u"Background4"}) m_music.Add(name);
    m_music.Start(true, true);
    const SLevelRecord* level = board.GetLevelRecord();
    if (level && IsFirstVisit(*level)) {
        // The sound's name contains the text looked up for the stage prefix, so changing that text
        // also changes which sound is asked for.
        Play(u"Entering" + LookupText(TextGroup(u"Stages"), StagePrefix(level->name)));
    }
}

// The last tile of a cell is its top one and decides whether the cell is bordered; the first
// tile's hit count decides whether a neighbour is open. Neighbours that are missing or hold no
// tiles get no border, so none appears along the board's edge.
void CBoardEffectStrategy::ShowTileBorders(CMatchBoard& board) {
    // Side numbers of the border movies: left 3, up 4, right 1, down 2.
    struct Side {
        int32_t dx;
        int32_t dy;
        int32_t number;
    };
    // For a cell at column 3, row 2 the first entry looks at column 2, row 2 and uses movie number
    // 3.
    constexpr Side kSides[] = {{-1, 0, 3}, {0, -1, 4}, {1, 0, 1}, {0, 1, 2}};
    for (const THolder<CCellBase>& cell : board.GetCells()) {
        if (!cell || cell->tiles.empty()) continue;
        const THolder<CTileBase>& top = cell->tiles.back();
        if (!top->HasAttribute(kAttrTileBorder)) continue;
        const WString& border = GetTileType(top->kind).altMovie;
        for (const Side& side : kSides) {
            const THolder<CCellBase> next = board.GetCell(cell->column + side.dx, cell->row + side.dy);
            if (!next || next->tiles.empty()) continue;
            // A neighbour counts as bordered when its top tile's type names a border movie, so two
            // adjoining bordered tiles show no border between them.
            const bool bordered = !GetTileType(next->tiles.back()->kind).altMovie.empty();
            const bool open = !bordered && next->tiles.front()->hitCount > 0;
            if (!open) continue;
            Instance_Movie* movie = CreateNumberedMovie(border, side.number, top->movie).Get();
            if (movie) movie->MoveToFront();
        }
    }
}

void CBoardEffectStrategy::OnMatch(CMatchBoard& board, int32_t moveKind, int32_t, int32_t, const CellList& matches) {
    // A swap starts the count again and any other kind of match raises it: a swap followed by two
    // falls plays Cascade0, Cascade1 and Cascade2.
    m_cascade = moveKind == kMoveSwap ? 0 : m_cascade + 1;
    Play(WString::Format(u"Cascade%d", std::min(m_cascade, kMaxCascadeSound)));
    int32_t coins = 0;
    THolder<CCellBase> explosive;
    for (const THolder<CCellBase>& cell : matches) {
        if (!cell || !cell->object) continue;
        CChipBase& chip = *cell->object;
        if (chip.kind == kCoinKind) ++coins;
        // A later explosive replaces an earlier one, so a match sends out one wave at most, from
        // the last explosive cell in the list.
        if (PlayChipEffect(board, cell, chip)) explosive = cell;
    }
    // A match without coins asks for Coin0, and seven coins ask for Coin5.
    Play(WString::Format(u"Coin%d", std::min(coins, kMaxCoinSound)));
    if (explosive) board.AddAction(MakeBoardWaveAction(THolder<CMatchBoard>(&board), explosive));
    if (moveKind == kMoveSwap) {
        // The size counts every entry of the list, including those the loop skipped. Nine cells
        // ask for "Match 7"; matches that do not come from a swap have no such sound.
        Play(WString::Format(u"Match %d", std::min(static_cast<int32_t>(matches.size()), kMaxMatchSound)));
    }
}

bool CBoardEffectStrategy::PlayChipEffect(CMatchBoard& board, const THolder<CCellBase>& cell, CChipBase& chip) {
    // The mark silences the chip for one match only: it is taken off here, so the same chip would
    // show its effect the next time.
    if (chip.HasAttribute(kAttrSpecialInLastClear)) {
        chip.RemoveAttribute(kAttrSpecialInLastClear);
        return false;
    }
    // Explosives are settled before the table is read, so an explosive chip gets no lightning even
    // if it has a line blast too. With both explosive attributes the large one wins, giving radius
    // 2 rather than 4.
    const bool large = chip.HasAttribute(kAttrExplosiveLarge);
    if (large || chip.HasAttribute(kAttrExplosiveFourWay)) {
        Play(large ? u"Match Explosive2" : u"Match Explosive4");
        const int32_t radius = large ? 2 : 4;
        board.Queue(MakeBoomAction(THolder<CMatchBoard>(&board), static_cast<int32_t>(cell->position.x),
                                   static_cast<int32_t>(cell->position.y), radius));
        return true;
    }
    for (const ChipEffect& effect : kChipEffects) {
        if (!chip.HasAttribute(effect.attribute)) continue;
        Play(effect.sound);
        if (effect.lightning != 0) ShowLightning(board, cell, effect.lightning);
        break;
    }
    return false;
}

void CBoardEffectStrategy::ShowLightning(CMatchBoard& board, const THolder<CCellBase>& cell, int32_t kind) {
    Instance_Movie* effects = board.GetEffectMovie().Get();
    if (!cell || !effects) return;
    const RectI& window = board.playWindow;
    // Positions without a cell are skipped here, which lets the loops below run past the board
    // without clipping. A bolt is deleted by the follow-up of its half-second wait.
    const auto strike = [&](int32_t column, int32_t row, const char16_t* definition) {
        const THolder<CCellBase> target = board.GetCell(column, row);
        if (!target) return;
        const WeakRef<Instance_Base> bolt = effects->CreateInstance(definition, MakeAnimName());
        Instance_Base* movie = bolt.Get();
        if (!movie) return;
        movie->SetPosition(target->position.x, target->position.y);
        THolder<CActionBase> wait = board.AddAction(MakeWaitAction(kLightningSeconds));
        if (wait) wait->AddFollowUp(MakeDeleteAnimAction(bolt));
    };
    if (kind == kAttrLineBlastHorizontal || kind == kAttrCrossfire) {
        // For a window from 0 to 8 the loop tries columns -12 to 18, sixteen in all. The reach is
        // even, so the columns struck share the parity of the window's left edge, not that of the
        // cell.
        for (int32_t x = window.left - kLightningReach; x < window.right + kLightningReach; x += kLightningStep) {
            strike(x, cell->row, u"chip_lighthing_left");
        }
    }
    if (kind == kAttrLineBlastVertical || kind == kAttrCrossfire) {
        for (int32_t y = window.top - kLightningReach; y < window.bottom + kLightningReach; y += kLightningStep) {
            strike(cell->column, y, u"chip_lighthing_up");
        }
    }
}

void CBoardEffectStrategy::Update(CMatchBoard& board, float dt) {
    UpdateHover(board, dt);
    m_music.Update();
    if (m_lowTime) BlinkTiles(board);
}

// The first half animates the chip under the mouse, the second tracks how long the mouse has
// stayed on one cell. m_hoverMovie is the movie being played; m_animatedMovie remembers which one
// to rewind when the mouse goes elsewhere.
void CBoardEffectStrategy::UpdateHover(CMatchBoard& board, float dt) {
    const THolder<CCellBase>& hovered = board.GetHoveredCell();
    if (hovered && hovered->object) {
        m_hoverMovie = hovered->object->movie;
        if (!m_animatedMovie.Get()) {
            m_animatedMovie = m_hoverMovie;
        } else if (m_animatedMovie.Get() != m_hoverMovie.Get()) {
            // The old movie is rewound on the call that sees the change; the new one is recorded
            // on the next call, when the reference is empty.
            m_animatedMovie.Get()->SetFrame(0);
            m_animatedMovie = {};
        }
    } else {
        if (Instance_Movie* animated = m_animatedMovie.Get()) animated->SetFrame(0);
        m_animatedMovie = {};
        m_hoverMovie = {};
    }
    if (Instance_Movie* movie = m_hoverMovie.Get()) {
        // The lower limit of 1 keeps the remainder below from dividing by zero. The movie moves
        // one frame per call, whatever dt is, and wraps from the last frame to 0.
        const int32_t frames = std::max(movie->GetNumFrames(), 1);
        movie->SetFrame((movie->GetFrame() + 1) % frames);
    }
    // Time gathers only while the cell stays the same. Any change, including leaving the board,
    // falls through to the clean-up below, and HighlightCell accepts an empty cell.
    if (hovered && hovered == m_hoverCell) {
        m_hoverTime += dt;
        if (m_hoverTime > kHoverPulseDelay) PulseResourceCounter(hovered);
        return;
    }
    m_hoverTime = 0.0f;
    // The scale is reset before the reference is dropped, or the counter would stay at whatever
    // size the pulse had reached.
    if (Instance_Movie* counter = m_resourceCounter.Get()) counter->SetScale(1.0f, 1.0f);
    m_resourceCounter = {};
    if (m_hoverRect.Get()) {
        THolder<CActionBase> fade = board.AddAction(MakeOpacityFade(m_hoverRect, 1.0f, 0.0f));
        if (fade) fade->AddFollowUp(MakeDeleteAnimAction(m_hoverRect));
        // Letting go at once lets HighlightCell make a new rectangle while the old one is still
        // fading.
        m_hoverRect = {};
    }
    m_hoverCell = hovered;
    HighlightCell(board, hovered);
}

void CBoardEffectStrategy::PulseResourceCounter(const THolder<CCellBase>& cell) {
    if (!cell->object || !cell->object->typeRecord) return;
    // Resource kind r pulses the counter numbered r + 1.
    const int32_t kind = cell->object->typeRecord->value5;
    if (kind < 0 || kind >= 4) return;
    if (!m_resourceCounter.Get()) {
        if (Instance_Movie* panel = m_leftPanel.Get()) {
            m_resourceCounter = WeakRef<Instance_Movie>(panel->FindChildMovie(WString::Format(u"res%d", kind + 1)));
        }
    }
    if (Instance_Movie* counter = m_resourceCounter.Get()) {
        // The scale swings between 1.0 and 1.14 about every 0.79 seconds. It enters at 1.07, since
        // the sine is 0 when the delay ends.
        const float scale = (std::sin((m_hoverTime - kHoverPulseDelay) * 8.0f) + 1.0f) * 0.07f + 1.0f;
        counter->SetScale(scale, scale);
    }
}

void CBoardEffectStrategy::HighlightCell(CMatchBoard& board, const THolder<CCellBase>& cell) {
    if (!cell || cell->tiles.empty()) return;
    Instance_Movie* tile = cell->tiles.front()->movie.Get();
    if (!tile) return;
    m_hoverRect = tile->CreateInstance(u"part_rect.png", MakeAnimName());
    Instance_Base* rect = m_hoverRect.Get();
    if (!rect) return;
    board.AddAction(MakeOpacityFade(m_hoverRect, 0.0f, 1.0f));
    rect->SetMaterial(2);
    rect->SetColor(kHoverRectColour);
    rect->SetOpacity(0.3f);
    // The rectangle is a child of the tile's movie, so its offset is divided by the tile's scale;
    // a zero scale counts as 1 to avoid dividing by zero. A width of 64 on a tile at scale 0.5
    // gives x = -64.
    const float scaleX = tile->GetScaleX() != 0.0f ? tile->GetScaleX() : 1.0f;
    const float scaleY = tile->GetScaleY() != 0.0f ? tile->GetScaleY() : 1.0f;
    rect->SetPosition(-rect->GetWidth(true) * 0.5f / scaleX, -rect->GetHeight(true) * 0.5f / scaleY);
}

// The value must lie within 0 to 255, or it would spill into the neighbouring channels; BlinkTiles
// clamps it first. 128 gives 0xffff8080.
uint32_t CBoardEffectStrategy::BlinkColour(float value) {
    const auto level = static_cast<uint32_t>(value);
    return 0xff000000u | 0x00ff0000u | level << 8 | level;
}

// The step is per call, not per second. From 255 the value falls to 5 in 25 calls, reaches 0 on
// the 26th and then climbs back, so a full cycle takes 52 calls.
void CBoardEffectStrategy::BlinkTiles(CMatchBoard& board) {
    if (m_blinkRising) {
        m_blinkValue += kBlinkStep;
        if (m_blinkValue >= 255.0f) {
            m_blinkValue = 255.0f;
            m_blinkRising = false;
        }
    } else {
        m_blinkValue -= kBlinkStep;
        if (m_blinkValue <= 0.0f) {
            m_blinkValue = 0.0f;
            m_blinkRising = true;
        }
    }
    const uint32_t colour = BlinkColour(m_blinkValue);
    for (const THolder<CCellBase>& cell : board.GetCells()) {
        if (!cell) continue;
        for (const THolder<CTileBase>& tile : cell->tiles) {
            Instance_Movie* movie = tile->movie.Get();
            if (!movie || !tile->HasAttribute(kAttrBlinksOnLowTime)) continue;
            movie->SetColor(colour);
            movie->SetOpacity(1.0f);
        }
    }
}

void CBoardEffectStrategy::OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t, float, const void*) {
    if (index == BoardProperty::TimeRunningOut) {
        m_lowTime = true;
    } else if (index == BoardProperty::SpecialLevelStarted) {
        // Stopping and clearing come first, so the list holds nothing but the new track when it
        // starts. The low-time flag above, once set, stays set in this strategy.
        m_music.Stop();
        m_music.Clear();
        m_music.Add(u"Background6");
        m_music.Start(true, true);
        board.AddAction(MakeWindAction(THolder<CMatchBoard>(&board)));
    }
}
