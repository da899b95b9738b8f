/*
 * Supplies the ready-made actions that game sequences are built from: waits, one-shot steps, a
 * page turn and a pulsing highlight. The Make functions return them as CActionBase holders, and a
 * CActionWorker then calls Start, Update on each pass and finally Stop. An action ends by calling
 * Finish, after which the worker stops it and starts its follow-ups on a later visit. Scene
 * objects are held by weak references and looked up again at each use, because they can be deleted
 * while an action is still running. Changes that must be undone are undone in Stop, which also
 * runs when the worker is stopped early.
 */
#include "game/core/framework/GeneralActions.h"

#include <cmath>

#include "engine/core/base/RObject.h"
#include "engine/scene/instance/IInstanceEventHandler.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "game/core/data/GameData.h"
#include "game/core/framework/AnimName.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Base;
using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;

namespace {

class CWaitAction : public CActionBase {
public:
    explicit CWaitAction(float seconds) : m_remaining(seconds) {}
    void Update(float dt) override {
        // A wait of 0.5 with steps of 0.2 leaves 0.3, 0.1 and then -0.1, so it ends on the third
        // update. A wait of zero or less ends on the first.
        m_remaining -= dt;
        if (m_remaining <= 0.0f) Finish();
    }

private:
    float m_remaining;
};

// Plays a movie from a label, or from its first frame when the label is empty, and lasts until the
// movie stops playing or is gone.
class CAnimationWaitAction : public CActionBase {
public:
    CAnimationWaitAction(const WeakRef<Instance_Movie>& movie, const WString& label, bool deleteWhenStopped,
                         bool advanceMovie)
        : m_movie(movie), m_label(label), m_deleteWhenStopped(deleteWhenStopped), m_advanceMovie(advanceMovie) {}

    void Start() override {
        Instance_Movie* movie = m_movie.Get();
        if (!movie) return;
        movie->SetVisible(true);
        if (m_label.empty()) {
            movie->SetFrame(0);
        } else {
            movie->SetFrameFromLabel(m_label);
        }
        // Update takes a movie that is not playing as finished, so it has to be playing before the
        // first pass.
        movie->SetPlaying(true);
    }
    void Update(float dt) override {
        // With this flag the action passes the frame time to the movie itself, before checking
        // whether it still plays.
        if (m_advanceMovie) {
            if (Instance_Movie* movie = m_movie.Get()) movie->Update(dt);
        }
        // Fetched again after the update above, since code run by the movie may have deleted it.
        const Instance_Movie* movie = m_movie.Get();
        if (!movie || !movie->GetPlaying()) Finish();
    }
    void Stop() override {
        // Deleting here and not at the end of Update means the movie also goes when the worker is
        // stopped before the animation has ended.
        if (!m_deleteWhenStopped) return;
        if (Instance_Movie* movie = m_movie.Get()) movie->Delete();
    }

private:
    WeakRef<Instance_Movie> m_movie;
    WString m_label;
    bool m_deleteWhenStopped;
    bool m_advanceMovie;
};

// Lasts until the watched worker has nothing else to run. The worker is held by a plain pointer
// and must outlive the wait; a worker stops its own actions in its destructor, and Stop drops the
// pointer.
class CActionsWaitAction : public CActionBase {
public:
    explicit CActionsWaitAction(CActionWorker& worker) : m_worker(&worker) {}
    void Update(float) override {
        if (!m_worker) {
            Finish();
            return;
        }
        const auto& running = m_worker->GetActions();
        // When the action runs on the worker it watches, its own entry is still in the list, so a
        // list holding just this action counts as empty.
        if (running.empty() || (running.size() == 1 && running.front().Get() == this)) Finish();
    }
    void Stop() override { m_worker = nullptr; }

private:
    CActionWorker* m_worker;
};

// Calls the callback from Start, so it runs inside the AddAction call or at the moment the
// preceding action is followed up, not on a later update.
class CExecuteAction : public CActionBase {
public:
    explicit CExecuteAction(const THolder<KV::IDelegate0>& callback) : m_callback(callback) {}
    void Start() override {
        // Keeps the callback from running again if the action is started a second time, or at all
        // if it was finished beforehand.
        if (IsFinished()) return;
        if (m_callback) m_callback->Invoke();
        Finish();
    }

private:
    THolder<KV::IDelegate0> m_callback;
};

class CSetVisibleAction : public CActionBase {
public:
    CSetVisibleAction(const WeakRef<Instance_Base>& instance, bool visible) : m_instance(instance), m_visible(visible) {}
    void Start() override {
        // A dead instance is skipped, but the action still finishes so that its follow-ups are not
        // held up.
        if (Instance_Base* instance = m_instance.Get()) instance->SetVisible(m_visible);
        Finish();
    }

private:
    WeakRef<Instance_Base> m_instance;
    bool m_visible;
};

// Deletes an instance as a step of a sequence. Finishing in Start means the worker removes it, and
// starts what follows, when it next reaches it.
class CDeleteAnimAction : public CActionBase {
public:
    explicit CDeleteAnimAction(const WeakRef<Instance_Base>& instance) : m_instance(instance) {}
    void Start() override {
        if (Instance_Base* instance = m_instance.Get()) instance->Delete();
        Finish();
    }

private:
    WeakRef<Instance_Base> m_instance;
};

// Stands in as the movie's handler while it runs; every event still reaches
// the handler it replaced. That handler may drop the last holder of this
// action (a button closing its screen), so a mouse event keeps it alive
// until it has been heard.
class CWaitMouseAction : public CActionBase, public TarnEngine::IInstanceEventHandler {
public:
    CWaitMouseAction(const WeakRef<Instance_Movie>& movie, MouseWaitKind kind) : m_movie(movie), m_kind(kind) {}
    // Covers an action released without a Stop; after a normal Stop this does nothing.
    ~CWaitMouseAction() override { Restore(); }

