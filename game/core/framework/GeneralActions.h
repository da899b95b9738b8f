#pragma once
// The general-purpose actions that the board and the screens chain: waits,
// delayed calls, visibility and deletion of scene instances, mouse waits,
// sounds, the journal's page turn and the highlight pulse. Each factory
// answers the new action in a holder; empty only when it cannot be allocated.

#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/base/StringT.h"
#include "game/core/framework/Action.h"
#include "game/core/framework/Delegate.h"
#include "game/core/framework/TPoint.h"

namespace TarnEngine {
class Instance_Base;
class Instance_Movie;
}  // namespace TarnEngine

using TarnEngine::WString;

// Finishes after the given seconds.
THolder<CActionBase> MakeWaitAction(float seconds);
// Shows the movie, plays it from the label (or frame 0) and finishes when it
// stops playing or is gone; advanceMovie makes the action step the movie itself.
THolder<CActionBase> MakeAnimationWaitAction(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& movie,
                                             const WString& label, bool deleteWhenStopped = false,
                                             bool advanceMovie = false);
// Finishes when the worker runs nothing but this action.
THolder<CActionBase> MakeActionsWaitAction(CActionWorker& worker);
// Calls the callback once at its start.
THolder<CActionBase> MakeExecuteAction(const THolder<KV::IDelegate0>& callback);
THolder<CActionBase> MakeSetVisibleAction(const TarnEngine::WeakRef<TarnEngine::Instance_Base>& instance,
                                          bool visible);
// Deletes the instance (deferred) at its start when it still exists.
THolder<CActionBase> MakeDeleteAnimAction(const TarnEngine::WeakRef<TarnEngine::Instance_Base>& instance);
// Mouse event kinds a CWaitMouseAction can wait for.
enum class MouseWaitKind : int32_t { Down = 0, Up = 1, Enter = 2, Leave = 3 };
// Becomes the movie's event handler, passing every event on to the one it
// replaced, and finishes on the event of its kind.
THolder<CActionBase> MakeWaitMouseAction(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& movie,
                                         MouseWaitKind kind);
// Plays the sound; waiting, finishes once it no longer plays.
THolder<CActionBase> MakePlaySoundAction(const WString& soundName, bool waitForEnd);
// Finishes at its first update.
THolder<CActionBase> MakeSkipUpdateAction();

// What a page turn needs of the journal's page movies and of its page-turn
// effect; the journal's classes, registered as "CPageBase" and "CPageEffect",
// implement them.
class IPagingPage {
public:
    virtual ~IPagingPage() = default;
    // Shows the bookmarks between the page's chapter and the other one during a turn.
    virtual void ShowBookmarkRange(int32_t otherChapter) = 0;
    // Bookmarks of the page at rest.
    virtual void UpdateBookmarks() = 0;
    virtual void SetBookmarksEnabled(bool enabled) = 0;
};

class IPagingEffect {
public:
    virtual ~IPagingEffect() = default;
    // Captures both pages for the turning sheet.
    virtual void RenderPages(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& leftPage,
                             const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& rightPage) = 0;
    // Bends the sheet to the progress, 0 to 1; false while the page pictures are not ready.
    virtual bool UpdateCurl(float progress) = 0;
};

// Turns a page of the book: forward the left page goes and the sheet turns
// onto the right page; backward the other way round.
THolder<CActionBase> MakePagingAction(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& book,
                                      const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& leftPage,
                                      const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& rightPage,
                                      float duration, bool forward, int32_t firstBookmarkPage,
                                      int32_t lastBookmarkPage);

// Highlight flags.
enum HighlightFlags : uint32_t {
    kHighlightColour = 1,
    kHighlightScale = 2,
    kHighlightOverlay = 4,
    kHighlightMarker = 8,
    kHighlightWobble = 16,
};
// Pulses a set of scene instances: grey colour, scale, an overlay movie, a
// marker effect and a wobble, as its flags choose. A duration of 0 or less
// runs until the action is stopped; stopping restores the targets that still
// exist (and deletes them when asked to).
class CHightLightAnim : public CActionBase {
public:
    CHightLightAnim(const std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Base>>& targets, float duration,
                    uint32_t flags, const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& parent);

    void Start() override;
    void Update(float dt) override;
    void Stop() override;

    void SetDeleteTargetsOnStop(bool value) { m_deleteTargetsOnStop = value; }
    // The phase distance between one target and the next.
    void SetPhaseStep(float value) { m_phaseStep = value; }
    // Phase advance per second.
    void SetSpeed(float value) { m_speed = value; }
    void SetWobbleAmplitude(float value) { m_wobbleAmplitude = value; }

private:
    void Pulse(float phase);

    bool m_deleteTargetsOnStop = false;
    float m_wobbleAmplitude = 4.0f;
    float m_phaseStep = 0.0f;
    float m_speed = 3.0f;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_parent;
    std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Base>> m_markers;
    uint32_t m_flags;
    std::vector<TPoint<float>> m_recordedScales;
    std::vector<TPoint<float>> m_recordedPositions;
    std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Base>> m_targets;
    std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Base>> m_pulsingOverlays;
    std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Base>> m_ownedOverlays;
    float m_elapsed = 0.0f;
    float m_duration;
};

// The overlay movie is the definition "HightLightAnim"; the library names
// where its art comes from.
THolder<CActionBase> MakeHightLightAnim(const std::vector<TarnEngine::WeakRef<TarnEngine::Instance_Base>>& targets,
                                        float duration, uint32_t flags,
                                        const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& parent,
                                        const WString& library);

// Calls the callback with the stored value at its start.
template <class T>
class CExecuteAction1 : public CActionBase {
public:
    CExecuteAction1(const THolder<KV::IDelegate1<T>>& callback, const T& value)
        : m_callback(callback), m_value(value) {}
    void Start() override {
        if (m_callback) m_callback->Invoke(m_value);
        Finish();
    }

private:
    THolder<KV::IDelegate1<T>> m_callback;
    T m_value;
};

template <class T>
THolder<CActionBase> MakeExecuteAction1(const THolder<KV::IDelegate1<T>>& callback, const T& value) {
    return MakeAction<CExecuteAction1<T>>(callback, value);
}

// Assigns the stored value to the target variable at its start.
template <class T>
class CSetValueAction : public CActionBase {
public:
    CSetValueAction(T& target, const T& value) : m_target(target), m_value(value) {}
    void Start() override {
        m_target = m_value;
        Finish();
    }

private:
    T& m_target;
    T m_value;
};

template <class T>
THolder<CActionBase> MakeSetValueAction(T& target, const T& value) {
    return MakeAction<CSetValueAction<T>>(target, value);
}
