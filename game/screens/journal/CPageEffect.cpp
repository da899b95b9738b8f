/*
 * Captures two page movies as textures and draws them as the two sides of a sheet that rolls over.
 * RenderPages has to come first: it takes the pictures and builds the grid, and if it fails both
 * stay empty, so UpdateCurl returns false and Render draws nothing. UpdateCurl then moves only the
 * grid's positions, while Render rewrites its texture coordinates before each of its two passes.
 * Captures share one render target, so each picture is copied out before the next page is drawn.
 */
#include "game/screens/journal/CPageEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/core/lua/LuaObject.h"
#include "engine/render/Renderer.h"
#include "engine/scene/image/Instance_Image.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(CPageEffect, Instance_Movie, u"CPageEffect", &CPageEffect::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CPageEffect)

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The direction in which the fold faces swings between these two angles in radians. It starts at
// about (0.48, 0.88), which lifts the sheet by a corner, and ends at (1, 0), where the fold stands
// upright.
constexpr float kStartAngle = 0.5f;
constexpr float kEndAngle = kPi / 2.0f;
constexpr char16_t kFirstPicture[] = u"renderTexture1";
constexpr char16_t kSecondPicture[] = u"renderTexture2";

// The render target every sheet draws its pages into, with the device that
// made it. Never destroyed: at exit the device is gone, and a target must
// not be released after its device. A target of a device that has since
// been replaced is set aside untouched for the same reason.
struct SharedTarget {
    Ref<IRenderTarget> target;
    const IGIL* device = nullptr;
    std::vector<Ref<IRenderTarget>> setAside;
};

SharedTarget& Shared() {
    static auto* shared = new SharedTarget;
    return *shared;
}

IRenderTarget* SharedTargetFor(Renderer& renderer) {
    SharedTarget& shared = Shared();
    if (shared.target && shared.device != renderer.GetDevice()) {
        shared.setAside.push_back(std::move(shared.target));
        // The test below relies on this reference being empty, so it is cleared explicitly after
        // the move.
        shared.target = Ref<IRenderTarget>();
    }
    if (!shared.target) {
        shared.target = renderer.CreateRenderTarget(nullptr, CPageEffect::kTargetSize, CPageEffect::kTargetSize, false);
        // The device is not recorded on failure, and the next capture tries again.
        if (!shared.target) return nullptr;
        shared.target->SetOption(true);
        shared.device = renderer.GetDevice();
    }
    return shared.target.Get();
}

// The angle is measured from the y axis: 0 gives (0, 1) and a quarter turn gives (1, 0). The
// result has unit length.
TPoint<float> Direction(float angle) { return {std::sin(angle), std::cos(angle)}; }

float Dot(const TPoint<float>& a, const TPoint<float>& b) { return a.x * b.x + a.y * b.y; }

void MoveBy(Instance_Base& instance, float dx, float dy) {
    const auto position = instance.GetPosition();
    instance.SetPosition(position.x + dx, position.y + dy);
}

}  // namespace

void CPageEffect::RegisterLua() { RegisterPlainLuaClass<CPageEffect>("CPageEffect", Instance_Movie::LuaClassName()); }

CPageEffect::CPageEffect()
    : m_startDirection(Direction(kStartAngle)), m_endDirection(Direction(kEndAngle)) {}

// Targets set aside from earlier devices are not touched; they stay held.
bool CPageEffect::ReleaseSharedTarget() {
    SharedTarget& shared = Shared();
    const bool held = static_cast<bool>(shared.target);
    shared.target = Ref<IRenderTarget>();
    shared.device = nullptr;
    return held;
}

const IRenderTarget* CPageEffect::GetSharedTarget() { return Shared().target.Get(); }

bool CPageEffect::RenderPageToTexture(const WeakRef<Instance_Base>& image, const WeakRef<Instance_Movie>& page) {
    Renderer* renderer = Renderer::GetInstance();
    auto* picture = DynamicCast<Instance_Image>(image.Get());
    // Checked before the shared target is asked for, so a call that cannot succeed does not create
    // one.
    if (!renderer || !picture || !picture->GetTexture() || !page) return false;
    IRenderTarget* target = SharedTargetFor(*renderer);
    if (!target) {
        WriteLogLine(kLogUi, "journal", "no render target for the page turn", u"");
        return false;
    }
    if (!renderer->RenderInstanceToTarget(target, page, nullptr, true)) return false;
    target->CopyToTexture(picture->GetTexture().Get());
    return true;
}

// A second set-up of the same sheet finds its two pictures already there and captures into them again.
Instance_Base* CPageEffect::PictureChild(const WString& definition, const WString& name) {
    if (Instance_Base* existing = GetChildByName(name).Get()) return existing;
    return CreateInstance(definition, name).Get();
}

