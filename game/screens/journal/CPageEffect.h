#pragma once
// One sheet of the journal book turning over. The page turn creates it under
// the book's movie, hands it the two page movies that are the sheet's sides
// and bends it once per step. Each page is captured once into a texture of
// its own, through one 1024 x 1024 render target that every sheet shares;
// the sheet is a 16 x 16 grid bent around a rolling cylinder, drawn twice:
// where it faces the viewer with the first page's picture, where it is turned
// over with the second page's, mirrored.

#include <cstdint>
#include <memory>

#include "engine/render/device/DeviceResources.h"
#include "engine/render/math/Rect.h"
#include "engine/scene/image/Distortion_Mesh.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/framework/TPoint.h"

class CPageEffect : public TarnEngine::Instance_Movie, public IPagingEffect {
    TARN_DECLARE_CLASS(CPageEffect)
    TARN_DECLARE_LUA_CLASS(CPageEffect)

public:
    static constexpr int32_t kTargetSize = 1024;
    static constexpr int32_t kGridColumns = 16;
    static constexpr int32_t kGridRows = 16;

    CPageEffect();

    // Captures both pages (the first page's size is the sheet's) and lays the
    // grid flat. Without the shared target the sheet keeps no pictures and no grid.
    void RenderPages(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& firstPage,
                     const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& secondPage) override;
    // Bends the grid to the progress (0 flat, towards 1 turned over); false
    // without the first page's picture or the grid.
    bool UpdateCurl(float progress) override;
    // Draws the page into the shared target and copies it into the image's texture.
    static bool RenderPageToTexture(const TarnEngine::WeakRef<TarnEngine::Instance_Base>& image,
                                    const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& page);
    // Releases the shared target (the next capture makes a new one); whether one was held.
    static bool ReleaseSharedTarget();
    // The target every sheet shares; null before the first capture.
    static const TarnEngine::IRenderTarget* GetSharedTarget();

    void Render(const TarnEngine::Matrix3& parentMatrix, float parentOpacity) override;

    // The page rectangle, (0, 0, W, H) once set up.
    const TarnEngine::RectF& GetPageRect() const { return m_pageRect; }
    const TarnEngine::Distortion_Mesh* GetGrid() const { return m_grid.get(); }
    bool HasPictures() const { return m_frontTexture && m_backTexture; }

    static void RegisterLua();

private:
    // The image child of that name, made from the definition when missing.
    TarnEngine::Instance_Base* PictureChild(const TarnEngine::WString& definition, const TarnEngine::WString& name);
    void SetTextureCoordinates(bool mirrored);

    TarnEngine::RectF m_pageRect;
    TPoint<float> m_startDirection;
    TPoint<float> m_endDirection;
    float m_rollLimit = 100.0f;
    int32_t m_columns = kGridColumns;
    int32_t m_rows = kGridRows;
    TarnEngine::Ref<TarnEngine::IResourceTexture> m_frontTexture;
    TarnEngine::Ref<TarnEngine::IResourceTexture> m_backTexture;
    TPoint<float> m_textureExtent;
    std::unique_ptr<TarnEngine::Distortion_Mesh> m_grid;
};
