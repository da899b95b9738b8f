/*
 * Keeps a scene node's placement, bounds, material and place in the draw order, and answers hit
 * tests. The placement setters only store values and mark caches stale; the local matrix and the
 * four corners are rebuilt when next read. The corners are kept in the parent's space, so a change
 * must also make every ancestor's bounds stale, and global answers walk up the parent chain. Hit
 * tests run the other way, down through movies to a leaf that answers for its movie. The draw
 * order itself lives in the parent, and a node can move or remove itself only while it is listed
 * there.
 */
#include "engine/scene/instance/Instance_Base.h"

#include <algorithm>
#include <cmath>

#include "engine/core/console/Console.h"
#include "engine/render/canvas/RenderCanvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/math/Rect.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Instance_Base, LuaSubclass, u"Base", &Instance_Base::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Instance_Base)

namespace {

// The parent a node may act through: a detached node still names its parent
// while it waits for release, but counts as unplaced.
Instance_Movie* PlacedParent(const Instance_Base& node) {
    Instance_Movie* parent = node.GetParent().Get();
    if (!parent) return nullptr;
    const auto& order = parent->GetRenderOrder();
    return std::find(order.begin(), order.end(), &node) != order.end() ? parent : nullptr;
}

// The axis-aligned box of the four corners.
RectF BoxAround(const TPoint<float> (&corners)[4]) {
    // The box starts at the first corner and not at zero; otherwise a shape far from the origin
    // would be stretched to include it.
    RectF box(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const TPoint<float>& corner : corners) box.Extend(corner);
    return box;
}

void TransformInPlace(float& x, float& y, const Matrix3& matrix) {
    TPoint<float> point(x, y);
    Matrix3::TransformPoint(point, point, matrix);
    x = point.x;
    y = point.y;
}

}  // namespace

// Without a renderer this does nothing, so nodes can be changed when none exists.
void InvalidateRenderer() {
    if (Renderer* renderer = Renderer::GetInstance()) renderer->Invalidate();
}

Instance_Base::Instance_Base() = default;

Instance_Base::~Instance_Base() = default;

// With create false the answer may be null, which lets callers ask without making a canvas. The
// node keeps ownership of what it returns.
IRenderCanvas* Instance_Base::GetCanvas(bool create) {
    if (!m_canvas && create) m_canvas = CreateRenderCanvas();
    return m_canvas.get();
}

void Instance_Base::RenderCanvas(const Matrix3& world, int32_t pass) {
    if (m_canvas && m_canvas->GetVisible() && !m_canvas->IsPassEmpty(pass)) m_canvas->Render(world, pass);
}

WeakRef<Instance_Movie> Instance_Base::GetParent() const { return m_parent; }

// Sets the back link only. The parent's render order and the cached bounds are left alone, so a
// node given a parent this way does not count as placed until the parent lists it.
void Instance_Base::SetParent(Instance_Movie* parent) { m_parent = parent; }

void Instance_Base::SetPosition(float x, float y) {
    m_x = x;
    m_y = y;
    InvalidateTransform(true);
}

// The one-axis setters go through the two-axis one, so the caches are marked stale in a single
// place.
void Instance_Base::SetX(float x) { SetPosition(x, m_y); }

void Instance_Base::SetY(float y) { SetPosition(m_x, y); }

void Instance_Base::SetScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    InvalidateTransform(true);
}

void Instance_Base::SetScaleX(float sx) { SetScale(sx, m_scaleY); }

void Instance_Base::SetScaleY(float sy) { SetScale(m_scaleX, sy); }

void Instance_Base::SetRotation(float radians) {
    m_rotation = radians;
    InvalidateTransform(true);
}

// Moves the pivot within the content. The pivot stays on the position, so it is the content that
// shifts on screen.
void Instance_Base::SetRegistrationPoint(float rx, float ry) {
    m_registrationX = rx;
    m_registrationY = ry;
    InvalidateTransform(true);
}

// translate(-registration) . scale . rotate . translate(position), so the
// registration point lands exactly on the position whatever the turn and scale.
const Matrix3& Instance_Base::GetLocalMatrix() {
    // With registration (10, 0), scale 2, no rotation and position (100, 50), the local point (10,
    // 0) lands on (100, 50) and (15, 0) lands on (110, 50).
    if (m_localMatrixValid) return m_localMatrix;
    Matrix3 matrix;
    matrix.MakeTranslation(-m_registrationX, -m_registrationY);
    matrix.Scale(m_scaleX, m_scaleY);
    Matrix3 rotation;
    rotation.m[0][0] = std::cos(m_rotation);
    rotation.m[0][1] = std::sin(m_rotation);
    rotation.m[1][0] = -std::sin(m_rotation);
    rotation.m[1][1] = std::cos(m_rotation);
    // Scaling must come before the rotation: the other way round, unequal scales would skew a
    // rotated node.
    Matrix3::Multiply(matrix, matrix, rotation);
    // Adding to the last row equals multiplying by a translation on the right, so the position is
    // neither scaled nor rotated.
    matrix.m[2][0] += m_x;
    matrix.m[2][1] += m_y;
    m_localMatrix = matrix;
    m_localMatrixValid = true;
    return m_localMatrix;
}

