/*
 * Checks how definition elements are read into movie and image definitions, along with the helpers
 * that decompose transforms, prepare text and blend colours. Many tests begin with XML that loads,
 * change one thing and expect Read to return null or a field to hold a given value. No library
 * takes part, so a track may name a definition such as d that exists nowhere.
 */
#include <cmath>

#include "engine/scene/SceneTestSupport.h"
#include "engine/scene/definition/Definition_Image.h"
#include "engine/scene/definition/Definition_Movie.h"

namespace TarnEngine::Testing {
namespace {

// The parsed element is destroyed on return, so the definition must hold nothing that points into
// it.
std::unique_ptr<Definition_Base> Read(const std::string& xml) {
    const auto element = ParseXml(xml);
    return CreateDefinition(*element, nullptr);
}

// Replaces the first occurrence of `attribute="..."` (with its leading space) by nothing.
std::string Without(const std::string& xml, const std::string& attribute) {
    // The leading space keeps name from matching inside instancename.
    const size_t start = xml.find(" " + attribute + "=\"");
    if (start == std::string::npos) return xml;
    // The 3 stands for the space, the equals sign and the opening quote, so the search starts at
    // the value. For fps that is start + 6, and the quote found is the closing one.
    const size_t end = xml.find('"', start + attribute.size() + 3);
    return xml.substr(0, start) + xml.substr(end + 1);
}

using MovieReaderTest = SceneTest;

const std::string kText =
    "<Instance type=\"text\" instancename=\"t\" depth=\"1\" create=\"0\" death=\"2\" regx=\"0\" regy=\"0\" "
    "text=\"Hi\" face=\"Arial\" size=\"12\" color=\"0xFFFFFF\" align=\"left\" width=\"10\" height=\"10\">"
    "<Frame transform=\"1 0 0 1 0 0\"/></Instance>";
const std::string kLibrary =
    "<Instance type=\"library\" instancename=\"l\" definition=\"d\" depth=\"1\" create=\"0\" death=\"2\" "
    "regx=\"0\" regy=\"0\"><Frame transform=\"1 0 0 1 0 0\"/></Instance>";
const std::string kLabel = "<Label name=\"go\" frame=\"1\"/>";
const std::string kEvent = "<Event frame=\"0\" type=\"gotoAndPlay\" targetframe=\"1\"/>";

TEST_F(MovieReaderTest, MovieMissingARequiredAttributeIsRefused) {
    const std::string whole = MovieXml("m", 2, 30, kLabel + kEvent + kLibrary + kText);
    // The unaltered movie must load first; otherwise the nulls below would prove nothing about the
    // missing attribute.
    ASSERT_NE(Read(whole), nullptr);
    const struct {
        const char* part;  // the element whose attribute goes
        const char* attribute;
    } cases[] = {
        {"Definition", "length"}, {"Definition", "fps"},   {"Definition", "type"},   {"Definition", "name"},
        {"Label", "name"},        {"Label", "frame"},      {"Event", "frame"},       {"Event", "type"},
        {"Event", "targetframe"}, {"library", "instancename"}, {"library", "depth"}, {"library", "create"},
        {"library", "death"},     {"library", "regx"},     {"library", "regy"},      {"library", "definition"},
        {"text", "text"},         {"text", "face"},        {"text", "size"},         {"text", "color"},
        {"text", "align"},        {"text", "width"},       {"text", "height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.part) + " " + c.attribute);
        const std::string part = c.part;
        std::string label = kLabel, event = kEvent, library = kLibrary, text = kText, head;
        if (part == "Label") label = Without(label, c.attribute);
        if (part == "Event") event = Without(event, c.attribute);
        if (part == "library") library = Without(library, c.attribute);
        if (part == "text") text = Without(text, c.attribute);
        std::string xml = MovieXml("m", 2, 30, label + event + library + text);
        // Cut from the finished text: Without takes the first match, and the movie's own tag comes
        // first, so type and name go from there and not from the event or label.
        if (part == "Definition") xml = Without(xml, c.attribute);
        EXPECT_EQ(Read(xml), nullptr);
    }
}

TEST_F(MovieReaderTest, MovieWithAValueOutsideItsWordListIsRefused) {
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"type=\"gotoAndPlay\"", "type=\"jump\""},
        {"type=\"gotoAndPlay\"", "type=\"GotoAndPlay\""},
        {"type=\"library\"", "type=\"sprite\""},
        {"align=\"left\"", "align=\"justify\""},
        {"height=\"10\"", "height=\"10\" valign=\"middle\""},
        {"type=\"movie\"", "type=\"Movie\""},
        {"<Frame transform=\"1 0 0 1 0 0\"/></Instance><Instance type=\"text\"",
         "</Instance><Instance type=\"text\""},
        {"transform=\"1 0 0 1 0 0\"/></Instance><Instance", "transform=\"1 0 0 1 0\"/></Instance><Instance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // The order matters: the last two cases search for the point where the library track meets
        // the text track, so that the library's Frame is the one changed. One loses its only
        // Frame, the other the sixth number of its transform.
        std::string xml = MovieXml("m", 2, 30, kLabel + kEvent + kLibrary + kText);
        const size_t at = xml.find(c.from);
        // Without this, a pattern that no longer matches would leave nothing to replace.
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, std::string(c.from).size(), c.to);
        EXPECT_EQ(Read(xml), nullptr);
    }
}

// Later entries win throughout. Label a ends up at frame 8, so the event on frame 2 becomes a
// plain go-to with target 8; frame 3 keeps label b over a; and play replaces stop on frame 4.
TEST_F(MovieReaderTest, GoToALabelThatIsMissingDropsOnlyThatEvent) {
    const auto movie = Read(MovieXml("m", 10, 30,
                                     "<Label name=\"a\" frame=\"3\"/><Label name=\"a\" frame=\"8\"/>"
                                     "<Label name=\"b\" frame=\"3\"/>"
                                     "<Event frame=\"1\" type=\"gotoLabelAndPlay\" targetframe=\"missing\"/>"
                                     "<Event frame=\"2\" type=\"gotoLabelAndPlay\" targetframe=\"a\"/>"
                                     "<Event frame=\"4\" type=\"stop\"/><Event frame=\"4\" type=\"play\"/>"));
    ASSERT_NE(movie, nullptr);
    const auto& events = static_cast<Definition_Movie&>(*movie).GetEvents();
    EXPECT_EQ(events.count(1), 0u);
    EXPECT_EQ(events.at(2).action, kActionGotoAndPlay);
    EXPECT_EQ(events.at(2).target, 8);
    EXPECT_EQ(events.at(4).action, kActionPlay);
    EXPECT_EQ(ToUtf8(static_cast<Definition_Movie&>(*movie).GetLabels().at(3)), "b");
}

// The lengths 2 and 3 cover only frames 0 to 4, yet frames 5 to 9 still give the second element's
// values: the last Frame is held until death. Without attributes, alpha reads 0 and colour -1;
// alpha 50 is a percentage and reads 0.5.
TEST_F(MovieReaderTest, FrameElementsFillTheRecordsInOrder) {
    const auto movie = Read(MovieXml(
        "m", 10, 30,
        "<Instance type=\"library\" instancename=\"l\" definition=\"d\" depth=\"1\" create=\"0\" death=\"10\" "
        "regx=\"0\" regy=\"0\"><Frame length=\"2\" transform=\"1 0 0 1 1 0\"/>"
        "<Frame length=\"3\" transform=\"1 0 0 1 2 0\" alpha=\"50\" color=\"255\" isTween=\"1\"/></Instance>"));
    ASSERT_NE(movie, nullptr);
    const MovieChildTrack& track = static_cast<Definition_Movie&>(*movie).GetTracks()[0];
    EXPECT_EQ(track.recordCount, 10u);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const MovieFrameRecord* record = track.RecordAt(k);
        ASSERT_NE(record, nullptr);
        EXPECT_FLOAT_EQ(record->x, k < 2 ? 1.0f : 2.0f);
        EXPECT_FLOAT_EQ(record->alpha, k < 2 ? 0.0f : 0.5f);
        EXPECT_EQ(record->colour, k < 2 ? -1 : 255);
        EXPECT_EQ(record->tween, k < 2 ? 0u : 1u);
    }
    EXPECT_EQ(track.RecordAt(10), nullptr);
}

