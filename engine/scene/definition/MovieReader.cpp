// The movie file reader: a "Definition" element of type "movie" with its
// labels, frame events and child tracks with their frame records. A missing
// required attribute or a value outside its word list refuses the whole
// movie, with a log line naming the movie and the element.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/config/ConfigLog.h"
#include "engine/core/config/XmlNode.h"
#include "engine/scene/definition/Definition_Movie.h"

namespace TarnEngine {

namespace {

// One accepted spelling of an Event's "type" and what it becomes. targetIsLabel has meaning only
// together with needsTarget, because ReadEvents looks at it inside that branch.
struct EventWord {
    const char16_t* word;
    int32_t action;
    bool needsTarget;
    bool targetIsLabel;
};
// The four go-to words share two actions; the label forms differ only in how the target is found.
// ReadEvents turns a label into its frame number at load time, so a stored FrameEvent holds a
// number and no name.
constexpr EventWord kEventWords[] = {
    {u"stop", kActionStop, false, false},
    {u"play", kActionPlay, false, false},
    {u"deleteSelf", kActionDeleteSelf, false, false},
    {u"gotoAndStop", kActionGotoAndStop, true, false},
    {u"gotoAndPlay", kActionGotoAndPlay, true, false},
    {u"gotoLabelAndStop", kActionGotoAndStop, true, true},
    {u"gotoLabelAndPlay", kActionGotoAndPlay, true, true},
};

// A word of a text track's "align" or "valign" and the flag value it adds to the style.
struct AlignWord {
    const char16_t* word;
    int32_t flags;
};
// The two axes need separate tables because "center" is a word of both, with 17 on the horizontal
// axis and 4 on the vertical one.
constexpr AlignWord kAlignWords[] = {{u"left", kAlignLeft}, {u"center", kAlignCenter}, {u"right", kAlignRight}};
constexpr AlignWord kVAlignWords[] = {{u"top", 0}, {u"center", kAlignVCenter}, {u"bottom", kAlignBottom}};

// Compares whole words, case included, so "Left" is not found. The result points into the constant
// table, and null lets the caller refuse the movie with its own message.
template <size_t N>
const AlignWord* FindWord(const AlignWord (&words)[N], const WString& text) {
    for (const AlignWord& entry : words) {
        if (text == entry.word) return &entry;
    }
    return nullptr;
}

// Accented letters and other scripts do not count, so PrepareMovieText leaves the spaces in front
// of them alone.
bool IsAsciiAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Commas, colons and semicolons count as well as the marks that end a sentence.
bool IsSentenceMark(char16_t c) { return WString(u"!,.:;?").find(c) != WString::npos; }

// Parses one decimal number at pos (white space skipped first); false when there is none.
bool ReadNumber(const WString& text, size_t& pos, float& out) {
    while (pos < text.size() && IsCSpace(text[pos])) ++pos;
    // The wide text is copied to bytes because from_chars works on char ranges only. On success
    // pos ends just behind the number; on failure it has moved past white space at most.
    std::string ascii;
    size_t end = pos;
    // from_chars accepts a leading minus but no leading plus, so a plus is stepped over here and
    // counted again when pos is advanced.
    if (end < text.size() && text[end] == u'+') ++end;
    // The test against 128 must come before the cast. Without it a wide character such as U+0131
    // would be cut down to 0x31 and read as the digit 1.
    while (end < text.size() && text[end] < 128 && std::string_view("0123456789+-.eE").find(char(text[end])) !=
                                                       std::string_view::npos) {
        ascii.push_back(static_cast<char>(text[end]));
        ++end;
    }
    // from_chars takes the longest prefix that forms a number and reports where it stopped, so pos
    // advances by what was really used, not by all the characters collected. A value too large for
    // a float, such as 1e99, comes back as an error and answers false.
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), out);
    if (result.ec != std::errc() || result.ptr == ascii.data()) return false;
    pos += (text[pos] == u'+' ? 1 : 0) + static_cast<size_t>(result.ptr - ascii.data());
    return true;
}

