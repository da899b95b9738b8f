/*
 * Makes movie instances and their timeline children, and moves those children from frame to frame.
 * CreateChildInstance stamps each child with its track index, which ApplyChildFrame and TweenChild
 * read back to find the track's records. ApplyChildFrame sets a frame's exact values and
 * TweenChild blends them towards the next frame; both leave alone what the node's timeline locks
 * cover.
 */
#include "engine/scene/definition/Definition_Movie.h"

#include <algorithm>

#include "engine/scene/definition/DefinitionLibrary.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

namespace {

// Shared by all movie definitions. While it is null, text tracks produce no child.
TextTrackFactory g_textTrackFactory = nullptr;

float Lerp(float t, float from, float to) { return (1.0f - t) * from + t * to; }

}  // namespace

// Equal neighbouring records are stored once, as a run keyed by its first index. The search finds
// the first run starting after k and steps back one: with runs at 0, 5 and 9, k = 7 gives the run
// at 5. The runs must be sorted and the first must start at 0, or the step back would leave the
// container.
const MovieFrameRecord* MovieChildTrack::RecordAt(int64_t k) const {
    if (k < 0 || k >= static_cast<int64_t>(recordCount) || recordRuns.empty()) return nullptr;
    auto run = std::upper_bound(recordRuns.begin(), recordRuns.end(), static_cast<uint32_t>(k),
                                [](uint32_t index, const auto& entry) { return index < entry.first; });
    return &std::prev(run)->second;
}

void Definition_Movie::SetTextTrackFactory(TextTrackFactory factory) { g_textTrackFactory = factory; }

uint32_t LerpColor(float t, uint32_t from, uint32_t to) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((from >> shift) & 0xFF);
        const float b = static_cast<float>((to >> shift) & 0xFF);
        // Each byte is blended on its own, so no channel carries into another, and the fraction is
        // cut off: halfway from 0 to 255 gives 127. The factor is expected to lie between 0 and 1.
        const auto channel = static_cast<uint32_t>(t * b + (1.0f - t) * a);
        result |= (channel & 0xFF) << shift;
    }
    return result;
}

Ref<Instance_Base> Definition_Movie::CreateInstance(const WString& instanceName, const RInstanceClass* cls) {
    // The class is settled in order: the caller's, the one from the nuggets, the user interface's
    // default, and finally the plain movie class.
    if (!cls) cls = m_nuggets.GetMovieClass();
    if (!cls) {
        UserInterface* ui = UserInterface::GetInstance();
        cls = ui ? ui->GetDefaultClass() : nullptr;
    }
    if (!cls) cls = static_cast<const RInstanceClass*>(Instance_Movie::StaticClass());
    RObject* object = cls->CreateObject();
    Ref<Instance_Base> movie(DynamicCast<Instance_Movie>(object));
    if (!movie) {
        // An object that is not a movie is held by no reference, so it has to be deleted here.
        if (object) object->Delete();
        return {};
    }
    movie->SetName(instanceName);
    movie->SetDefinition(m_name, m_index);
    m_nuggets.ApplyOnCreate(WeakRef<Instance_Base>(movie.Get()));
    return movie;
}

void Definition_Movie::ApplyNuggets(const XmlNode& nuggets, const WString& instanceName) {
    if (instanceName.empty()) {
        m_nuggets.Read(nuggets);
        return;
    }
    // Only the first track with the name reads the nuggets, and an unknown name is ignored.
    for (MovieChildTrack& track : m_tracks) {
        if (track.instanceName == instanceName) {
            track.nuggets.Read(nuggets);
            return;
        }
    }
}

void Definition_Movie::DeleteNuggets() {
    m_nuggets.DeleteAll();
    for (MovieChildTrack& track : m_tracks) track.nuggets.DeleteAll();
}