    void Start() override {
        Instance_Movie* movie = m_movie.Get();
        if (!movie) return;
        // The old handler must be read before this action takes its place, or the action would
        // forward events to itself.
        m_previous = movie->GetEventHandler();
        movie->SetEventHandler(this);
        m_installed = true;
    }
    void Stop() override { Restore(); }

    bool AcceptsHit(WeakRef<Instance_Base> sender) override {
        // With no earlier handler, the interface's default decides whether the hit counts.
        return m_previous ? m_previous->AcceptsHit(sender) : IInstanceEventHandler::AcceptsHit(sender);
    }
    // Events other than mouse down, enter, leave and up are only passed on and cannot end the
    // wait.
    void OnFrameChanged(WeakRef<Instance_Base> sender) override {
        if (m_previous) m_previous->OnFrameChanged(sender);
    }
    void OnChar(WeakRef<Instance_Base> sender, int32_t character) override {
        if (m_previous) m_previous->OnChar(sender, character);
    }
    void OnKeyDown(WeakRef<Instance_Base> sender, int32_t key) override {
        if (m_previous) m_previous->OnKeyDown(sender, key);
    }
    void OnKeyUp(WeakRef<Instance_Base> sender, int32_t key) override {
        if (m_previous) m_previous->OnKeyUp(sender, key);
    }
    void OnLabelHit(WeakRef<Instance_Base> sender, const WString& label) override {
        if (m_previous) m_previous->OnLabelHit(sender, label);
    }
    void OnLoad(WeakRef<Instance_Base> sender) override {
        if (m_previous) m_previous->OnLoad(sender);
    }
    void OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) override {
        // Taken before the earlier handler is called, because Heard writes to this object
        // afterwards. The other three mouse events that can end the wait follow the same order.
        const THolder<CActionBase> keep(this);
        if (m_previous) m_previous->OnMouseDown(sender, button);
        Heard(MouseWaitKind::Down);
    }
    void OnMouseEnter(WeakRef<Instance_Base> sender) override {
        const THolder<CActionBase> keep(this);
        if (m_previous) m_previous->OnMouseEnter(sender);
        Heard(MouseWaitKind::Enter);
    }
    void OnMouseLeave(WeakRef<Instance_Base> sender) override {
        const THolder<CActionBase> keep(this);
        if (m_previous) m_previous->OnMouseLeave(sender);
        Heard(MouseWaitKind::Leave);
    }
    void OnMouseUp(WeakRef<Instance_Base> sender, int32_t button) override {
        const THolder<CActionBase> keep(this);
        if (m_previous) m_previous->OnMouseUp(sender, button);
        Heard(MouseWaitKind::Up);
    }
    void OnMouseUpOutside(WeakRef<Instance_Base> sender, int32_t button) override {
        // A release outside the movie does not count as MouseWaitKind::Up.
        if (m_previous) m_previous->OnMouseUpOutside(sender, button);
    }
    void OnHover(WeakRef<Instance_Base> sender) override {
        if (m_previous) m_previous->OnHover(sender);
    }
    void OnUpdated(WeakRef<Instance_Base> sender) override {
        if (m_previous) m_previous->OnUpdated(sender);
    }
    void OnTimelineStop(WeakRef<Instance_Base> sender) override {
        if (m_previous) m_previous->OnTimelineStop(sender);
    }
    void OnUnload(WeakRef<Instance_Base> sender) override {
        if (m_previous) m_previous->OnUnload(sender);
    }
    void OnCreate(WeakRef<Instance_Base> sender) override {
        if (m_previous) m_previous->OnCreate(sender);
    }
    void OnUpdate(WeakRef<Instance_Base> sender, float seconds) override {
        if (m_previous) m_previous->OnUpdate(sender, seconds);
    }

private:
    void Heard(MouseWaitKind kind) {
        // Finish only sets a flag. The handler stays in place, still passing events on, until the
        // worker stops the action.
        if (kind == m_kind) Finish();
    }
    // The movie never owns its handler: the replaced one goes back before this
    // action can die, and only while this action is still the movie's handler.
    void Restore() {
        if (!m_installed) return;
        // Cleared before anything else so that Stop followed by the destructor restores just once.
        // It is also false when Start found no movie, and then there is nothing to put back.
        m_installed = false;
        Instance_Movie* movie = m_movie.Get();
        if (movie && movie->GetEventHandler() == this) movie->SetEventHandler(m_previous);
    }