// Logs the reason and answers false, so a reading step can refuse and leave in a single return
// statement.
class Refusal {
public:
    explicit Refusal(const WString& movie) : m_movie(movie) {}
    bool operator()(const WString& element, const char* reason) const {
        LogConfig("movie refused", m_movie + u": " + element + u": " + AnsiToWide(reason));
        return false;
    }

private:
    // Held by reference: the name passed to the constructor has to outlive this object.
    const WString& m_movie;
};

}  // namespace

// Reads into the definition; every step answers false on refusal.
class MovieReader {
public:
    MovieReader(Definition_Movie& movie, const XmlNode& element)
        : m_movie(movie), m_element(element), m_refuse(movie.GetName()) {}

    bool Read() {
        bool hasLength = false, hasFps = false;
        WString length, fps;
        hasLength = m_element.GetAttribute(u"length", length);
        hasFps = m_element.GetAttribute(u"fps", fps);
        if (!hasLength || !hasFps) return m_refuse(u"Definition", "\"length\" and \"fps\" are required");
        m_movie.m_length = WStringToUInt(length);
        m_movie.m_fps = WStringToUInt(fps);
        // Labels come first because ReadEvents looks up go-to targets among them. The length has
        // to be set before the tracks for a similar reason: ReadRecords limits its record count by
        // it.
        if (!ReadLabels() || !ReadEvents()) return false;
        // Tracks read before the refused one are thrown away, so a refused movie is not left with
        // part of its children.
        if (!ReadTracks()) {
            m_movie.m_tracks.clear();
            return false;
        }
        return true;
    }

private:
    // Stricter than a plain GetAttribute: an attribute that is present but empty counts as
    // missing.
    static bool Required(const XmlNode& node, const char16_t* name, WString& out) {
        return node.GetAttribute(name, out) && !out.empty();
    }

    // Direct children only, in document order. The pointers are borrowed from the element and are
    // good only as long as it lives.
    std::vector<const XmlNode*> Children(const char16_t* name) const {
        std::vector<const XmlNode*> out;
        for (const auto& child : m_element.GetChildren()) {
            if (child->GetName() == name) out.push_back(child.get());
        }
        return out;
    }

    bool ReadLabels() {
        for (const XmlNode* label : Children(u"Label")) {
            WString name, frame;
            if (!Required(*label, u"name", name) || !Required(*label, u"frame", frame)) {
                return m_refuse(u"Label " + name, "needs a \"name\" and a \"frame\"");
            }
            // Keyed by frame, so a second label on the same frame replaces the first.
            m_movie.m_labels[WStringToUInt(frame)] = name;
        }
        return true;
    }

    bool FindLabel(const WString& name, uint32_t& frame) const {
        // The map is walked in frame order, so when two frames carry the same label name the
        // lowest frame is the one found.
        for (const auto& [at, text] : m_movie.m_labels) {
            if (text == name) {
                frame = at;
                return true;
            }
        }
        return false;
    }

    bool ReadEvents() {
        for (const XmlNode* event : Children(u"Event")) {
            WString frame, type, target;
            if (!Required(*event, u"frame", frame) || !Required(*event, u"type", type)) {
                return m_refuse(u"Event " + frame, "needs a \"frame\" and a \"type\"");
            }
            // A null word after the loop means an unknown type and refuses the movie, unlike an
            // unknown label further down, which costs just the one event.
            const EventWord* word = nullptr;
            for (const EventWord& entry : kEventWords) {
                if (type == entry.word) word = &entry;
            }
            if (!word) return m_refuse(u"Event " + type, "unknown event type");
            FrameEvent result{word->action, 0};
            if (word->needsTarget) {
                if (!Required(*event, u"targetframe", target)) {
                    return m_refuse(u"Event " + type, "needs a \"targetframe\"");
                }
                uint32_t targetFrame = 0;
                if (!word->targetIsLabel) {
                    targetFrame = WStringToUInt(target);
                } else if (!FindLabel(target, targetFrame)) {
                    // A go-to whose label does not exist is dropped alone.
                    LogConfig("go-to event dropped, no such label", m_movie.GetName() + u": " + target);
                    continue;
                }
                result.target = static_cast<int32_t>(targetFrame);
            }
            // A frame holds one event at most; with two Event elements for the same frame the
            // later one stays.
            m_movie.m_events[WStringToUInt(frame)] = result;
        }
        return true;
    }