// A movie's bounds depend on its children, so every ancestor's bounds go stale too.
void Instance_Base::InvalidateTransform(bool matrixToo) {
    m_boundsValid = false;
    // A node's matrix does not depend on its content, so it can stay valid when only the content's
    // extent changed.
    if (matrixToo) m_localMatrixValid = false;
    InvalidateAncestors();
}

// Only bounds are marked, since an ancestor's matrix does not depend on its children. The walk
// goes up to the root and does not stop at an ancestor that is already stale.
void Instance_Base::InvalidateAncestors() {
    for (Instance_Movie* parent = m_parent.Get(); parent; parent = parent->m_parent.Get()) {
        parent->m_boundsValid = false;
    }
}

void Instance_Base::UpdateBounds() {
    if (m_boundsValid) return;
    const Matrix3& matrix = GetLocalMatrix();
    Point local[4];
    // A fixed rectangle replaces the computed content bounds, and it still goes through the node's
    // matrix. A rectangle of 10 by 20 at the origin, with scale 2 and position (100, 50), gives
    // corners from (100, 50) to (120, 90).
    if (m_useHitRect) {
        // The order is top left, bottom left, top right, bottom right. It does not run around the
        // outline, so code that joins the corners in sequence would draw a crossed shape.
        local[0] = {m_hitRectX, m_hitRectY};
        local[1] = {m_hitRectX, m_hitRectY + m_hitRectHeight};
        local[2] = {m_hitRectX + m_hitRectWidth, m_hitRectY};
        local[3] = {m_hitRectX + m_hitRectWidth, m_hitRectY + m_hitRectHeight};
    } else {
        CalculateBounds(local);
    }
    for (int i = 0; i < 4; ++i) Matrix3::TransformPoint(m_corners[i], local[i], matrix);
    m_boundsValid = true;
}

// Points into the node's own storage, in the parent's space; the values change when the bounds are
// next rebuilt.
const Instance_Base::Point* Instance_Base::GetCorners() {
    UpdateBounds();
    return m_corners;
}

void Instance_Base::GetBounds(float& left, float& top, float& right, float& bottom, bool global) {
    UpdateBounds();
    // Works on a copy, so the cached corners stay in the parent's space. For the same reason the
    // global conversion starts at the parent: starting at this node would apply its matrix twice.
    Point corners[4] = {m_corners[0], m_corners[1], m_corners[2], m_corners[3]};
    if (global) {
        if (Instance_Movie* parent = m_parent.Get()) {
            for (Point& corner : corners) parent->LocalToGlobal(corner.x, corner.y);
        }
    }
    // The box is taken after the conversion, so it fits the rotated corners. A 10 by 10 square
    // turned by 45 degrees measures about 14.1 each way.
    const RectF box = BoxAround(corners);
    left = box.left;
    top = box.top;
    right = box.right;
    bottom = box.bottom;
}

// Tests the global upright box with both edges included, whereas HitTestNode leaves out the right
// and bottom edges.
bool Instance_Base::ContainsPoint(float x, float y) {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    GetBounds(left, top, right, bottom, true);
    return left <= x && x <= right && top <= y && y <= bottom;
}

float Instance_Base::GetWidth(bool global) {
    float left, top, right, bottom;
    GetBounds(left, top, right, bottom, global);
    return right - left;
}

float Instance_Base::GetHeight(bool global) {
    float left, top, right, bottom;
    GetBounds(left, top, right, bottom, global);
    return bottom - top;
}

// The rectangle is in the node's own space. It then serves for bounds and for the first hit-test
// check in place of CalculateBounds.
void Instance_Base::SetFixedBounds(float left, float top, float width, float height) {
    m_hitRectX = left;
    m_hitRectY = top;
    m_hitRectWidth = width;
    m_hitRectHeight = height;
    m_useHitRect = true;
    InvalidateTransform(true);
}

Instance_Base::Point Instance_Base::GetGlobalPosition() {
    // The registration point lands on the position, so the position taken through the parent's
    // chain is where that point is globally. The node's own matrix must not be applied.
    Point position(m_x, m_y);
    if (Instance_Movie* parent = m_parent.Get()) parent->LocalToGlobal(position.x, position.y);
    return position;
}

