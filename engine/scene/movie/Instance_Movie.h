#pragma once
// The scene node that owns other nodes and plays the timeline of its movie
// definition. Children are kept in creation order (which index lookups use)
// and in render order (first drawn first); a detached child waits in the
// pending list until the end of the movie's next update. The timeline steps
// frames by the definition's frame rate, applies frame actions, labels and
// track-born children, and reports to Lua at once and to the event handler
// through a queue delivered at the end of each update.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/scene/instance/IInstanceEventHandler.h"
#include "engine/scene/instance/Instance_Base.h"

namespace TarnEngine {

class Definition_Base;
class Definition_Movie;
class Instance_Text;
class RInstanceClass;

// Timeline events queued for the handler.
enum MovieEvent : int32_t {
    kMovieEventLoad = 2,
    kMovieEventLabel = 4,
    kMovieEventFrameChanged = 5,
    kMovieEventUpdated = 6,
    kMovieEventTimelineStop = 7,
};

class Instance_Movie : public Instance_Base {
    TARN_DECLARE_CLASS(Instance_Movie)
    TARN_DECLARE_LUA_CLASS(Instance_Movie)

public:
    Instance_Movie();
    ~Instance_Movie() override;

    // --- Creation (each answers the new child, or empty when the name is
    // taken, the definition is missing or the class makes nothing) ---
    WeakRef<Instance_Base> CreateChild(const WString& definitionName, const WString& instanceName,
                                       bool applyFirstFrame, const RInstanceClass* cls,
                                       Ref<Instance_Base>* out = nullptr);
    WeakRef<Instance_Base> CreateInstance(const WString& definitionName, const WString& instanceName,
                                          const RInstanceClass* cls = nullptr);
    WeakRef<Instance_Base> CreateInstanceOfClass(const WString& definitionName, const WString& instanceName,
                                                 const char* className);
    WeakRef<Instance_Movie> CreateEmptyChild(const WString& name, const RInstanceClass* cls = nullptr);
    // A copy of the source made from the source's own definition version;
    // empty for the movie itself or one of its ancestors.
    WeakRef<Instance_Base> CreateCloneInstance(const WeakRef<Instance_Base>& source, const WString& name);
    // A particle-effect child running a copy of the named effect, at (x, y);
    // an empty name becomes the effect name and a program-wide counter.
    WeakRef<Instance_Base> CreateParticleEffect(const WString& effectName, const WString& childName, float x, float y);

    // --- Lookup ---
    // A dotted path ("page.LeftButton") from the position start on.
    WeakRef<Instance_Base> GetChildByName(const WString& path, size_t start = 0) const;
    WeakRef<Instance_Base> GetNamedChild(const WString& path) const { return GetChildByName(path); }
    WeakRef<Instance_Base> FindChild(const WString& path) const { return GetChildByName(path); }
    Instance_Movie* FindChildMovie(const WString& path) const;
    Instance_Text* FindChildText(const WString& path) const;
    bool HasChildNamed(const WString& name) const;
    // The first node of the name anywhere below: direct children first, then depth first.
    WeakRef<Instance_Base> FindChildRecursive(const WString& name) const;
    WeakRef<Instance_Base> GetChildByPartialName(const WString& prefix) const;
    // By position in creation order; empty outside the list.
    WeakRef<Instance_Base> GetChild(int32_t index) const;
    int32_t GetNumChildren() const { return static_cast<int32_t>(m_children.size()); }
    void CollectChildren(std::vector<WeakRef<Instance_Base>>& out, bool renderOrder) const;
    void GetChildren(std::vector<WeakRef<Instance_Base>>& out, bool renderOrder = false) const {
        CollectChildren(out, renderOrder);
    }
    // The render order, first drawn first.
    const std::vector<Instance_Base*>& GetRenderOrder() const { return m_renderOrder; }

    // --- Removal ---
    // Unloads the child and moves it from both lists to the pending list;
    // nothing for a child that is unloading or unloaded already.
    void DetachChild(Instance_Base* child);
    // Detaches the first child of exactly that name when it may be deleted.
    void RemoveChildByName(const WString& name);
    void DeleteAllParticles();
    void Delete(bool clearHandlers = false) override;
    void ClearEventHandlersRecursive();
    size_t GetPendingCount() const { return m_pendingDeletes.size(); }