    WeakRef<Instance_Movie> m_movie;
    MouseWaitKind m_kind;
    // Not owned: the earlier handler has to stay alive for as long as this action forwards to it.
    TarnEngine::IInstanceEventHandler* m_previous = nullptr;
    bool m_installed = false;
};

// Starts a sound by name and, if asked, lasts until that sound is no longer playing.
class CPlaySoundAction : public CActionBase {
public:
    CPlaySoundAction(const WString& name, bool waitForEnd) : m_name(name), m_waitForEnd(waitForEnd) {}
    void Start() override {
        CGameData* gameData = CGameData::GetInstance();
        if (gameData) gameData->PlaySound(m_name);
        // Without waiting, or without game data to ask, the action is over at once; otherwise
        // Update polls for the end.
        if (!gameData || !m_waitForEnd) Finish();
    }
    void Update(float) override {
        // Looked up on each update, so the wait also ends if the game data goes away.
        const CGameData* gameData = CGameData::GetInstance();
        if (!gameData || !gameData->IsSoundPlaying(m_name)) Finish();
    }

private:
    WString m_name;
    bool m_waitForEnd;
};

// Delays its follow-ups by a pass: the first update finishes it, and the worker removes it and
// starts them when it next reaches it.
class CSkipUpdateAction : public CActionBase {
public:
    void Update(float) override { Finish(); }
};

// The turning sheet is a child of the book made by the class registered as
// "CPageEffect"; without that class the turn only deletes, hides and shows pages.
class CPagingAction : public CActionBase {
public:
    CPagingAction(const WeakRef<Instance_Movie>& book, const WeakRef<Instance_Movie>& leftPage,
                  const WeakRef<Instance_Movie>& rightPage, float duration, bool forward, int32_t firstBookmarkPage,
                  int32_t lastBookmarkPage)
        : m_book(book),
          m_leftPage(leftPage),
          m_rightPage(rightPage),
          m_duration(duration),
          m_forward(forward),
          m_firstBookmarkPage(firstBookmarkPage),
          m_lastBookmarkPage(lastBookmarkPage) {}