void CPageEffect::RenderPages(const WeakRef<Instance_Movie>& firstPage, const WeakRef<Instance_Movie>& secondPage) {
    // Dropped before anything can fail, so an early return leaves an empty sheet and not the
    // pictures of an earlier turn.
    m_grid.reset();
    m_frontTexture = Ref<IResourceTexture>();
    m_backTexture = Ref<IResourceTexture>();
    Instance_Movie* first = firstPage.Get();
    Instance_Movie* second = secondPage.Get();
    if (!first || !second) return;
    // The first page's size is used for both captures and for the grid, so the two pages need to
    // be equally large.
    const float width = first->GetWidth(true);
    const float height = first->GetHeight(true);
    // The pages' own placement moves into their registration points while
    // they are drawn, so each is drawn from its top-left corner; on screen
    // nothing moves.
    std::vector<Instance_Movie*> parents;
    for (Instance_Movie* page : {first, second}) {
        Instance_Movie* parent = page->GetParent().Get();
        // A parent shared by both pages is listed once. Listed twice, it would be moved by a whole
        // page size while each page's registration point makes up for only half.
        if (parent && std::find(parents.begin(), parents.end(), parent) == parents.end()) parents.push_back(parent);
        page->SetRegistrationPoint(-width / 2.0f, -height / 2.0f);
    }
    for (Instance_Movie* parent : parents) MoveBy(*parent, -width / 2.0f, -height / 2.0f);
    Instance_Base* front = PictureChild(u"left_1024.png", kFirstPicture);
    Instance_Base* back = PictureChild(u"right_1024.png", kSecondPicture);
    if (Renderer* renderer = Renderer::GetInstance()) renderer->SetCullMode(CullMode::None);
    // The second capture is skipped when the first one fails.
    const bool captured = RenderPageToTexture(WeakRef<Instance_Base>(front), firstPage) &&
                          RenderPageToTexture(WeakRef<Instance_Base>(back), secondPage);
    // Whatever the captures gave, the pages and their parents are put back where they were.
    for (Instance_Movie* page : {first, second}) page->SetRegistrationPoint(0.0f, 0.0f);
    for (Instance_Movie* parent : parents) MoveBy(*parent, width / 2.0f, height / 2.0f);
    if (!captured) return;
    m_pageRect = RectF(0.0f, 0.0f, width, height);
    // The casts need no check here: a capture succeeds only for an image that has a texture.
    m_frontTexture = DynamicCast<Instance_Image>(front)->GetTexture();
    m_backTexture = DynamicCast<Instance_Image>(back)->GetTexture();
    // Only their textures are wanted; left visible, the images would be drawn flat along with the
    // movie.
    front->SetVisible(false);
    back->SetVisible(false);
    // A page fills just the top-left part of the square target: 768 x 512 gives the extent (0.75,
    // 0.5). Pages have to fit into kTargetSize.
    m_textureExtent = {width / kTargetSize, height / kTargetSize};
    m_grid = std::make_unique<Distortion_Mesh>();
    m_grid->Init(m_columns, m_rows, RectF(0.0f, 0.0f, m_textureExtent.x, m_textureExtent.y));
    for (int32_t row = 0; row < m_rows; ++row) {
        for (int32_t column = 0; column < m_columns; ++column) {
            Distortion_Mesh::Vertex vertex = m_grid->GetVertex(column, row);
            vertex.x = 0.0f;
            vertex.y = 0.0f;
            m_grid->SetVertex(column, row, vertex);
        }
    }
    SetTextureCoordinates(false);
    // At progress 0 the fold passes through the corner itself, so every vertex keeps its flat
    // place.
    UpdateCurl(0.0f);
}