// A Frame of length 0 takes the whole remaining span, so the second one adds no run and frame
// 4000000000 still has x 7. Records are kept as runs; one entry per frame would need billions
// here.
TEST_F(MovieReaderTest, LongMovieCostsNoMoreThanItsFrameElements) {
    const auto movie = Read(MovieXml(
        "m", -1, 30,
        "<Instance type=\"library\" instancename=\"l\" definition=\"d\" depth=\"1\" create=\"0\" "
        "death=\"4294967295\" regx=\"0\" regy=\"0\"><Frame length=\"0\" transform=\"1 0 0 1 7 0\"/>"
        "<Frame transform=\"1 0 0 1 8 0\"/></Instance>"));
    ASSERT_NE(movie, nullptr);
    const MovieChildTrack& track = static_cast<Definition_Movie&>(*movie).GetTracks()[0];
    EXPECT_EQ(track.recordRuns.size(), 1u);
    ASSERT_NE(track.RecordAt(4000000000LL), nullptr);
    EXPECT_FLOAT_EQ(track.RecordAt(4000000000LL)->x, 7.0f);
}

TEST_F(MovieReaderTest, MovieOfLengthZeroHasNoFrames) {
    const auto movie = Read(MovieXml("m", 0, 30, kLibrary));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(static_cast<Definition_Movie&>(*movie).GetTracks()[0].RecordAt(0), nullptr);
}