Ref<Instance_Base> Definition_Movie::CreateChildInstance(int32_t trackIndex) {
    const MovieChildTrack* track = GetTrack(trackIndex);
    if (!track) return {};
    Ref<Instance_Base> child;
    if (track->kind == kTrackLibrary) {
        Definition_Base* definition = m_library ? m_library->Find(track->definitionOrText) : nullptr;
        if (!definition) return {};
        // The track's own movie class is passed as the caller's choice, so it outranks the class
        // in the child definition's nuggets.
        child = definition->CreateInstance(track->instanceName, track->nuggets.GetMovieClass());
        if (!child) return {};
        child->SetRegistrationPoint(track->registrationX, track->registrationY);
        if (Instance_Movie* movie = DynamicCast<Instance_Movie>(child.Get())) movie->SetUserData(track->userData);
    } else if (track->kind == kTrackText && g_textTrackFactory) {
        child = g_textTrackFactory(*track);
        if (!child) return {};
    } else {
        return {};
    }
    child->SetTimelineTrack(trackIndex);
    // The child definition's nuggets were already applied inside its CreateInstance, so the
    // track's come after them.
    track->nuggets.ApplyOnCreate(WeakRef<Instance_Base>(child.Get()));
    return child;
}

void Definition_Movie::ApplyChildFrame(int32_t frame, const WeakRef<Instance_Base>& child) const {
    Instance_Base* node = child.Get();
    const MovieChildTrack* track = node ? GetTrack(node->GetTimelineTrack()) : nullptr;
    if (!track) return;
    // Records count from the frame where the track begins: frame 12 of a track created at 10 uses
    // record 2. The 64-bit subtraction lets an earlier frame come out negative, which RecordAt
    // refuses.
    const MovieFrameRecord* found = track->RecordAt(static_cast<int64_t>(frame) - track->create);
    if (!found) return;
    const MovieFrameRecord& record = *found;
    const uint32_t locks = node->GetTimelineLocks();
    if (!(locks & kLockPosition)) node->SetPosition(record.x, record.y);
    if (!(locks & kLockScale)) node->SetScale(record.scaleX, record.scaleY);
    if (!(locks & kLockRotation)) node->SetRotation(record.rotation);
    if (!(locks & kLockOpacityColour)) {
        node->SetOpacity(record.alpha);
        // A colour of -1 means the record has none, and the node keeps the colour it had.
        if (record.colour != -1) node->SetColor(static_cast<uint32_t>(record.colour));
    }
    node->InvalidateTransform(true);
}

void Definition_Movie::TweenChild(int32_t frame, const WeakRef<Instance_Base>& child, float t) const {
    Instance_Base* node = child.Get();
    // Written as a negated range test so that a NaN factor is refused as well.
    if (!node || !(t >= 0.0f && t <= 1.0f)) return;
    const MovieChildTrack* track = GetTrack(node->GetTimelineTrack());
    if (!track) return;
    const int64_t k = static_cast<int64_t>(frame) - track->create;
    // A tween needs a following frame: with a length of 10, k = 8 is the last that passes.
    if (k < 0 || static_cast<uint64_t>(k) + 1 >= m_length) return;
    const MovieFrameRecord* from = track->RecordAt(k);
    const MovieFrameRecord* to = track->RecordAt(k + 1);
    // The starting record decides whether to blend; without its tween flag the child is left
    // untouched until the next frame is applied.
    if (!from || !to || !from->tween) return;
    const MovieFrameRecord& a = *from;
    const MovieFrameRecord& b = *to;
    const uint32_t locks = node->GetTimelineLocks();
    if (!(locks & kLockPosition)) node->SetPosition(Lerp(t, a.x, b.x), Lerp(t, a.y, b.y));
    if (!(locks & kLockScale)) node->SetScale(Lerp(t, a.scaleX, b.scaleX), Lerp(t, a.scaleY, b.scaleY));
    if (!(locks & kLockRotation)) node->SetRotation(Lerp(t, a.rotation, b.rotation));
    if (!(locks & kLockOpacityColour)) {
        node->SetOpacity(Lerp(t, a.alpha, b.alpha));
        // Blending needs a colour at both ends, since -1 is a marker and not a colour.
        if (a.colour != -1 && b.colour != -1) {
            node->SetColor(LerpColor(t, static_cast<uint32_t>(a.colour), static_cast<uint32_t>(b.colour)));
        }
    }
    node->InvalidateTransform(true);
}

void Definition_Movie::ApplyTrackNuggets(int32_t trackIndex, const WeakRef<Instance_Base>& child) const {
    // The track comes from the index passed in, not from the child's stored one.
    if (const MovieChildTrack* track = GetTrack(trackIndex)) track->nuggets.ApplyAfterAttach(child);
}

}  // namespace TarnEngine