void Instance_Base::LocalToGlobal(float& x, float& y) {
    // The node's own matrix comes first, then each ancestor's up to the root.
    for (Instance_Base* node = this; node; node = node->m_parent.Get()) {
        TransformInPlace(x, y, node->GetLocalMatrix());
    }
}

bool Instance_Base::GlobalToLocal(float& x, float& y) {
    std::vector<Instance_Base*> chain;
    // The chain is gathered from the node upward and then walked backward, because the root's
    // transform was applied last and has to be undone first.
    for (Instance_Base* node = this; node; node = node->m_parent.Get()) chain.push_back(node);
    // Working copies keep x and y untouched when a matrix on the way cannot be inverted, for
    // example with a scale of 0.
    float px = x, py = y;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Matrix3 inverse;
        if (!InvertMatrix3(inverse, (*it)->GetLocalMatrix())) return false;
        TransformInPlace(px, py, inverse);
    }
    x = px;
    y = py;
    return true;
}

Instance_Base::Point Instance_Base::GetLocalMousePosition() {
    Point mouse;
    if (UserInterface* ui = UserInterface::GetInstance()) mouse = ui->GetMousePosition();
    // The result of the conversion is not checked: if it fails, the global position is returned as
    // it is.
    GlobalToLocal(mouse.x, mouse.y);
    return mouse;
}

void Instance_Base::GetMousePosition(float& x, float& y) {
    const Point mouse = GetLocalMousePosition();
    x = mouse.x;
    y = mouse.y;
}

// The value is stored without clamping and touches no bounds; it takes effect when BeginRender
// multiplies it with the parent's opacity.
void Instance_Base::SetOpacity(float opacity) {
    m_opacity = opacity;
    InvalidateRenderer();
}

void Instance_Base::SetVisible(bool visible) {
    m_visible = visible;
    InvalidateRenderer();
}

void Instance_Base::SetMaterial(int32_t material) {
    m_material = material;
    InvalidateRenderer();
}

void Instance_Base::SetAllowFiltering(bool allow) {
    m_allowFiltering = allow;
    InvalidateRenderer();
}

// Turning the mask layer on replaces the whole word, flags included.
void Instance_Base::ToggleMaskBase(bool on) {
    // Nothing is written when the layer flag already has the wanted state. Turning it off sets
    // plain alpha; the material from before the layer is not remembered.
    const bool isLayer = (m_material & eMaterialMaskLayer) != 0;
    if (on && !isLayer) SetMaterial(eMaterialMaskLayer);
    if (!on && isLayer) SetMaterial(eMaterialAlpha);
}

namespace {

void ToggleFlag(Instance_Base& node, int32_t flag, bool on) {
    const int32_t word = node.GetMaterial();
    const int32_t wanted = on ? (word | flag) : (word & ~flag);
    // Writes only on a change, which avoids asking the renderer for a redraw when the flag already
    // has that state.
    if (wanted != word) node.SetMaterial(wanted);
}

}  // namespace

void Instance_Base::ToggleMaskIn(bool on) { ToggleFlag(*this, eMaterialMaskedIn, on); }

void Instance_Base::ToggleMaskOut(bool on) { ToggleFlag(*this, eMaterialMaskedOut, on); }

void Instance_Base::ToggleMaskClear(bool on) { ToggleFlag(*this, eMaterialMaskClear, on); }

// On false the outputs are not written and the caller must skip the node. An opacity of 0 still
// returns true. Opacities multiply down the tree: 0.5 under a parent at 0.5 gives 0.25.
bool Instance_Base::BeginRender(const Matrix3& parentMatrix, float parentOpacity, Matrix3& world, float& opacity) {
    if (!m_visible) return false;
    opacity = m_opacity * parentOpacity;
    // The local matrix stands first, so a point goes through the node's own transform and then the
    // parent's.
    Matrix3::Multiply(world, GetLocalMatrix(), parentMatrix);
    return true;
}

// A movie is marked while it is in the list of this test only: a leaf tested
// on its own lists its movie every time.
WeakRef<Instance_Base> Instance_Base::HitTestRecursive(float x, float y, bool boundsHit, bool honourInput,
                                                       HitList* list) {
    // The caller's list may already hold movies, so only the entries added from here on are
    // unmarked afterwards. A mark left set would keep that movie out of the list of the next test.
    const size_t first = list ? list->size() : 0;
    WeakRef<Instance_Base> hit = HitTestNode(x, y, boundsHit, honourInput, list);
    if (!list) return hit;
    for (size_t i = first; i < list->size(); ++i) {
        if (Instance_Movie* movie = (*list)[i].Get()) movie->m_inHitList = false;
    }
    return hit;
}

