// The movie's timeline: the update step, frame stepping, frame application
// with actions, labels and track-born children, and the event queue.

#include <algorithm>
#include <cmath>

#include "engine/core/config/ConfigLog.h"
#include "engine/core/time/TimeManager.h"
#include "engine/scene/definition/DefinitionLibrary.h"
#include "engine/scene/definition/Definition_Movie.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

namespace {

// Turns elapsed seconds into whole frames, applies each one and carries the fraction over to the
// next update. Update runs the hooks, the timeline, the children, the event queue and the release
// of detached nodes in that order. Stepping and direct jumps share ApplyFrameNested:
// m_currentFrame is the frame asked for, m_lastAppliedFrame the one last put into effect, and the
// difference decides which track-born children are made. Callbacks can change the movie or remove
// its definition at many points, so the definition is looked up again after them and not kept.
constexpr float kMinStepSeconds = 0.00001f;
// Speeds beyond this are data or script errors; clamping keeps a step finite.
constexpr float kMaxFrameMultiplier = 1000.0f;
// A step of two passes over the movie or more drops whole movie lengths,
// which ends it on the same frame; only a movie longer than this may then
// still face more than twice this many frames, and is cut to this many,
// however fast its rate or large the step.
constexpr float kMaxFramesPerStep = 10000.0f;
// A chain of go-to actions longer than this is a cycle (frame 5 goes to 6,
// 6 to 5): the jump that would pass it is not taken.
constexpr int32_t kMaxGotoDepth = 32;

// The definition a node was made from, by its name and same-name index.
Definition_Base* FindOwnDefinition(const Instance_Base& node) {
    UserInterface* ui = UserInterface::GetInstance();
    // A node made without a definition has no name to search by.
    if (!ui || node.GetDefinitionName().empty()) return nullptr;
    return ui->GetLibrary().Find(node.GetDefinitionName(), static_cast<int32_t>(node.GetDefinitionIndex()));
}

}  // namespace

// The template body lives in this source file, so only code here can instantiate it for a new
// argument type.
template <class Arg>
void Instance_Movie::CallLua(const char* name, const Arg& arg) {
    GetLuaTable().CallMethod(name, arg);
}

void Instance_Movie::CallLua(const char* name) { GetLuaTable().CallMethod(name); }

void Instance_Movie::SetFrameMultiplier(float multiplier) {
    // NaN would pass through std::clamp unchanged, because comparisons with it are false.
    // Infinities need no such case: they clamp to 1000 or -1000.
    if (std::isnan(multiplier)) multiplier = 0.0f;
    m_frameMultiplier = std::clamp(multiplier, -kMaxFrameMultiplier, kMaxFrameMultiplier);
}

void Instance_Movie::Update(float seconds) {
    // A channel replaces the caller's seconds, and the replaced value is also handed to the child
    // movies, unless a child has a channel of its own.
    if (m_timeChannel != -1) {
        if (TimeManager* time = TimeManager::GetInstance()) seconds = time->GetChannelDeltaSeconds(m_timeChannel);
    }
    // The negated comparison also turns away NaN, besides zero and negative steps. Returning here
    // skips the children, the queue and the pending list too, so a paused movie holds its detached
    // nodes and undelivered events until it runs again.
    if (m_paused || !(seconds >= kMinStepSeconds)) return;
    const WeakRef<Instance_Base> self(this);
    OnUpdate(seconds);
    if (m_luaUpdateCalls) CallLua("OnUpdate", seconds);
    if (m_handler) m_handler->OnUpdate(self, seconds);
    if (m_playing) {
        if (Definition_Movie* definition = FindDefinition()) StepTimeline(*definition, seconds);
    }
    // Queued after the timeline step, so the handler hears of this step's frames and labels before
    // OnUpdated.
    if (m_handler) QueueEvent(kMovieEventUpdated);
    std::vector<Ref<Instance_Base>> finished;
    // The size is read anew each round and the child is held by a Ref, since an update may run
    // callbacks that add or detach children.
    for (size_t i = 0; i < m_children.size(); ++i) {
        const Ref<Instance_Base> child = m_children[i];
        if (Instance_Movie* movie = DynamicCast<Instance_Movie>(child.Get())) {
            movie->Update(seconds);
        } else if (child->IsParticleEffect() && !child->UpdateParticles(seconds)) {
            // Finished effects are only noted here; detaching one at once would shift the list and
            // make the loop pass over the next child.
            finished.push_back(child);
        }
    }
    for (const Ref<Instance_Base>& effect : finished) DetachChild(effect.Get());
    if (!m_unloaded) DispatchQueuedEvents();
    // Comes last so that nodes detached by the callbacks above, the queued ones included, stay
    // alive until those calls have returned.
    ReleasePending();
}