    bool ReadTracks() {
        const std::vector<const XmlNode*> instances = Children(u"Instance");
        m_movie.m_tracks.reserve(instances.size());
        for (size_t i = 0; i < instances.size(); ++i) {
            MovieChildTrack track;
            // The index is the position among the Instance elements and also the position in
            // m_tracks. The two stay equal because a track that fails ends the reading instead of
            // being skipped, and Definition_Movie::GetTrack looks tracks up by position.
            track.trackIndex = static_cast<int32_t>(i);
            if (!ReadTrack(*instances[i], track)) return false;
            m_movie.m_tracks.push_back(std::move(track));
        }
        return true;
    }

    bool ReadTrack(const XmlNode& node, MovieChildTrack& track) {
        WString type, depth, create, death, regx, regy;
        const WString name = node.GetAttribute(u"instancename", WString());
        const WString what = u"Instance " + name;
        // These attributes have to be present but may be empty, since GetAttribute is used here
        // without the empty check of Required. An instance name of "" is therefore accepted.
        if (!node.GetAttribute(u"type", type) || !node.GetAttribute(u"instancename", track.instanceName) ||
            !node.GetAttribute(u"depth", depth) || !node.GetAttribute(u"create", create) ||
            !node.GetAttribute(u"death", death) || !node.GetAttribute(u"regx", regx) ||
            !node.GetAttribute(u"regy", regy)) {
            return m_refuse(what, "a required attribute is missing");
        }
        track.depth = WStringToUInt(depth);
        track.create = WStringToUInt(create);
        track.death = WStringToUInt(death);
        track.registrationX = static_cast<float>(WStringToFloat(regx));
        track.registrationY = static_cast<float>(WStringToFloat(regy));
        track.userData = node.GetAttribute(u"userdata", WString());
        if (type == u"library") {
            track.kind = kTrackLibrary;
            if (!node.GetAttribute(u"definition", track.definitionOrText)) {
                return m_refuse(what, "a library instance needs a \"definition\"");
            }
        } else if (type == u"text") {
            track.kind = kTrackText;
            if (!ReadTextStyle(node, track)) return false;
        } else {
            return m_refuse(what, "\"type\" is neither \"library\" nor \"text\"");
        }
        return ReadRecords(node, track);
    }

    bool ReadTextStyle(const XmlNode& node, MovieChildTrack& track) {
        const WString what = u"Instance " + track.instanceName;
        WString text, size, colour, align, width, height;
        MovieTextStyle& style = track.text;
        if (!node.GetAttribute(u"text", text) || !node.GetAttribute(u"face", style.face) ||
            !node.GetAttribute(u"size", size) || !node.GetAttribute(u"color", colour) ||
            !node.GetAttribute(u"align", align) || !node.GetAttribute(u"width", width) ||
            !node.GetAttribute(u"height", height)) {
            return m_refuse(what, "a text instance misses a required attribute");
        }
        const AlignWord* horizontal = FindWord(kAlignWords, align);
        if (!horizontal) return m_refuse(what, "\"align\" is not left, center or right");
        const WString valign = node.GetAttribute(u"valign", WString(u"top"));
        const AlignWord* vertical = FindWord(kVAlignWords, valign);
        if (!vertical) return m_refuse(what, "\"valign\" is not top, center or bottom");
        style.size = WStringToUInt(size);
        style.colour = WStringToUInt(colour);
        // The horizontal and vertical flags share no bits, so the sum keeps both: "right" with
        // "bottom" gives 18 + 8 = 26, and "center" with "center" gives 17 + 4 = 21. With "top" the
        // horizontal value stays as it is.
        style.align = horizontal->flags + vertical->flags;
        style.boxWidth = WStringToUInt(width) + 1;
        style.boxHeight = WStringToUInt(height) + 1;
        style.bold = WStringToUInt(node.GetAttribute(u"bold", WString(u"0"))) != 0 ? 1 : 0;
        bool spaced = false;
        const double interline = node.GetAttributeDouble(u"interlinespace", 0.0, &spaced);
        // The attribute is the extra space on top of a single line: 0.5 gives 1.5, 3 is held at
        // 2.0 and -0.5 at 1.0. The spaced flag tells a missing attribute from a written one, and a
        // missing one gives single spacing.
        style.lineSpacing = spaced ? std::clamp(interline + 1.0, 1.0, 2.0) : 1.0;
        style.tracking = node.GetAttributeInt(u"tracking", 0);
        style.gamma = node.GetAttributeDouble(u"gamma", 0.0);
        track.definitionOrText = PrepareMovieText(text);
        return true;
    }