// The point must lie in [min, max) of the corners on both axes; a leaf hit
// makes its movie count as hit; movies gather in the list innermost first.
WeakRef<Instance_Base> Instance_Base::HitTestNode(float x, float y, bool boundsHit, bool honourInput, HitList* list) {
    // A node with input off ends the search for its whole branch, but only if the caller asked for
    // input to be honoured.
    if (honourInput && !m_inputEnabled) return {};
    UpdateBounds();
    const RectF box = BoxAround(m_corners);
    // The point and the corners are both in the parent's space. This is a cheap first check: for a
    // rotated node the box is larger than the content, and the exact answer comes from the local
    // test below. With the far edges left out, two nodes that touch never both claim the shared
    // edge.
    if (!(box.left <= x && x < box.right && box.top <= y && y < box.bottom)) return {};
    Matrix3 inverse;
    // A node that cannot be inverted (scale 0) has no content to hit.
    if (!InvertMatrix3(inverse, GetLocalMatrix())) return {};
    float lx = x, ly = y;
    TransformInPlace(lx, ly, inverse);
    // A movie passes the point, now in its own space, on to its children together with both flags.
    // A leaf has no use for boundsHit.
    if (Instance_Movie* movie = DynamicCast<Instance_Movie>(this)) {
        return movie->HitTestChildren(lx, ly, boundsHit, honourInput, list);
    }
    if (!HitTestLocal(lx, ly)) return {};
    // A hit is reported as the movie that holds the leaf, so a leaf without a parent cannot be
    // hit.
    Instance_Movie* parent = m_parent.Get();
    if (!parent) return {};
    // Several leaves of one movie may be hit in a single test; the mark keeps the movie from being
    // listed twice without searching the list.
    if (list && !parent->m_inHitList) {
        list->push_back(WeakRef<Instance_Movie>(parent));
        parent->m_inHitList = true;
    }
    return WeakRef<Instance_Base>(parent);
}

WeakRef<Instance_Base> Instance_Base::HitTest(float globalX, float globalY, bool boundsHit, bool honourInput,
                                              HitList* list) {
    if (Instance_Movie* parent = m_parent.Get()) {
        // The recursive test expects a point in the parent's space. If the parent chain cannot be
        // inverted there is no such point, and the answer is no hit.
        if (!parent->GlobalToLocal(globalX, globalY)) return {};
    }
    return HitTestRecursive(globalX, globalY, boundsHit, honourInput, list);
}

// Without a parent the mouse is taken in global coordinates.
bool Instance_Base::IsMouseOver() {
    Point mouse;
    if (Instance_Movie* parent = m_parent.Get()) {
        mouse = parent->GetLocalMousePosition();
    } else if (UserInterface* ui = UserInterface::GetInstance()) {
        mouse = ui->GetMousePosition();
    }
    HitList list;
    // Disabled nodes count too, because honourInput is false. The answer is read from the list,
    // where a leaf that is hit enters its movie.
    HitTestRecursive(mouse.x, mouse.y, true, false, &list);
    return !list.empty();
}

void Instance_Base::MoveToFront() {
    Instance_Movie* parent = PlacedParent(*this);
    if (!parent) return;
    auto& order = parent->m_renderOrder;
    // PlacedParent has already found the node in this list, so the search cannot end at end(),
    // which would be invalid to erase. The back of the list is the front of the picture.
    order.erase(std::find(order.begin(), order.end(), this));
    order.push_back(this);
    InvalidateRenderer();
}

void Instance_Base::MoveToBack() {
    Instance_Movie* parent = PlacedParent(*this);
    if (!parent) return;
    auto& order = parent->m_renderOrder;
    order.erase(std::find(order.begin(), order.end(), this));
    order.insert(order.begin(), this);
    InvalidateRenderer();
}

// Places the node just before (behind) or just after (in front of) the
// sibling; nothing unless both stand in the same parent's render order.
void Instance_Base::MoveNextTo(Instance_Base* sibling, bool inFront) {
    Instance_Movie* parent = PlacedParent(*this);
    if (!parent || !sibling || sibling == this || PlacedParent(*sibling) != parent) return;
    auto& order = parent->m_renderOrder;
    // Indices are used because erasing would invalidate iterators into the list.
    const auto nodeIndex = std::find(order.begin(), order.end(), this) - order.begin();
    auto siblingIndex = std::find(order.begin(), order.end(), sibling) - order.begin();
    order.erase(order.begin() + nodeIndex);
    // Removing an earlier node shifts the sibling down by one. In A, B, C, moving A in front of C
    // starts with indices 0 and 2; after the erase C is at 1, and inserting at 2 gives B, C, A.
    if (nodeIndex < siblingIndex) --siblingIndex;
    order.insert(order.begin() + siblingIndex + (inFront ? 1 : 0), this);
    InvalidateRenderer();
}