// The six values are the two axis vectors and then the position. Text placement takes 2 off both
// coordinates, so 10, 20 becomes 8, 18. A scale of 0.995 snaps to 1, and a negative first value
// gives a mirrored scaleX with no rotation.
TEST_F(MovieReaderTest, TransformDecomposesIntoPositionScaleAndRotation) {
    const struct {
        float values[6];
        bool text;
        float x, y, sx, sy, rotation;
    } cases[] = {
        {{1, 0, 0, 1, 10, 20}, false, 10, 20, 1, 1, 0},
        {{0, 1, -1, 0, 0, 0}, false, 0, 0, 1, 1, std::acos(0.0f)},
        {{0, -1, 1, 0, 0, 0}, false, 0, 0, 1, 1, 6.283185f - std::acos(0.0f)},
        {{1, 0, 0, 1, 10, 20}, true, 8, 18, 1, 1, 0},
        {{0.995f, 0, 0, 1, 0, 0}, false, 0, 0, 1, 1, 0},
        {{2, 0, 0, 3, 0, 0}, false, 0, 0, 2, 3, 0},
        {{-1, 0, 0, 1, 0, 0}, false, 0, 0, -1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values[0]);
        MovieFrameRecord record;
        DecomposeTransform(c.values, c.text, record);
        EXPECT_FLOAT_EQ(record.x, c.x);
        EXPECT_FLOAT_EQ(record.y, c.y);
        EXPECT_NEAR(record.scaleX, c.sx, 1e-5f);
        EXPECT_NEAR(record.scaleY, c.sy, 1e-5f);
        // Whole turns are taken off, but fmod leaves a negative angle negative, so the third case
        // needs three quarters of a turn and would fail on minus one quarter.
        EXPECT_NEAR(std::fmod(record.rotation, 6.283185f), c.rotation, 1e-4f);
    }
}