    void Start() override {
        // The sheet comes first because RenderPages needs it. Both pages are then shown and given
        // their bookmark ranges before RenderPages receives them, and only afterwards is one
        // deleted and the other hidden; deleting earlier would hand the sheet a dead page.
        CreateEffect();
        Show(m_leftPage, true);
        Show(m_rightPage, true);
        if (IPagingPage* page = AsPage(m_leftPage)) page->ShowBookmarkRange(m_firstBookmarkPage);
        if (IPagingPage* page = AsPage(m_rightPage)) page->ShowBookmarkRange(m_lastBookmarkPage);
        if (IPagingEffect* effect = Effect()) effect->RenderPages(m_leftPage, m_rightPage);
        // Forward the left page goes and the sheet turns onto the right one.
        const WeakRef<Instance_Movie>& leaving = m_forward ? m_leftPage : m_rightPage;
        const WeakRef<Instance_Movie>& covered = Covered();
        if (Instance_Movie* page = leaving.Get()) page->Delete();
        if (IPagingPage* page = AsPage(covered)) {
            page->UpdateBookmarks();
            page->SetBookmarksEnabled(false);
        }
        // The page stays hidden under the turning sheet until Stop shows it again.
        Show(covered, false);
    }

    void Update(float dt) override {
        m_elapsed += dt;
        // A duration of zero or less counts as complete, which also avoids the division, so such a
        // turn ends on its first update.
        const float progress = m_duration > 0.0f ? m_elapsed / m_duration : 1.0f;
        if (progress >= 1.0f) {
            Finish();
            return;
        }
        // A backward turn plays the same curl in reverse: a quarter of the way through, forward
        // passes 0.25 and backward 0.75. The final value is never sent, because the action
        // finishes first.
        if (IPagingEffect* effect = Effect()) effect->UpdateCurl(m_forward ? progress : 1.0f - progress);
        // Repeated on each update so the sheet returns to the front if the order of the book's
        // children has changed.
        if (Instance_Movie* effect = m_effect.Get()) effect->MoveToFront();
    }

    // The covered page comes back even without a sheet, so a turn never leaves it hidden.
    void Stop() override {
        Show(Covered(), true);
        if (Instance_Movie* effect = m_effect.Get()) effect->Delete();
        m_effect = {};
    }

private:
    void CreateEffect() {
        Instance_Movie* book = m_book.Get();
        const auto* cls = DynamicCast<TarnEngine::RInstanceClass>(TarnEngine::RClass::FindClass("CPageEffect"));
        // Leaves m_effect empty, and the later steps skip the sheet when they find none.
        if (!book || !cls) return;
        m_effect = book->CreateEmptyChild(MakeAnimName(), cls);
    }
    const WeakRef<Instance_Movie>& Covered() const { return m_forward ? m_rightPage : m_leftPage; }
    // The cast gives null both for a missing sheet and for one that does not implement
    // IPagingEffect, so callers need a single check.
    IPagingEffect* Effect() const { return dynamic_cast<IPagingEffect*>(m_effect.Get()); }
    static IPagingPage* AsPage(const WeakRef<Instance_Movie>& page) {
        return dynamic_cast<IPagingPage*>(page.Get());
    }
    static void Show(const WeakRef<Instance_Movie>& page, bool visible) {
        if (Instance_Movie* movie = page.Get()) movie->SetVisible(visible);
    }

    WeakRef<Instance_Movie> m_book;
    WeakRef<Instance_Movie> m_leftPage;
    WeakRef<Instance_Movie> m_rightPage;
    // Created by Start and deleted by Stop; the book may delete it sooner, hence the weak
    // reference.
    WeakRef<Instance_Movie> m_effect;
    float m_duration;
    float m_elapsed = 0.0f;
    bool m_forward;
    int32_t m_firstBookmarkPage;
    int32_t m_lastBookmarkPage;
};

constexpr float kHalfPi = 1.5707964f;
// The grey pulse fills the three lower bytes by OR, so they must be zero here.
constexpr uint32_t kActionsOpaqueBlack = 0xFF000000u;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOverlayColour = 0xFFFFAA99u;
// Material modes of the pulse.
constexpr int32_t kMaterialNormal = 1;
constexpr int32_t kMaterialOverlay = 2;
constexpr int32_t kMaterialGreyPulse = 7;

// 0 to 1 and back as the phase grows, starting at 0.
float PulseValue(float phase) { return 0.5f * std::sin(phase - kHalfPi) + 0.5f; }

}  // namespace

THolder<CActionBase> MakeWaitAction(float seconds) { return MakeAction<CWaitAction>(seconds); }

THolder<CActionBase> MakeAnimationWaitAction(const WeakRef<Instance_Movie>& movie, const WString& label,
                                             bool deleteWhenStopped, bool advanceMovie) {
    return MakeAction<CAnimationWaitAction>(movie, label, deleteWhenStopped, advanceMovie);
}