void Instance_Base::MoveInFrontOf(const WeakRef<Instance_Base>& sibling) { MoveNextTo(sibling.Get(), true); }

void Instance_Base::MoveBehind(const WeakRef<Instance_Base>& sibling) { MoveNextTo(sibling.Get(), false); }

// The removal goes through the parent, by name, and the flag is ignored. A node that is not in its
// parent's render order is left as it is.
void Instance_Base::Delete(bool) {
    if (Instance_Movie* parent = PlacedParent(*this)) parent->RemoveChildByName(m_name);
}

bool Instance_Base::CanBeDeleted() const {
    const Instance_Movie* parent = m_parent.Get();
    return (parent && parent->GetFrozen()) || m_timelineTrack == -1;
}

// Copies placement, look and input state; name, parent and canvas stay the node's own. The cached
// matrix and corners travel together with their valid flags, since a flag without its cache would
// present old values as current.
void Instance_Base::CopyFrom(const WeakRef<Instance_Base>& source) {
    const Instance_Base* from = source.Get();
    if (!from || from == this) return;
    m_useHitRect = from->m_useHitRect;
    m_boundsValid = from->m_boundsValid;
    m_localMatrixValid = from->m_localMatrixValid;
    m_inputEnabled = from->m_inputEnabled;
    m_material = from->m_material;
    m_opacity = from->m_opacity;
    m_allowFiltering = from->m_allowFiltering;
    m_hitRectX = from->m_hitRectX;
    m_hitRectY = from->m_hitRectY;
    m_hitRectWidth = from->m_hitRectWidth;
    m_hitRectHeight = from->m_hitRectHeight;
    m_registrationX = from->m_registrationX;
    m_registrationY = from->m_registrationY;
    m_rotation = from->m_rotation;
    m_scaleX = from->m_scaleX;
    m_scaleY = from->m_scaleY;
    std::copy(std::begin(from->m_corners), std::end(from->m_corners), std::begin(m_corners));
    m_localMatrix = from->m_localMatrix;
    m_x = from->m_x;
    m_y = from->m_y;
    m_visible = from->m_visible;
    // The node's own caches came with the copy, so only the ancestors need marking here.
    InvalidateAncestors();
}

void Instance_Base::Inspect(Console& console) {
    WString path;
    for (Instance_Movie* parent = m_parent.Get(); parent; parent = parent->m_parent.Get()) {
        // Each ancestor is put in front of what was gathered so far, so the root comes first: an
        // Icon in Panel in Main prints as Main.Panel.Icon.
        path = parent->GetName() + u"." + path;
    }
    WString line = u"-={" + path + m_name + u"}=-";
    // Every scene class is created by name; only such classes are named.
    if (const RClass* cls = DynamicCast<RInstanceClass>(GetClass())) line += u" (" + AnsiToWide(cls->GetName()) + u")";
    console.Print(line);
    float left, top, right, bottom;
    GetBounds(left, top, right, bottom, true);
    // The last two pairs are the left and top edges and the right and bottom edges in global
    // coordinates, not a position and a size.
    console.Print(WString::Format(u"A: %.2f P: %.1f %.1f S: %.2f %.2f R: %.3f @ %.1f,%.1f x %.1f,%.1f", m_opacity, m_x,
                                  m_y, m_scaleX, m_scaleY, m_rotation, left, top, right, bottom));
    const Point mouse = GetLocalMousePosition();
    console.Print(WString::Format(u"M: %.2f, %.2f", mouse.x, mouse.y));
}

bool Instance_Base::IsParticleEffect() const {
    // The class is looked up by name, so this code needs no header of it; if no such class is
    // registered the answer is false.
    const RClass* effect = RClass::FindClass("Instance_Effect");
    return effect && RObject::IsKindOf(effect);
}

// Returns the number of values pushed, as a Lua function must. The node's table is made on the
// first push; if it cannot be pushed, nil takes its place and still counts as one. Only a null
// state gives 0.
int Instance_Base::PushLua(lua_State* L) {
    if (!L) return 0;
    if (!HasTable()) CreateLuaTable(nullptr);
    if (PushTable()) return 1;
    lua_pushnil(L);
    return 1;
}

}  // namespace TarnEngine