    // Frame elements fill records in order; the last (or one whose length is
    // not positive) fills all that remain. Only the records of the track's
    // span (and the one a tween blends towards) are ever read, and equal
    // records are kept as one run, so a long movie costs no more memory
    // than its Frame elements.
    bool ReadRecords(const XmlNode& node, MovieChildTrack& track) {
        const WString what = u"Instance " + track.instanceName;
        std::vector<const XmlNode*> frames;
        for (const auto& child : node.GetChildren()) {
            if (child->GetName() == u"Frame") frames.push_back(child.get());
        }
        if (frames.empty()) return m_refuse(what, "has no Frame element");
        // One record more than the visible frames, for the tween of the last one. With create 10
        // and death 15 the frames are 10 to 14 and the span is 15 - 10 + 1 = 6. The sum is made in
        // 64 bits so that the added one cannot wrap at the largest death. A death at or before
        // create gives no records.
        const uint64_t span = track.death > track.create ? uint64_t(track.death) - track.create + 1 : 0;
        // The movie's length caps the count: a span of 6 in a movie of 4 frames keeps 4 records.
        track.recordCount = static_cast<uint32_t>(std::min<uint64_t>(m_movie.m_length, span));
        uint64_t next = 0;
        // Elements beyond the record count are not parsed at all, so a bad transform there does
        // not refuse the movie.
        for (size_t i = 0; i < frames.size() && next < track.recordCount; ++i) {
            MovieFrameRecord record;
            if (!ReadRecord(*frames[i], track.kind == kTrackText, record)) {
                return m_refuse(what, "a Frame needs a \"transform\" of six numbers");
            }
            // Only the first record number of the run is stored; the run reaches up to the start
            // of the next one or to recordCount. Six records from Frame lengths 3, 1 and 2 give
            // runs starting at 0, 3 and 4. The starts rise strictly, because a length that would
            // not advance ends the loop.
            track.recordRuns.emplace_back(static_cast<uint32_t>(next), record);
            const int32_t length = frames[i]->GetAttributeInt(u"length", 1);
            if (length <= 0) break;
            next += static_cast<uint64_t>(length);
        }
        return true;
    }

    static bool ReadRecord(const XmlNode& frame, bool text, MovieFrameRecord& record) {
        WString transform;
        if (!frame.GetAttribute(u"transform", transform)) return false;
        float v[6];
        size_t pos = 0;
        for (int i = 0; i < 6; ++i) {
            if (!ReadNumber(transform, pos, v[i])) return false;
            // One separator of whatever kind is stepped over, and ReadNumber skips white space
            // after it, so "1,0" and "1, 0" read alike. Characters after the sixth number are
            // ignored.
            if (pos < transform.size()) ++pos;
        }
        // The file gives alpha in percent: 75 becomes 0.75.
        record.alpha = static_cast<float>(frame.GetAttributeInt(u"alpha", 0)) / 100.0f;
        record.colour = frame.GetAttributeInt(u"color", -1);
        record.tween = WStringToUInt(frame.GetAttribute(u"isTween", WString(u"0")));
        DecomposeTransform(v, text, record);
        return true;
    }

