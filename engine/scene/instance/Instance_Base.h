#pragma once
// The node of the scene tree. Every visible thing is one: movies hold
// children, texts, images and particle effects draw. The base owns what all
// nodes share: the 2D transform with its cached local matrix (translate by
// minus the registration point, scale, rotate, translate by the position),
// the cached bounds corners in the parent's space, local/global conversion,
// the hit test the user interface hovers and clicks with, the drawing
// traversal, the material word with its mask toggles, the render-order moves
// and deferred deletion through the parent.
//
// Nodes are reference-counted: a parent holds each child strongly, everyone
// else through WeakRef. Deleting a node only detaches it into its parent's
// pending list; the parent releases it at the end of its own update, so no
// traversal ever meets a destroyed node.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "engine/core/lua/LuaObject.h"
#include "engine/render/device/RenderMaterial.h"
#include "engine/render/math/Matrix3.h"

namespace TarnEngine {

class Console;
class Instance_Movie;
class IRenderCanvas;

// Movies gathered by one hit test: innermost first, topmost first, each once.
using HitList = std::vector<WeakRef<Instance_Movie>>;

// Bits of the timeline-lock word: while set, the timeline leaves that property alone.
enum TimelineLock : uint32_t {
    kLockPosition = 1,
    kLockScale = 2,
    kLockRotation = 4,
    kLockOpacityColour = 8,
};

class Instance_Base : public LuaSubclass {
    TARN_DECLARE_CLASS(Instance_Base)
    TARN_DECLARE_LUA_CLASS(Instance_Base)

public:
    using Point = TPoint<float>;

    Instance_Base();
    ~Instance_Base() override;

    // --- Identity ---
    const WString& GetName() const { return m_name; }
    virtual void SetName(const WString& name) { m_name = name; }
    // The movie that holds the node; empty for the root and for unplaced nodes.
    WeakRef<Instance_Movie> GetParent() const;
    // Set by the movie that places the node.
    void SetParent(Instance_Movie* parent);
    WeakRef<Instance_Base> GetWeakRef() { return WeakRef<Instance_Base>(this); }
    // The definition the node was made from (name and same-name index); empty for nodes made by code.
    const WString& GetDefinitionName() const { return m_definitionName; }
    uint32_t GetDefinitionIndex() const { return m_definitionIndex; }
    void SetDefinition(const WString& name, uint32_t index) {
        m_definitionName = name;
        m_definitionIndex = index;
    }
    // The parent's movie-definition track that made the node; -1 for nodes made by code.
    int32_t GetTimelineTrack() const { return m_timelineTrack; }
    void SetTimelineTrack(int32_t track) { m_timelineTrack = track; }
    bool IsUnloaded() const { return m_unloaded; }
    // Between the start of the node's unload and its end (a movie's unload handlers run then).
    bool IsUnloading() const { return m_unloading; }

    // --- Transform: every setter drops the cached matrix and the bounds up the tree ---
    void SetPosition(float x, float y);
    void SetX(float x);
    void SetY(float y);
    void SetPositionFromPoint(const Point& point) { SetPosition(point.x, point.y); }
    void SetScale(float sx, float sy);
    void SetScaleX(float sx);
    void SetScaleY(float sy);
    void SetRotation(float radians);
    void SetRegistrationPoint(float rx, float ry);
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    Point GetPosition() const { return {m_x, m_y}; }
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    float GetRotation() const { return m_rotation; }
    float GetRegistrationX() const { return m_registrationX; }
    float GetRegistrationY() const { return m_registrationY; }

    // The local matrix, rebuilt when stale.
    const Matrix3& GetLocalMatrix();
    // Drops the node's bounds (and its matrix when matrixToo) and the bounds of every ancestor.
    void InvalidateTransform(bool matrixToo);
    // Makes the four corners current.
    void UpdateBounds();
    // The box around the corners, in the parent's space or (global) the root's.
    void GetBounds(float& left, float& top, float& right, float& bottom, bool global);
    // Whether the point (root space) lies inside the global box, edges included.
    bool ContainsPoint(float x, float y);
    float GetWidth(bool global);
    float GetHeight(bool global);
    // The four corners in the parent's space (made current first).
    const Point* GetCorners();
    // An explicit local bounding rectangle that replaces the class's own bounds.
    void SetFixedBounds(float left, float top, float width, float height);
    // The position in global coordinates (the position itself without a parent).
    Point GetGlobalPosition();
    // Through the node's own transform and every ancestor's.
    void LocalToGlobal(float& x, float& y);
    // Back through every inverse from the root down to the node; a node
    // whose transform cannot be inverted leaves the point as it was and answers false.
    bool GlobalToLocal(float& x, float& y);
    // The user interface's mouse position in the node's local space.
    Point GetLocalMousePosition();
    void GetMousePosition(float& x, float& y);