    // --- Timeline ---
    // One step of the movie and its subtree.
    void Update(float seconds);
    void SetFrame(int32_t frame);
    void ApplyFrame();
    bool FindFrameFromLabel(const WString& label, int32_t& frame) const;
    bool FindFrameFromPartialLabel(const WString& prefix, int32_t& frame) const;
    bool SetFrameFromLabel(const WString& label);
    void SetFrameFromPartialLabelRecursive(const WString& prefix);
    WString GetLabelOfFrame(int32_t frame) const;
    WString GetCurrentLabel() const { return GetLabelOfFrame(m_currentFrame); }
    int32_t GetFrame() const { return m_currentFrame; }
    int32_t GetNumFrames() const;
    int32_t GetLastAppliedFrame() const { return m_lastAppliedFrame; }
    float GetFrameAccumulator() const { return m_frameAccumulator; }
    void SetPlaying(bool playing) { m_playing = playing; }
    bool GetPlaying() const { return m_playing; }
    void SetPaused(bool paused) { m_paused = paused; }
    bool GetPaused() const { return m_paused; }
    void SetReverse(bool reverse) { m_reverse = reverse; }
    bool GetReverse() const { return m_reverse; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    bool GetFrozen() const { return m_frozen; }
    // A multiplier that is not a finite number, or beyond the largest
    // sensible speed, is clamped so a step always ends.
    void SetFrameMultiplier(float multiplier);
    float GetFrameMultiplier() const { return m_frameMultiplier; }
    void SetOnUpdateEnabled(bool enabled) { m_luaUpdateCalls = enabled; }
    bool GetOnUpdateEnabled() const { return m_luaUpdateCalls; }
    void SetTimeChannel(int32_t channel) { m_timeChannel = channel; }
    int32_t GetTimeChannel() const { return m_timeChannel; }
    void SetEatingMouse(bool eating) { m_eatingMouse = eating; }
    bool GetEatingMouse() const { return m_eatingMouse; }
    // Free text a movie track hands to the child it makes.
    void SetUserData(const WString& text) { m_userData = text; }
    const WString& GetUserData() const { return m_userData; }

    // --- Events ---
    // Attaches the handler (not owned); null also discards the queue.
    void SetEventHandler(IInstanceEventHandler* handler);
    IInstanceEventHandler* GetEventHandler() const { return m_handler; }
    void QueueEvent(int32_t type, const WString* text = nullptr);
    void DispatchQueuedEvents();
    size_t GetQueuedEventCount() const { return m_events.size(); }
    // Plays the sound of the definition's first sound nugget for the event (ignoring case).
    WeakRef<class ISound> PlaySoundEvent(const WString& eventName, bool loop = false);

    // The definition the movie plays, found again by name and index; null when gone.
    Definition_Movie* FindDefinition() const;

    // --- Node overrides ---
    // After the node's lines: frame, children and handler, the child names and the labels.
    void Inspect(Console& console) override;
    void SetMaterial(int32_t material) override;
    void SetColor(uint32_t argb) override;
    void SetAllowFiltering(bool allow) override;
    void Render(const Matrix3& parentMatrix, float parentOpacity) override;
    bool IsCullable() override;
    void Unload() override;
    void CopyFrom(const WeakRef<Instance_Base>& source) override;

    static void RegisterLua();

protected:
    // Every update, before the timeline steps; the hook of game movie classes.
    virtual void OnUpdate(float seconds) {}
    void CalculateBounds(Point corners[4]) override;

private:
    struct QueuedEvent {
        int32_t type;
        std::unique_ptr<WString> text;
    };

    // CreateChild from a definition already found, or from the class without one.
    WeakRef<Instance_Base> CreateChildFrom(Definition_Base* definition, const WString& instanceName,
                                           bool applyFirstFrame, const RInstanceClass* cls, Ref<Instance_Base>* out);
    // Places a new node: parent link, inherited material, OnCreate, both lists.
    void Adopt(const Ref<Instance_Base>& node, size_t renderIndex);
    void ScheduleLoad();
    void StepTimeline(Definition_Movie& definition, float seconds);
    void ApplyFrameNested(int32_t depth);
    bool CreateTimelineChildren(Definition_Movie& definition);
    bool IsWithinMovie(const WString& definitionName) const;
    void RunFrameAction(bool& deleteSelf, int32_t depth);
    void ReleasePending();
    // The movie's part of the hit test, for a movie, with the point in its local space.
    WeakRef<Instance_Base> HitTestChildren(float x, float y, bool boundsHit, bool honourInput, HitList* list);
    WeakRef<Instance_Base> FindChildByPath(const WString& path, size_t start) const;
    void CallLua(const char* name);
    template <class Arg>
    void CallLua(const char* name, const Arg& arg);

    std::vector<Ref<Instance_Base>> m_children;
    std::vector<Ref<Instance_Base>> m_pendingDeletes;
    std::vector<Instance_Base*> m_renderOrder;
    int32_t m_timeChannel = -1;
    int32_t m_lastAppliedFrame = -1;
    int32_t m_currentFrame = 0;
    float m_frameAccumulator = 0.0f;
    float m_frameMultiplier = 1.0f;
    bool m_playing = false;
    bool m_paused = false;
    bool m_reverse = false;
    bool m_frozen = false;
    IInstanceEventHandler* m_handler = nullptr;
    std::deque<QueuedEvent> m_events;
    bool m_loadEventPending = false;
    bool m_luaLoadPending = false;
    bool m_luaUpdateCalls = false;
    bool m_eatingMouse = false;
    WString m_userData;

    friend class Instance_Base;
};

}  // namespace TarnEngine