    Definition_Movie& m_movie;
    const XmlNode& m_element;
    Refusal m_refuse;
};

// Position, scale and rotation from the six numbers of a Flash-style
// transform, in single precision, with a turn constant a little below 2 pi.
void DecomposeTransform(const float values[6], bool text, MovieFrameRecord& record) {
    constexpr float kTurn = 6.283185f;
    float a = values[0], b = values[1], c = values[2], d = values[3], tx = values[4], ty = values[5];
    // When one of the two diagonal values is exactly 1, the other is pulled to 1 if it is less
    // than 0.01 away. A pair of 1 and 0.995 thus gives no slight stretch, while 0.995 and 0.995
    // stay as they are.
    if (a == 1.0f || d == 1.0f) {
        if (std::fabs(a - 1.0f) < 0.01f) a = 1.0f;
        if (std::fabs(d - 1.0f) < 0.01f) d = 1.0f;
    }
    // Text tracks stand two units further left and up than their transform says.
    if (text) {
        tx -= 2.0f;
        ty -= 2.0f;
    }
    record.x = tx;
    record.y = ty;
    float scaleX = std::sqrt(a * a + b * b);
    record.scaleY = std::sqrt(c * c + d * d);
    // A negative determinant means the transform mirrors. The mirror is put into scaleX alone, and
    // scaleY, being a square root, is never negative. A vertical flip (a = 1, d = -1) therefore
    // comes out as scaleX -1 with half a turn.
    const float det = a * d - b * c;
    float s = b;
    if (det < 0.0f) {
        scaleX = -scaleX;
        s = -b;
    }
    record.scaleX = scaleX;
    // Rounding can push the quotient slightly past 1, where acos would give NaN, hence the clamp.
    // A zero scaleX has no direction, so the ratio 1 stands in and the division is avoided.
    const float ratio = scaleX != 0.0f ? std::clamp(a / scaleX, -1.0f, 1.0f) : 1.0f;
    // acos covers half a turn only, and the sign of s picks the half. For a quarter turn with a =
    // 0 and b = 1 this gives 6.283185 - 1.570796 = 4.712389; negated and brought back above zero
    // it becomes 1.570796. With no turn the constant cancels itself and the result is exactly 0.
    float r = s >= 0.0f ? kTurn - std::acos(ratio) : std::acos(ratio);
    r = -r;
    while (r < 0.0f) r += kTurn;
    record.rotation = r;
}

// Runs of spaces after a sentence mark shrink to one before a letter, digit
// or space; escapes become control characters.
WString PrepareMovieText(const WString& input) {
    WString text = input;
    // The index stays put after an erase, so the same mark is tested again until its run is short
    // enough: a full stop, three spaces and a letter take two passes to reach one space.
    for (size_t i = 0; i < text.size();) {
        const bool shrink = IsSentenceMark(text[i]) && i + 3 < text.size() && text[i + 1] == u' ' &&
                            text[i + 2] == u' ' && (IsAsciiAlnum(text[i + 3]) || text[i + 3] == u' ');
        if (shrink) {
            text.erase(i + 1, 1);
        } else {
            ++i;
        }
    }
    // Escapes are decoded after the spaces were shrunk, so the first pass sees a backslash, not
    // the character it stands for, and keeps two spaces in front of one.
    WString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out.push_back(text[i]);
            continue;
        }
        // A single backslash at the very end has nothing to escape and is left out.
        if (i + 1 >= text.size()) break;
        // The index moves onto the escaped character, so it is not looked at again: two
        // backslashes followed by n give one backslash and the letter n, not a line break.
        switch (text[++i]) {
            case u'n': out.push_back(u'\n'); break;
            case u'r': out.push_back(u'\r'); break;
            case u't': out.push_back(u'\t'); break;
            case u'\\': out.push_back(u'\\'); break;
            default: break;
        }
    }
    return out;
}

// After a false answer the length, rate, labels and events read up to that point may remain in the
// definition.
bool Definition_Movie::Load(const XmlNode& element) {
    MovieReader reader(*this, element);
    return reader.Read();
}

}  // namespace TarnEngine
