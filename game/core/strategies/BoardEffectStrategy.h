#pragma once
// The board's sounds and show: cascade, combination and coin sounds, the
// explosions and lightning of special chips, the animation and highlight of
// the cell under the mouse with the pulse of its resource counter on the
// left panel, the level's music and the voice that announces a stage on its
// first visit, the borders of bordered tiles, and the red blinking of tiles
// while the time runs low. It reads the board and changes no rule.

#include <cstdint>

#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/board/IBoardStrategy.h"
#include "game/core/data/SoundPlaylist.h"

class CChipBase;

class CBoardEffectStrategy : public IBoardStrategy {
public:
    static THolder<IBoardStrategy> Create();

    void OnMatch(CMatchBoard& board, int32_t moveKind, int32_t column, int32_t row, const CellList& matches) override;
    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;

    // Borders on the open sides of every bordered top tile.
    void ShowTileBorders(CMatchBoard& board);
    // Lightning along the cell's row (kinds 40 and 26) and column (41 and 26).
    void ShowLightning(CMatchBoard& board, const THolder<CCellBase>& cell, int32_t kind);
    void UpdateHover(CMatchBoard& board, float dt);
    // One step of the low-time blinking of the tiles that blink.
    void BlinkTiles(CMatchBoard& board);

    // The blinking colour: red full, green and blue at the value.
    static uint32_t BlinkColour(float value);

    float GetBlinkValue() const { return m_blinkValue; }
    float GetHoverTime() const { return m_hoverTime; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& GetResourceCounter() const { return m_resourceCounter; }

private:
    CBoardEffectStrategy() = default;
    // The sounds and effects of one matched chip by its first special attribute; true for an explosive.
    bool PlayChipEffect(CMatchBoard& board, const THolder<CCellBase>& cell, CChipBase& chip);
    // The highlight of a newly hovered cell.
    void HighlightCell(CMatchBoard& board, const THolder<CCellBase>& cell);
    void PulseResourceCounter(const THolder<CCellBase>& cell);

    bool m_lowTime = false;
    float m_blinkValue = 255.0f;
    bool m_blinkRising = false;
    THolder<CCellBase> m_hoverCell;
    SoundPlaylist m_music;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_hoverMovie;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_animatedMovie;
    TarnEngine::WeakRef<TarnEngine::Instance_Base> m_hoverRect;
    int32_t m_cascade = 0;
    float m_hoverTime = 0.0f;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_leftPanel;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_resourceCounter;
};