// Whole frames are applied one by one; what a frame's actions and callbacks
// change (playing, direction, speed) reshapes the rest of the step.
void Instance_Movie::StepTimeline(Definition_Movie& definition, float seconds) {
    const float direction = m_reverse ? -1.0f : 1.0f;
    // At 30 frames per second, 0.05 seconds and a carried 0.25 give 1.75: one frame is applied and
    // 0.75 is left over. In reverse the new part is negative.
    float acc = static_cast<float>(definition.GetFps()) * seconds * m_frameMultiplier * direction +
                m_frameAccumulator;
    // An infinite or NaN value would otherwise reach the loop and the stored accumulator.
    if (!std::isfinite(acc)) acc = 0.0f;
    // More than one pass over the whole movie in one step shows nothing new.
    const float length = std::max(static_cast<float>(definition.GetLength()), 1.0f);
    float frames = std::fabs(acc);
    // Dropping whole passes keeps one full pass plus the rest: with 10 frames, 37.5 becomes 17.5,
    // which ends on the same frame and still visits each frame on the way. The length is at least
    // 1, so fmod never divides by zero.
    if (frames >= 2.0f * length) frames = length + std::fmod(frames, length);
    if (frames > 2.0f * kMaxFramesPerStep) frames = kMaxFramesPerStep + std::fmod(frames, 1.0f);
    acc = std::copysign(frames, acc);
    while (std::fabs(acc) >= 1.0f) {
        // The frame is paid for before it is applied, so the adjustments below act only on what is
        // left of the step.
        acc += acc > 0.0f ? -1.0f : 1.0f;
        const bool reverse = m_reverse;
        const float multiplier = m_frameMultiplier;
        const Definition_Movie* current = FindDefinition();
        if (!current) break;
        // Counting from the last applied frame lets a go-to action redirect the step: if frame 5
        // jumps to 12, the next round goes on to 13.
        int32_t next = m_lastAppliedFrame + (reverse ? -1 : 1);
        // As an unsigned number, -1 is huge, so one test catches both ends. With 10 frames, 10 and
        // -1 both become 0.
        if (static_cast<uint32_t>(next) >= current->GetLength()) next = 0;
        SetFrame(next);
        // A stop discards the remaining frames and the fraction, so a later start begins on a
        // whole frame.
        if (!m_playing) acc = 0.0f;
        if (m_reverse != reverse) acc = -acc;
        // The rest is converted to the new speed: 2 frames left at multiplier 1 become 6 at
        // multiplier 3. The test for zero avoids a division by the old value; a new multiplier of
        // 0 ends the step.
        if (m_frameMultiplier != multiplier && multiplier != 0.0f) acc *= m_frameMultiplier / multiplier;
    }
    // Children are tweened by the fraction past the last applied frame, even when this step
    // applied no whole frame. A negative rest, as in reverse play, gets no tween.
    if (acc >= 0.0f && acc < 1.0f) {
        if (const Definition_Movie* current = FindDefinition()) {
            for (size_t i = 0; i < m_children.size(); ++i) {
                const Ref<Instance_Base> child = m_children[i];
                current->TweenChild(m_lastAppliedFrame, WeakRef<Instance_Base>(child.Get()), acc);
            }
        }
    }
    m_frameAccumulator = acc;
}

// Setting the frame that is already applied runs no action and sends no event again, because
// ApplyFrameNested returns early for it.
void Instance_Movie::SetFrame(int32_t frame) {
    m_currentFrame = frame;
    ApplyFrame();
}

void Instance_Movie::ApplyFrame() { ApplyFrameNested(0); }