    // --- Visual state ---
    float GetOpacity() const { return m_opacity; }
    void SetOpacity(float opacity);
    bool GetVisible() const { return m_visible; }
    void SetVisible(bool visible);
    bool GetInputEnabled() const { return m_inputEnabled; }
    void SetInputEnabled(bool enabled) { m_inputEnabled = enabled; }
    bool GetAllowFiltering() const { return m_allowFiltering; }
    int32_t GetMaterial() const { return m_material; }
    uint32_t GetTimelineLocks() const { return m_timelineLocks; }
    void SetTimelineLocks(uint32_t locks) { m_timelineLocks = locks; }
    // Stores the word and asks for a redraw; a movie sets it on every child too.
    virtual void SetMaterial(int32_t material);
    // 32-bit ARGB; the base ignores it, a movie passes it to every child.
    virtual void SetColor(uint32_t argb) {}
    virtual void SetAllowFiltering(bool allow);
    void ToggleMaskBase(bool on);
    void ToggleMaskIn(bool on);
    void ToggleMaskOut(bool on);
    void ToggleMaskClear(bool on);

    // --- Drawing ---
    // Draws the node (and a movie its subtree) under the parent's world matrix and opacity.
    virtual void Render(const Matrix3& parentMatrix, float parentOpacity) {}
    // Whether drawing may skip the node when its bounds are off screen.
    virtual bool IsCullable() { return true; }
    // The node's drawing canvas, made on first use when create is set; null
    // when there is none or it cannot be made.
    IRenderCanvas* GetCanvas(bool create);

    // --- Hit testing ---
    // (x, y) in the parent's space; the innermost movie holding the topmost
    // hit leaf, or the list of hit movies.
    WeakRef<Instance_Base> HitTestRecursive(float x, float y, bool boundsHit, bool honourInput, HitList* list);
    // The same from a global point.
    WeakRef<Instance_Base> HitTest(float globalX, float globalY, bool boundsHit, bool honourInput, HitList* list);
    // Whether the mouse is over the node's bounds (input flags ignored).
    bool IsMouseOver();
    // Leaf test at a point in the node's local space; the base hits its whole bounds.
    virtual bool HitTestLocal(float x, float y) { return true; }

    // --- Render order among the siblings (nothing without a parent) ---
    void MoveToFront();
    void MoveToBack();
    void MoveInFrontOf(const WeakRef<Instance_Base>& sibling);
    void MoveBehind(const WeakRef<Instance_Base>& sibling);

    // Prints the node's path and class, its transform and global bounds,
    // and the mouse in its local space.
    virtual void Inspect(Console& console);

    // --- Life cycle ---
    // Deferred removal: asks the parent to remove the node by name; a node
    // no longer placed in its parent (already detached) removes nothing. With
    // clearHandlers a movie first detaches every handler of its subtree.
    virtual void Delete(bool clearHandlers = false);
    // Whether the parent may remove the node now: made by code, or the parent is frozen.
    bool CanBeDeleted() const;
    // One-way: queued events are no longer delivered. A node unloads once.
    virtual void Unload() { m_unloaded = true; }
    // Copies the visual state of another node; nothing when it is gone.
    virtual void CopyFrom(const WeakRef<Instance_Base>& source);

    // Particle effects advance with their movie: false once the effect has
    // ended. Other nodes are never advanced this way.
    virtual bool UpdateParticles(float seconds) { return true; }
    // Whether the node is a particle effect (a class registered as "Instance_Effect"):
    // movies neither bound nor hit-test such children.
    bool IsParticleEffect() const;

    // Pushes the node's table, creating it first (of the node's own Lua class).
    int PushLua(lua_State* L);

    static void RegisterLua();

protected:
    // Writes the four local corners; the base has no content of its own.
    virtual void CalculateBounds(Point corners[4]) {}
    // The steps every node's drawing starts with: false for an invisible
    // node, otherwise its world matrix and opacity.
    bool BeginRender(const Matrix3& parentMatrix, float parentOpacity, Matrix3& world, float& opacity);
    // Draws one pass of the canvas (0 under the content, 1 over it) when there is something to draw.
    void RenderCanvas(const Matrix3& world, int32_t pass);
    void InvalidateAncestors();
    void MoveNextTo(Instance_Base* sibling, bool inFront);
    // One node's part of a hit test; the marks of the movies it lists stay set
    // until the outermost test returns.
    WeakRef<Instance_Base> HitTestNode(float x, float y, bool boundsHit, bool honourInput, HitList* list);

    WString m_name;
    WeakRef<Instance_Movie> m_parent;
    bool m_unloaded = false;
    bool m_unloading = false;
    WString m_definitionName;
    uint32_t m_definitionIndex = 0;
    int32_t m_timelineTrack = -1;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_rotation = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_registrationX = 0.0f;
    float m_registrationY = 0.0f;
    Matrix3 m_localMatrix;
    bool m_localMatrixValid = false;
    Point m_corners[4];
    float m_hitRectX = 0.0f;
    float m_hitRectY = 0.0f;
    float m_hitRectWidth = 0.0f;
    float m_hitRectHeight = 0.0f;
    bool m_useHitRect = false;
    bool m_boundsValid = false;
    int32_t m_material = eMaterialAlpha;
    float m_opacity = 1.0f;
    bool m_allowFiltering = true;
    bool m_visible = true;
    bool m_inputEnabled = true;
    // Already in the list of the hit test under way.
    bool m_inHitList = false;
    uint32_t m_timelineLocks = 0;
    std::unique_ptr<IRenderCanvas> m_canvas;

    friend class Instance_Movie;
};

// Asks the renderer, when there is one, to draw the next frame.
void InvalidateRenderer();

}  // namespace TarnEngine
