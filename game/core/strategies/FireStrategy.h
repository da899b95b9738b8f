#pragma once
// Torch light of quest levels: a level that holds torches is dark. A darkness
// layer covers the board, with light circles cut out around the centre of
// the view and around every torch the player has lit by clicking it. Each
// redraw renders the darkness into a small texture that is stretched over the
// screen and cross-faded over the previous one; a recreated graphics device
// gets the darkness drawn again. The player's first dark levels are a little
// brighter.

#include <cstdint>
#include <vector>

#include "engine/render/device/RenderEvents.h"
#include "game/core/board/BoardObjects.h"
#include "game/core/board/IBoardStrategy.h"
#include "game/core/board/MatchBoard.h"

class CFireStrategy : public IBoardStrategy, public TarnEngine::IRecreateFinishListener {
public:
    static THolder<IBoardStrategy> Create();
    ~CFireStrategy() override;

    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;
    void OnRecreateFinished() override;

    // Swaps the layers and renders the darkness around the cell into the front one.
    void RedrawDarkness(CMatchBoard& board, const TPoint<int32_t>& point);
    // Lights the torches on the cell (the first click starts their fire) and redraws.
    void LightTorchAt(CMatchBoard& board, int32_t column, int32_t row);
    // Takes the torch's cells out of play.
    static void PinTorch(CMatchBoard& board, const THolder<CGameObjectBase>& torch);
    // The board's lights: the view light, then every torch light.
    void RebuildLights(CMatchBoard& board);
    // A darkness layer of the image definition in the board's parent movie,
    // stretched over the screen in front of the board.
    WeakRef<Instance_Base> CreateDarknessLayer(CMatchBoard& board, const WString& definition, const WString& name);

    // One texel (32-bit ARGB) of the darkness at (x, y) in cells, under the
    // lights, after that many dark levels: opaque black outside every light,
    // clear well inside one, a soft edge between.
    static uint32_t DarknessTexel(float x, float y, const std::vector<SBoardLight>& lights, int32_t darkLevels);

    bool IsEnabled() const { return m_enabled; }
    const std::vector<THolder<CGameObjectBase>>& GetTorches() const { return m_torches; }
    const std::vector<SBoardLight>& GetTorchLights() const { return m_torchLights; }
    const WeakRef<Instance_Base>& GetFrontLayer() const { return m_frontLayer; }
    const WeakRef<Instance_Base>& GetBackLayer() const { return m_backLayer; }
    float GetFadeTime() const { return m_fadeTime; }
    // Where the front layer is centred, in the board movie's space.
    const TPoint<float>& GetFrontPosition() const { return m_frontPos; }

private:
    CFireStrategy() = default;
    // Writes the darkness around (column, row) into the front layer's texture.
    void RenderDarkness(CMatchBoard& board, int32_t column, int32_t row);
    // The point of the board's first light, or the view light's place when there is none.
    TPoint<int32_t> FirstLight(const CMatchBoard& board) const;

    CMatchBoard* m_board = nullptr;
    TPoint<int32_t> m_viewCell;
    bool m_viewMoving = false;
    float m_fadeTime = -1.0f;
    float m_fadeDuration = 1.5f;
    int32_t m_viewLightRadius = 5;
    std::vector<THolder<CGameObjectBase>> m_torches;
    WeakRef<Instance_Base> m_frontLayer;
    WeakRef<Instance_Base> m_backLayer;
    int32_t m_layerWidth = 64;
    int32_t m_layerHeight = 64;
    TPoint<float> m_frontPos;
    TPoint<float> m_backPos;
    float m_coverWidth = 1224.0f;
    float m_coverHeight = 968.0f;
    bool m_needsRedraw = true;
    bool m_enabled = true;
    bool m_registered = false;
    std::vector<SBoardLight> m_torchLights;
};