// The order matters: children whose track has ended go first, freeing their names, then new ones
// are made, then the frame's action and reports run, and last the track-born children take their
// state for the frame. The depth counts go-to jumps and starts at 0 for each outside call.
void Instance_Movie::ApplyFrameNested(int32_t depth) {
    Definition_Movie* definition = FindDefinition();
    if (!definition || m_unloaded) return;
    // Unload handlers run as children die: the lists and the library may change under the loop.
    for (size_t i = m_children.size(); i-- > 0 && (definition = FindDefinition());) {
        // Walking backwards keeps a removal from shifting children not yet visited, but an unload
        // handler may remove several at once and leave the index past the end.
        if (i >= m_children.size()) continue;
        Instance_Base* child = m_children[i].Get();
        // Track -1 marks a child made by code, which the timeline neither removes nor places.
        if (child->GetTimelineTrack() == -1) continue;
        const MovieChildTrack* track = definition->GetTrack(child->GetTimelineTrack());
        if (!track || !track->Spans(m_currentFrame)) DetachChild(child);
    }
    definition = FindDefinition();
    if (!definition || m_unloaded || m_lastAppliedFrame == m_currentFrame) return;
    if (CreateTimelineChildren(*definition)) InvalidateTransform(false);
    // Set only after the children are made, since that step compares tracks with the previous
    // frame, and before the action, so a jump compares with this one.
    m_lastAppliedFrame = m_currentFrame;
    bool deleteSelf = false;
    RunFrameAction(deleteSelf, depth);
    QueueEvent(kMovieEventFrameChanged);
    CallLua("OnFrameChanged", m_lastAppliedFrame);
    // Callbacks may have removed the definition meanwhile.
    definition = FindDefinition();
    if (definition) {
        const auto label = definition->GetLabels().find(static_cast<uint32_t>(m_lastAppliedFrame));
        if (label != definition->GetLabels().end()) {
            // Copied because the Lua call may remove the definition that owns the label.
            const WString text = label->second;
            if (m_handler) QueueEvent(kMovieEventLabel, &text);
            CallLua("OnLabelHit", ToUtf8(text));
        }
    }
    if ((definition = FindDefinition())) {
        for (size_t i = 0; i < m_children.size(); ++i) {
            const Ref<Instance_Base> child = m_children[i];
            if (child->GetTimelineTrack() != -1) definition->ApplyChildFrame(m_lastAppliedFrame, child.Get());
        }
    }
    // Deletion waits until here so that the reports and child states above are finished first.
    if (deleteSelf) Delete(false);
}

void Instance_Movie::RunFrameAction(bool& deleteSelf, int32_t depth) {
    const Definition_Movie* definition = FindDefinition();
    if (!definition) return;
    const auto found = definition->GetEvents().find(static_cast<uint32_t>(m_lastAppliedFrame));
    if (found == definition->GetEvents().end()) return;
    // A copy, because the callbacks below may remove the definition together with its event table.
    const FrameEvent event = found->second;
    // Depths 0 to 31 may jump, so a chain takes 32 jumps and the next is refused, though the
    // playing flag is still set as the action says.
    const bool jump = depth < kMaxGotoDepth;
    if ((event.action == kActionGotoAndStop || event.action == kActionGotoAndPlay) && !jump) {
        LogConfig("a cycle of go-to frame events stopped at frame", m_definitionName + u" " +
                  WString::Format(u"%d", m_lastAppliedFrame));
    }
    switch (event.action) {
        case kActionStop:
            QueueEvent(kMovieEventTimelineStop);
            CallLua("OnTimelineStop");
            // Cleared after the Lua call, so a script that sets playing inside OnTimelineStop does
            // not keep the movie running.
            m_playing = false;
            break;
        case kActionPlay:
            m_playing = true;
            break;
        case kActionDeleteSelf:
            deleteSelf = true;
            break;
        case kActionGotoAndStop:
            QueueEvent(kMovieEventTimelineStop);
            CallLua("OnTimelineStop");
            if (jump) {
                m_currentFrame = event.target;
                ApplyFrameNested(depth + 1);
            }
            // Set after the target frame has run its own action, so the go-to has the last word: a
            // play action on the target does not restart the movie. The go-to-and-play case below
            // likewise overrides a stop on its target.
            m_playing = false;
            break;
        case kActionGotoAndPlay:
            if (jump) {
                m_currentFrame = event.target;
                ApplyFrameNested(depth + 1);
            }
            m_playing = true;
            break;
        default:
            break;
    }
}