// A run of blanks shrinks to one after a full stop or question mark when a letter or digit
// follows, but stays at the end of the text. An unknown escape vanishes together with its letter,
// and so does a lone backslash at the end.
TEST_F(MovieReaderTest, TextPreparationShrinksSentenceSpacesAndTurnsEscapes) {
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"End.   Next", u"End. Next"},  {u"a,  .", u"a,  ."},       {u"Stop.  ", u"Stop.  "},
        {u"one\\ntwo", u"one\ntwo"},     {u"tab\\there", u"tab\there"}, {u"back\\\\slash", u"back\\slash"},
        {u"drop\\q", u"drop"},           {u"last\\", u"last"},       {u"Why?  9", u"Why? 9"},
        {u"a b", u"a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.in));
        EXPECT_EQ(PrepareMovieText(c.in), WString(c.out));
    }
}

// The value is held between 0 and 1 and added to 1: 0.5 gives 1.5, 3 gives 2 and -1 gives 1, the
// same as no attribute.
TEST_F(MovieReaderTest, InterlineSpaceIsClampedIntoLineSpacing) {
    const struct {
        const char* value;
        double spacing;
    } cases[] = {{"0.5", 1.5}, {"3", 2.0}, {"-1", 1.0}, {nullptr, 1.0}};
    for (const auto& c : cases) {
        std::string text = kText;
        if (c.value) text.insert(text.find(" width"), std::string(" interlinespace=\"") + c.value + "\"");
        const auto movie = Read(MovieXml("m", 2, 30, text));
        ASSERT_NE(movie, nullptr);
        const auto& track = static_cast<Definition_Movie&>(*movie).GetTracks()[0];
        EXPECT_DOUBLE_EQ(track.text.lineSpacing, c.spacing);
        // The box is one wider than the width of 10 in the XML.
        EXPECT_EQ(track.text.boxWidth, 11u);
        EXPECT_EQ(track.text.align, kAlignLeft);
    }
}

// The first number becomes fullWidth, and a 0x prefix makes it hexadecimal. The blank rule decides
// the odd cases: seven numbers with one doubled blank make eight fields and load, while eight
// numbers with a doubled or trailing blank make nine and fail. Leading blanks do not count.
TEST_F(MovieReaderTest, ImagePlacementNeedsExactlyEightNumbers) {
    const struct {
        const char* bi;
        bool loads;
        uint32_t fullWidth;
    } cases[] = {
        {nullptr, true, 0},         {"1 2 3 4 5 6 7 8", true, 1}, {"0x10 2 3 4 5 6 7 010", true, 16},
        {"1 2 3 4 5 6 7", false, 0}, {"1 2 3 4 5 6 7 8 9", false, 0}, {"0 2 3 4 5 6 7 8", true, 0},
        // Every blank ends a field: two in a row make an empty field, which reads 0.
        {"1 2  3 4 5 6 7", true, 1},    {"1  2 3 4 5 6 7 8", false, 0}, {"  1 2 3 4 5 6 7 8", true, 1},
        {"1 2 3 4 5 6 7 8 ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bi ? c.bi : "none");
        std::string xml = "<Definition type=\"image\" name=\"i\" src=\"a.png\"";
        if (c.bi) xml += std::string(" bi=\"") + c.bi + "\"";
        const auto image = Read(xml + "/>");
        ASSERT_EQ(image != nullptr, c.loads);
        if (image) EXPECT_EQ(static_cast<Definition_Image&>(*image).GetPlacement().fullWidth, c.fullWidth);
    }
    EXPECT_EQ(Read("<Definition type=\"image\" name=\"i\"/>"), nullptr);
}

// Halfway between 0xFF and 0x00 is 127.5, which is cut to 0x7F and not rounded up. Both ends must
// come back exact.
TEST_F(MovieReaderTest, ColoursBlendPerChannel) {
    EXPECT_EQ(LerpColor(0.5f, 0xFF000000u, 0x00FF00FFu), 0x7F7F007Fu);
    EXPECT_EQ(LerpColor(0.0f, 0x12345678u, 0xFFFFFFFFu), 0x12345678u);
    EXPECT_EQ(LerpColor(1.0f, 0x12345678u, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace TarnEngine::Testing