// The caller must keep the worker alive until the returned action has been stopped.
THolder<CActionBase> MakeActionsWaitAction(CActionWorker& worker) { return MakeAction<CActionsWaitAction>(worker); }

THolder<CActionBase> MakeExecuteAction(const THolder<KV::IDelegate0>& callback) {
    return MakeAction<CExecuteAction>(callback);
}

THolder<CActionBase> MakeSetVisibleAction(const WeakRef<Instance_Base>& instance, bool visible) {
    return MakeAction<CSetVisibleAction>(instance, visible);
}

THolder<CActionBase> MakeDeleteAnimAction(const WeakRef<Instance_Base>& instance) {
    return MakeAction<CDeleteAnimAction>(instance);
}

THolder<CActionBase> MakeWaitMouseAction(const WeakRef<Instance_Movie>& movie, MouseWaitKind kind) {
    return MakeAction<CWaitMouseAction>(movie, kind);
}

THolder<CActionBase> MakePlaySoundAction(const WString& soundName, bool waitForEnd) {
    return MakeAction<CPlaySoundAction>(soundName, waitForEnd);
}

THolder<CActionBase> MakeSkipUpdateAction() { return MakeAction<CSkipUpdateAction>(); }

THolder<CActionBase> MakePagingAction(const WeakRef<Instance_Movie>& book, const WeakRef<Instance_Movie>& leftPage,
                                      const WeakRef<Instance_Movie>& rightPage, float duration, bool forward,
                                      int32_t firstBookmarkPage, int32_t lastBookmarkPage) {
    return MakeAction<CPagingAction>(book, leftPage, rightPage, duration, forward, firstBookmarkPage,
                                     lastBookmarkPage);
}

// Definitions share one name space, so the overlay is found by its name alone
// whichever library brought it.
THolder<CActionBase> MakeHightLightAnim(const std::vector<WeakRef<Instance_Base>>& targets, float duration,
                                        uint32_t flags, const WeakRef<Instance_Movie>& parent, const WString&) {
    return MakeAction<CHightLightAnim>(targets, duration, flags, parent);
}

CHightLightAnim::CHightLightAnim(const std::vector<WeakRef<Instance_Base>>& targets, float duration, uint32_t flags,
                                 const WeakRef<Instance_Movie>& parent)
    : m_parent(parent), m_flags(flags), m_targets(targets), m_duration(duration) {}

void CHightLightAnim::Start() {
    // Both lists run parallel to m_targets. A dead target keeps an unused slot, so one index fits
    // all three.
    m_recordedScales.assign(m_targets.size(), {});
    m_recordedPositions.assign(m_targets.size(), {});
    for (size_t i = 0; i < m_targets.size(); ++i) {
        Instance_Base* target = m_targets[i].Get();
        if (!target) continue;
        // Recorded before anything is changed; Pulse works from these values and Stop puts them
        // back.
        m_recordedScales[i] = {target->GetScaleX(), target->GetScaleY()};
        m_recordedPositions[i] = {target->GetX(), target->GetY()};
        if (m_flags & kHighlightColour) {
            target->SetMaterial(kMaterialGreyPulse);
            // Black is where the grey pulse begins, since a pulse value of 0 gives a grey of 0.
            target->SetColor(kActionsOpaqueBlack);
        }
        if (m_flags & kHighlightOverlay) {
            // The overlay is created as a child, so a target that is not a movie gets none.
            if (auto* movie = DynamicCast<Instance_Movie>(target)) {
                WeakRef<Instance_Base> overlay = movie->CreateInstance(u"HightLightAnim", MakeAnimName());
                if (Instance_Base* made = overlay.Get()) {
                    const float width = made->GetWidth(false);
                    const float height = made->GetHeight(false);
                    // Stretches the overlay to the target's size: a target 200 wide over an
                    // overlay 50 wide gives a scale of 4. An overlay without a size keeps scale 1
                    // instead of dividing by zero.
                    made->SetScale(width > 0.0f ? target->GetWidth(false) / width : 1.0f,
                                   height > 0.0f ? target->GetHeight(false) / height : 1.0f);
                    made->SetMaterial(kMaterialOverlay);
                    made->SetColor(kOverlayColour);
                    // The first list drives the opacity in Pulse, the second tells Stop what to
                    // delete.
                    m_pulsingOverlays.push_back(overlay);
                    m_ownedOverlays.push_back(overlay);
                }
            }
        }
        if (m_flags & kHighlightMarker) {
            if (Instance_Movie* parent = m_parent.Get()) {
                // The marker belongs to the parent and not to the target, so its place is taken
                // from the target's position, less 20 on both axes, and does not follow later
                // moves.
                m_markers.push_back(parent->CreateParticleEffect(u"map_upgr_4", MakeAnimName(),
                                                                 target->GetX() - 20.0f, target->GetY() - 20.0f));
            }
        }
    }
}