// A new child is drawn before the first track-born sibling of greater depth.
bool Instance_Movie::CreateTimelineChildren(Definition_Movie& initial) {
    bool any = false;
    // The count is taken once because the definition passed in may be gone after the first child's
    // callbacks; the loop then finds it afresh for each track.
    const size_t trackCount = initial.GetTracks().size();
    for (size_t t = 0; t < trackCount; ++t) {
        Definition_Movie* definition = FindDefinition();
        if (!definition || t >= definition->GetTracks().size()) break;
        const MovieChildTrack& track = definition->GetTracks()[t];
        // Only a track that begins to apply makes a child. One covering frames 5 and 7 keeps its
        // child across a jump between them.
        if (!track.Spans(m_currentFrame) || track.Spans(m_lastAppliedFrame)) continue;
        if (track.kind == kTrackLibrary && IsWithinMovie(track.definitionOrText)) {
            LogConfig("a movie that holds itself is not created again", track.definitionOrText);
            continue;
        }
        Ref<Instance_Base> child = definition->CreateChildInstance(static_cast<int32_t>(t));
        if (!child) continue;
        any = true;
        // An existing child keeps its name, and the new node is let go with its Ref.
        if (HasChildNamed(child->GetName())) continue;
        // By default the child is drawn last. With track depths 1, 5 and 9 present, a new depth of
        // 6 goes to index 2, before the 9; children made by code are stepped over.
        size_t index = m_renderOrder.size();
        for (size_t i = 0; i < m_renderOrder.size(); ++i) {
            const MovieChildTrack* other = definition->GetTrack(m_renderOrder[i]->GetTimelineTrack());
            if (m_renderOrder[i]->GetTimelineTrack() != -1 && other && other->depth > track.depth) {
                index = i;
                break;
            }
        }
        // Read before Adopt, whose OnCreate call may remove the definition and leave the track
        // reference dangling. The final lookup uses the index for the same reason.
        const bool fromLibrary = track.kind == kTrackLibrary;
        Adopt(child, index);
        if (Instance_Movie* movie = DynamicCast<Instance_Movie>(child.Get())) {
            // The child movie applies its frame first, so its own track-born children can exist
            // when the nuggets are applied.
            movie->ApplyFrame();
            movie->ScheduleLoad();
        }
        const WeakRef<Instance_Base> weak(child.Get());
        if (fromLibrary) {
            if (Definition_Base* own = FindOwnDefinition(*child)) own->GetNuggets().ApplyAfterAttach(weak);
        }
        if (Definition_Movie* again = FindDefinition()) again->ApplyTrackNuggets(static_cast<int32_t>(t), weak);
    }
    return any;
}

// A movie whose tracks (directly or further down) hold the movie itself
// would be built without end. Only the chain of track-born movies up to the
// first movie made by code can repeat that way: code-made movies further up
// are built once.
bool Instance_Movie::IsWithinMovie(const WString& definitionName) const {
    // The name is compared before the track test, so the code-made movie that ends the walk is
    // still checked.
    for (const Instance_Movie* movie = this; movie; movie = movie->m_parent.Get()) {
        if (movie->m_definitionName == definitionName) return true;
        if (movie->m_timelineTrack == -1) break;
    }
    return false;
}

// --- Events ---

void Instance_Movie::SetEventHandler(IInstanceEventHandler* handler) {
    m_handler = handler;
    // Replacing one handler by another keeps the queue, and the waiting events go to the new one.
    if (!handler) m_events.clear();
}

void Instance_Movie::QueueEvent(int32_t type, const WString* text) {
    if (type == kMovieEventLoad) {
        m_luaLoadPending = true;
        if (!m_handler) {
            // A load without a handler is remembered as a flag instead of an event, since queued
            // events are dropped when nobody listens. A handler attached later then still gets its
            // OnLoad.
            m_loadEventPending = true;
            return;
        }
    }
    // The text is copied because the caller's string may be gone by delivery.
    m_events.push_back({type, text ? std::make_unique<WString>(*text) : nullptr});
}