bool CPageEffect::UpdateCurl(float progress) {
    if (!m_frontTexture || !m_grid) return false;
    const float width = m_pageRect.right - m_pageRect.left;
    const float height = m_pageRect.bottom - m_pageRect.top;
    TPoint<float> direction = m_startDirection * (1.0f - progress) + m_endDirection * progress;
    // A blend of two unit vectors is shorter than 1, about 0.86 halfway, and the distances below
    // are right only for a unit direction.
    direction.Normalize();
    const TPoint<float> across(-direction.y, direction.x);
    // The corner lying furthest along the direction, where the fold starts; for the start
    // direction it is the bottom-right one.
    const TPoint<float> corner(direction.x < 0.0f ? -width / 2.0f : width / 2.0f,
                               direction.y < 0.0f ? -height / 2.0f : height / 2.0f);
    const TPoint<float> fold = corner - direction * (progress * width);
    // This is the length of paper on the roll, half a circumference, so the radius is roll / pi
    // and at most m_rollLimit. Near the left edge the remaining distance limits it, and at
    // progress 1 it is 0: the sheet then lies fully mirrored across that edge.
    const float roll = std::min(fold.x + width / 2.0f, m_rollLimit * kPi);
    // Draws the bulge in as the turn ends, for example to half at progress 0.75. The max keeps a
    // progress above 1 from taking the root of a negative number.
    const float flatten = std::sqrt(std::max(0.0f, 1.0f - progress));
    const float foldDistance = Dot(fold, direction);
    for (int32_t row = 0; row < m_rows; ++row) {
        for (int32_t column = 0; column < m_columns; ++column) {
            const TPoint<float> flat(static_cast<float>(column) / static_cast<float>(m_columns - 1) * width - width / 2.0f,
                                     static_cast<float>(row) / static_cast<float>(m_rows - 1) * height - height / 2.0f);
            // The signed distance past the fold line; negative means not yet lifted, and the
            // vertex stays flat.
            const float s = Dot(flat, direction) - foldDistance;
            TPoint<float> point = flat;
            if (s >= 0.0f) {
                const TPoint<float> foot = fold + across * Dot(flat - fold, across);
                // As s is at least 0 here, a roll of 0 never enters this branch and the division
                // by roll is never by zero.
                if (roll > s) {
                    // Seen from above, paper on the roll moves out and back again. With a roll of
                    // 314, s = 157 lies about 100 beyond the fold before flattening, and s = 314
                    // is back on it, where the other branch continues without a gap.
                    point = foot + direction * ((roll / kPi) * std::sin(kPi * s / roll) * flatten);
                } else {
                    // Paper past the roll lies back over the sheet: with a roll of 314, s = 514
                    // ends up 200 behind the fold.
                    point = foot - direction * (s - roll);
                }
            }
            Distortion_Mesh::Vertex vertex = m_grid->GetVertex(column, row);
            vertex.x = point.x;
            vertex.y = point.y;
            m_grid->SetVertex(column, row, vertex);
        }
    }
    return true;
}

void CPageEffect::SetTextureCoordinates(bool mirrored) {
    for (int32_t row = 0; row < m_rows; ++row) {
        for (int32_t column = 0; column < m_columns; ++column) {
            // Dividing by columns - 1 puts the last column exactly on the extent; the grid
            // therefore needs at least two columns and two rows.
            const float u = static_cast<float>(column) / static_cast<float>(m_columns - 1) * m_textureExtent.x;
            Distortion_Mesh::Vertex vertex = m_grid->GetVertex(column, row);
            // The turned-over side is seen left to right reversed, and running u backwards makes
            // its picture readable again. With an extent of 0.75, column 0 gets 0.75 and the last
            // column 0.
            vertex.u = mirrored ? m_textureExtent.x - u : u;
            vertex.v = static_cast<float>(row) / static_cast<float>(m_rows - 1) * m_textureExtent.y;
            m_grid->SetVertex(column, row, vertex);
        }
    }
}

// The sheet's cells keep the screen's clockwise winding where it faces the
// viewer; laid back over itself beyond the roll, they turn counter-clockwise.
void CPageEffect::Render(const Matrix3& parentMatrix, float parentOpacity) {
    if (!m_frontTexture) return;
    Instance_Movie::Render(parentMatrix, parentOpacity);
    Renderer* renderer = Renderer::GetInstance();
    Matrix3 world;
    float opacity = 0.0f;
    if (!renderer || !m_grid || !BeginRender(parentMatrix, parentOpacity, world, opacity)) return;
    const auto alpha = static_cast<uint32_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
    // White with the opacity in the top byte, so the pictures keep their colours: opacity 0.5
    // gives 127, or 0x7FFFFFFF. The clamp keeps the alpha within one byte.
    const uint32_t color = (alpha << 24) | 0xFFFFFFu;
    RenderMaterial material;
    material.word = GetMaterial();
    material.filtering = 1;
    // Flushed before each change of the cull mode, so that drawing queued so far still uses the
    // old one.
    renderer->Flush();
    renderer->SetCullMode(CullMode::CounterClockwise);
    SetTextureCoordinates(false);
    material.texture = m_frontTexture;
    m_grid->Render(material, world, color, true);
    renderer->Flush();
    // Now the cells facing the viewer are dropped and the turned-over ones remain. Both passes use
    // the same grid, so the first must be flushed before its coordinates are rewritten.
    renderer->SetCullMode(CullMode::Clockwise);
    SetTextureCoordinates(true);
    material.texture = m_backTexture;
    m_grid->Render(material, world, color, true);
    renderer->Flush();
    // Culling is left off for whatever is drawn after the sheet.
    renderer->SetCullMode(CullMode::None);
}