void CHightLightAnim::Update(float dt) {
    m_elapsed += dt;
    // A duration of zero or less sets no time limit; the highlight then runs until it is stopped
    // or its targets are gone.
    if (m_duration > 0.0f && m_elapsed > m_duration) Finish();
    Pulse(m_speed * m_elapsed);
}

// Applies one moment of the effect to the targets and then the overlays. The phase advances by
// m_phaseStep before each living target and each overlay, so they pulse one after another like a
// wave instead of together.
void CHightLightAnim::Pulse(float phase) {
    if (m_targets.empty()) {
        Finish();
        return;
    }
    bool anyAlive = false;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        Instance_Base* target = m_targets[i].Get();
        if (!target) continue;
        anyAlive = true;
        phase += m_phaseStep;
        const float value = PulseValue(phase);
        if (m_flags & kHighlightScale) {
            // Based on the recorded scale and not the current one, so the changes do not add up
            // from frame to frame. A recorded scale of 1.0 swings between 1.0 and 1.1.
            target->SetScale(m_recordedScales[i].x + 0.1f * value, m_recordedScales[i].y + 0.1f * value);
        }
        if (m_flags & kHighlightWobble) {
            // The plain sine swings to both sides of the recorded position, and the same offset on
            // both axes makes the movement diagonal.
            const float offset = m_wobbleAmplitude * std::sin(phase);
            target->SetPosition(m_recordedPositions[i].x + offset, m_recordedPositions[i].y + offset);
        }
        if (m_flags & kHighlightColour) {
            // The grey stays between 0 and 128. A value of 0.5 gives 64, or 0x40, and so the
            // colour 0xFF404040.
            const auto grey = static_cast<uint32_t>(128.0f * value);
            target->SetColor(kActionsOpaqueBlack | grey << 16 | grey << 8 | grey);
        }
    }
    // Only targets keep the highlight running; overlays that are still alive do not.
    if (!anyAlive) Finish();
    for (const WeakRef<Instance_Base>& overlay : m_pulsingOverlays) {
        phase += m_phaseStep;
        // The opacity moves between 0.3 and 0.8, so an overlay never fades out completely.
        if (Instance_Base* movie = overlay.Get()) movie->SetOpacity(0.5f * PulseValue(phase) + 0.3f);
    }
}

void CHightLightAnim::Stop() {
    // Must come before the restoring below, because it changes scale, position and colour once
    // more and would otherwise leave the targets off their recorded values.
    Pulse(0.0f);
    for (const WeakRef<Instance_Base>& marker : m_markers) {
        // A marker or overlay may already have gone with its parent, so each one is checked before
        // it is deleted.
        if (Instance_Base* effect = marker.Get()) effect->Delete();
    }
    m_markers.clear();
    for (const WeakRef<Instance_Base>& overlay : m_ownedOverlays) {
        if (Instance_Base* movie = overlay.Get()) movie->Delete();
    }
    m_ownedOverlays.clear();
    m_pulsingOverlays.clear();
    for (size_t i = 0; i < m_targets.size(); ++i) {
        Instance_Base* target = m_targets[i].Get();
        if (!target) continue;
        if (m_flags & kHighlightColour) {
            // Material and colour are not recorded in Start; they return to fixed values, normal
            // and opaque white, whatever the target had before.
            target->SetMaterial(kMaterialNormal);
            target->SetColor(kOpaqueWhite);
        }
        if (m_flags & kHighlightScale) target->SetScale(m_recordedScales[i].x, m_recordedScales[i].y);
        if (m_flags & kHighlightWobble) target->SetPosition(m_recordedPositions[i].x, m_recordedPositions[i].y);
        if (m_deleteTargetsOnStop) target->Delete();
    }
    // With no targets left, a further Stop has nothing to restore and a further Pulse just
    // finishes the action.
    m_targets.clear();
}