void Instance_Movie::DispatchQueuedEvents() {
    const WeakRef<Instance_Base> self(this);
    bool loadDelivered = false;
    while (!m_events.empty()) {
        QueuedEvent event = std::move(m_events.front());
        // Taken off the queue before the callback, which may queue more events, delivered in this
        // same loop, or clear the queue by detaching the handler.
        m_events.pop_front();
        IInstanceEventHandler* handler = m_handler;
        if (!handler || m_unloaded) continue;
        switch (event.type) {
            case kMovieEventLoad:
                loadDelivered = true;
                handler->OnLoad(self);
                break;
            case kMovieEventLabel:
                handler->OnLabelHit(self, event.text ? *event.text : WString());
                break;
            case kMovieEventFrameChanged:
                handler->OnFrameChanged(self);
                break;
            case kMovieEventUpdated:
                handler->OnUpdated(self);
                break;
            case kMovieEventTimelineStop:
                handler->OnTimelineStop(self);
                break;
            default:
                break;
        }
    }
    if (m_luaLoadPending) {
        // Cleared first, so an OnLoad that leads back here does not call itself again.
        m_luaLoadPending = false;
        CallLua("OnLoad");
    }
    // A load delivered from the queue cancels the remembered one, so the handler does not hear
    // OnLoad twice in this pass.
    if (loadDelivered) m_loadEventPending = false;
    if (m_loadEventPending && m_handler && !m_unloaded) {
        m_loadEventPending = false;
        m_handler->OnLoad(self);
    }
}

// --- Labels ---

bool Instance_Movie::FindFrameFromLabel(const WString& label, int32_t& frame) const {
    const Definition_Movie* definition = FindDefinition();
    if (!definition) return false;
    // The first match in the table's order wins, and the caller's frame stays untouched when there
    // is none.
    for (const auto& [at, text] : definition->GetLabels()) {
        if (text == label) {
            frame = static_cast<int32_t>(at);
            return true;
        }
    }
    return false;
}

bool Instance_Movie::FindFrameFromPartialLabel(const WString& prefix, int32_t& frame) const {
    const Definition_Movie* definition = FindDefinition();
    if (!definition) return false;
    for (const auto& [at, text] : definition->GetLabels()) {
        if (text.StartsWith(std::u16string_view(prefix))) {
            frame = static_cast<int32_t>(at);
            return true;
        }
    }
    return false;
}

// The answer tells whether the label exists, not whether the frame changed.
bool Instance_Movie::SetFrameFromLabel(const WString& label) {
    int32_t frame = 0;
    if (!FindFrameFromLabel(label, frame)) return false;
    SetFrame(frame);
    return true;
}

void Instance_Movie::SetFrameFromPartialLabelRecursive(const WString& prefix) {
    int32_t frame = 0;
    if (FindFrameFromPartialLabel(prefix, frame)) SetFrame(frame);
    // Children are visited even if this movie has no matching label, and after its own jump, so
    // those the new frame created are included.
    for (size_t i = 0; i < m_children.size(); ++i) {
        const Ref<Instance_Base> child = m_children[i];
        if (Instance_Movie* movie = DynamicCast<Instance_Movie>(child.Get())) {
            movie->SetFrameFromPartialLabelRecursive(prefix);
        }
    }
}

WString Instance_Movie::GetLabelOfFrame(int32_t frame) const {
    const Definition_Movie* definition = FindDefinition();
    // A negative frame must be turned away before the cast, which would make -1 the key
    // 4294967295.
    if (!definition || frame < 0) return {};
    const auto found = definition->GetLabels().find(static_cast<uint32_t>(frame));
    return found == definition->GetLabels().end() ? WString() : found->second;
}

int32_t Instance_Movie::GetNumFrames() const {
    const Definition_Movie* definition = FindDefinition();
    return definition ? static_cast<int32_t>(definition->GetLength()) : 0;
}

}  // namespace TarnEngine
