#pragma once
// A movie definition: a fixed number of frames played at a fixed rate, with
// labels, frame events and child tracks. A track says which child exists
// during which frames (an instance of another definition, or a text), at
// which depth, and where it stands, how large, how turned, how transparent
// and which colour it has on each frame. The movie instance's timeline calls
// the track operations here.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/scene/definition/Definition_Base.h"

namespace TarnEngine {

class Instance_Base;

// Frame actions.
enum FrameAction : int32_t {
    kActionStop = 0,
    kActionPlay = 1,
    kActionDeleteSelf = 2,
    kActionGotoAndStop = 3,
    kActionGotoAndPlay = 4,
};

struct FrameEvent {
    int32_t action = kActionStop;
    int32_t target = 0;
};

// The key record of one track on one frame.
struct MovieFrameRecord {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    float alpha = 1.0f;
    int32_t colour = -1;  // -1 leaves the colour alone
    uint32_t tween = 0;   // non-zero: blend towards the next record
};

enum TrackKind : int32_t {
    kTrackLibrary = 0,
    kTrackText = 1,
};

// Text alignment flags of text tracks.
enum TextAlign : int32_t {
    kAlignLeft = 16,
    kAlignCenter = 17,
    kAlignRight = 18,
    kAlignVCenter = 4,
    kAlignBottom = 8,
};

struct MovieTextStyle {
    uint32_t size = 0;
    uint32_t colour = 0;
    uint8_t bold = 0;
    WString face;
    int32_t align = kAlignLeft;
    uint32_t boxWidth = 0;   // the attribute plus one
    uint32_t boxHeight = 0;  // the attribute plus one
    double lineSpacing = 1.0;
    double gamma = 0.0;
    int32_t tracking = 0;
};

struct MovieChildTrack {
    int32_t kind = kTrackLibrary;
    WString definitionOrText;  // the definition name, or the prepared text
    WString instanceName;
    uint32_t depth = 0;
    uint32_t create = 0;
    uint32_t death = 0;  // exclusive
    float registrationX = 0.0f;
    float registrationY = 0.0f;
    // Record k describes frame create + k. Frame elements fill runs of
    // equal records, so the track keeps one entry per run.
    std::vector<std::pair<uint32_t, MovieFrameRecord>> recordRuns;  // first record of the run, its record
    uint32_t recordCount = 0;
    int32_t trackIndex = 0;
    MovieTextStyle text;
    WString userData;
    NuggetList nuggets;

    // Record k, or null past the last record.
    const MovieFrameRecord* RecordAt(int64_t k) const;

    bool Spans(int32_t frame) const {
        return frame >= 0 && static_cast<uint32_t>(frame) >= create && static_cast<uint32_t>(frame) < death;
    }
};

// Makes the instance of a text track (a bitmap-font or texture text); set
// by the text module. Without one, text tracks make nothing.
using TextTrackFactory = Ref<Instance_Base> (*)(const MovieChildTrack& track);

class Definition_Movie : public Definition_Base {
public:
    Definition_Movie() : Definition_Base(kDefinitionMovie) {}

    // An instance of the class given, else of the nuggets' movie class, else
    // of the user interface's default class; null when that is no movie.
    Ref<Instance_Base> CreateInstance(const WString& instanceName, const RInstanceClass* cls) override;
    void ApplyNuggets(const XmlNode& nuggets, const WString& instanceName) override;
    void DeleteNuggets() override;
    bool Load(const XmlNode& element) override;

    // The track's child, not yet placed; null when it cannot be made.
    Ref<Instance_Base> CreateChildInstance(int32_t trackIndex);
    // Copies the track's record of the frame into the child.
    void ApplyChildFrame(int32_t frame, const WeakRef<Instance_Base>& child) const;
    // Blends a tweened record of the frame towards the next one by t in [0, 1].
    void TweenChild(int32_t frame, const WeakRef<Instance_Base>& child, float t) const;
    // The track's nuggets applied after the child was attached.
    void ApplyTrackNuggets(int32_t trackIndex, const WeakRef<Instance_Base>& child) const;

    uint32_t GetLength() const { return m_length; }
    uint32_t GetFps() const { return m_fps; }
    const std::map<uint32_t, WString>& GetLabels() const { return m_labels; }
    const std::map<uint32_t, FrameEvent>& GetEvents() const { return m_events; }
    const std::vector<MovieChildTrack>& GetTracks() const { return m_tracks; }
    const MovieChildTrack* GetTrack(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < m_tracks.size() ? &m_tracks[index] : nullptr;
    }

    static void SetTextTrackFactory(TextTrackFactory factory);

private:
    friend class MovieReader;

    uint32_t m_length = 0;
    uint32_t m_fps = 0;
    std::map<uint32_t, WString> m_labels;
    std::map<uint32_t, FrameEvent> m_events;
    std::vector<MovieChildTrack> m_tracks;
};

// The movie file's text preparation: runs of spaces after a sentence mark
// shrink before a letter, digit or space; "\\n", "\\r", "\\t" and "\\\\"
// become their characters and any other escape is dropped.
WString PrepareMovieText(const WString& text);
// Position, scale and rotation of a track record from a transform's six numbers.
void DecomposeTransform(const float values[6], bool text, MovieFrameRecord& record);

// Each 8-bit channel of the ARGB words blended: t * to + (1 - t) * from, truncated.
uint32_t LerpColor(float t, uint32_t from, uint32_t to);

}  // namespace TarnEngine
