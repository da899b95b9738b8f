// The console's pages over its movie: selector and step clicks, clicks passed
// to the current page, and the input line.

#include <gtest/gtest.h>

#include "engine/core/app/UserInput.h"
#include "engine/core/console/Console.h"
#include "engine/render/RecordingGil.h"
#include "engine/render/canvas/RenderCanvas.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/scene/ui/UiTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// A page that keeps what the console did to it: the number of draws, the x of each click, and one
// letter per change, A for activated and D for deactivated.
class RecordingOverlay : public IConsoleOverlay {
public:
    WString GetName() const override { return u"probe"; }
    void Draw(UserInterface&, Instance_Movie&, const RectF&) override { ++draws; }
    bool OnMouseDown(UserInterface&, Instance_Movie&, const ConsoleMouse& mouse) override {
        // The click is noted before the answer is given, so clicks the page refuses are recorded
        // too.
        clicks.push_back(mouse.position.x);
        return takesClicks;
    }
    bool OnMouseUp(UserInterface&, Instance_Movie&, const ConsoleMouse&) override { return false; }
    void OnActivate(UserInterface&, Instance_Movie&) override { events += "A"; }
    void OnDeactivate(UserInterface&, Instance_Movie&) override { events += "D"; }

    int draws = 0;
    bool takesClicks = true;
    std::vector<int32_t> clicks;
    std::string events;
};

class ConsoleOverlayTest : public UiTest {
protected:
    // The console already has its log page, so the probe becomes page 2. Pages count from 1, and 0
    // stands for no page.
    ConsoleOverlayTest() {
        auto device = std::make_unique<RecordingGil>();
        EXPECT_TRUE(renderer.Initialize(std::move(device), nullptr));
        movie = Root().CreateEmptyChild(u"console").Get();
        console.SetMovie(WeakRef<Instance_Movie>(movie));
        console.AddOverlay(&probe);
    }
    // The tree belongs to the base class and would outlive the renderer declared here. It is
    // dropped first because its canvases hold buffers of the renderer's device.
    ~ConsoleOverlayTest() override { ui.reset(); }
    bool Click(int32_t x, int32_t y) {
        // Drawing comes first, so the click meets a console already drawn over the 800 by 600
        // rectangle.
        console.Draw(*ui, RectF(0, 0, 800, 600));
        return console.HandleMouseDown(*ui, {{x, y}, 0, 0});
    }

    Renderer renderer;
    TextRenderer text;
    Console console;
    RecordingOverlay probe;
    Instance_Movie* movie = nullptr;
};

TEST_F(ConsoleOverlayTest, SelectorsPickAPageAndTheStepArrowsWalkThroughThem) {
    EXPECT_EQ(console.GetOverlayCount(), 2u);
    // Selectors are 80 units wide along the top: "log" then "probe"; the arrows follow.
    struct Case {
        int32_t x;
        bool taken;
        size_t current;
        const char* events;
    };
    // The rows are one continuous walk: each starts on the page the row before left current, and
    // the events string keeps growing, so their order matters. No page is a stop of its own
    // between the last page and the next round, and going back from there leads to page 2.
    const Case cases[] = {
        {90, true, 2, "A"},      // the probe's selector
        {170, true, 1, "AD"},    // back arrow: to the log
        {188, true, 2, "ADA"},   // forward arrow: to the probe
        {188, true, 0, "ADAD"},  // forward past the last: none
        {170, true, 2, "ADADA"}, // back from none: the last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Click(c.x, 5), c.taken) << c.x;
        EXPECT_EQ(console.GetCurrentOverlay(), c.current) << c.x;
        EXPECT_EQ(probe.events, c.events) << c.x;
    }
}

TEST_F(ConsoleOverlayTest, OtherClicksGoToTheCurrentPage) {
    console.SelectOverlay(*ui, 2);
    EXPECT_TRUE(Click(400, 300));
    probe.takesClicks = false;
    // The page's refusal becomes the console's own answer, so the caller can tell that nobody took
    // the click.
    EXPECT_FALSE(Click(401, 300));
    EXPECT_EQ(probe.clicks, (std::vector<int32_t>{400, 401}));
    console.SelectOverlay(*ui, 0);
    // With no page current the click is neither taken nor passed on, and the probe still has two.
    EXPECT_FALSE(Click(402, 300));
    EXPECT_EQ(probe.clicks.size(), 2u);
}

TEST_F(ConsoleOverlayTest, VisibleWhileItsMovieIs) {
    EXPECT_TRUE(console.IsVisible());
    movie->SetVisible(false);
    EXPECT_FALSE(console.IsVisible());
    // An empty reference counts as hidden, so the console can be asked before it has a movie.
    console.SetMovie({});
    EXPECT_FALSE(console.IsVisible());
}

TEST_F(ConsoleOverlayTest, TheInputLineEditsAndRunsWhatWasTyped) {
    // The three backspaces remove "hix", which leaves "echo " for "hello" to follow. The bar in
    // the expected lines marks the caret.
    for (char16_t c : std::u16string(u"echo hix\b\b\bhello")) console.TypeCharacter(c);
    EXPECT_EQ(ToUtf8(console.GetInputLine()), "echo hello|");
    // A carriage return runs the line and empties it. The print buffer then ends with the
    // command's output, while the history keeps the command as typed.
    console.TypeCharacter(u'\r');
    EXPECT_EQ(ToUtf8(console.GetInputLine()), "|");
    EXPECT_EQ(ToUtf8(console.GetPrintBuffer().back()), "hello");
    EXPECT_EQ(ToUtf8(console.GetHistory().back()), "echo hello");
}

TEST_F(ConsoleOverlayTest, TheEditingKeysMoveTheCaretDeleteAndRecallTheHistory) {
    const auto type = [this](const char16_t* text) {
        for (const char16_t* c = text; *c; ++c) console.TypeCharacter(*c);
    };
    type(u"echo one\r");
    type(u"echo two\r");
    // Up stops at the oldest entry, so the third press changes nothing. The edits to "echo one" do
    // not move the place in the history: Down still goes on to "echo two", then to an empty line,
    // and stays there. The last step shows that PressKey ignores a letter's key code, since text
    // comes in through TypeCharacter.
    const struct {
        uint16_t key;
        const char* line;
    } steps[] = {
        {kKeyUp, "echo two|"},  {kKeyUp, "echo one|"}, {kKeyUp, "echo one|"},   {kKeyHome, "|echo one"},
        {kKeyDelete, "|cho one"}, {kKeyRight, "c|ho one"}, {kKeyEnd, "cho one|"}, {kKeyLeft, "cho on|e"},
        {kKeyDelete, "cho on|"},  {kKeyDown, "echo two|"}, {kKeyDown, "|"},        {kKeyDown, "|"},
        {kKeyRight, "|"},         {kKeyDelete, "|"},        {0x41, "|"},
    };
    for (const auto& step : steps) {
        console.PressKey(step.key);
        EXPECT_EQ(ToUtf8(console.GetInputLine()), step.line) << step.key;
    }
}

TEST_F(ConsoleOverlayTest, TheLogPageDrawsTheNewestSixtyLinesNewestLowest) {
    // Line i is i characters long, so no two lines have the same width and the width alone tells
    // which line was drawn.
    for (int i = 1; i <= 70; ++i) console.Print(WString(static_cast<size_t>(i), u'x'));
    auto* canvas = static_cast<CRenderCanvas*>(movie->GetCanvas(true));
    // The page is drawn directly, not through the console, so the canvas holds no selectors or
    // arrows and the vertex count is exact: 4 + 360.
    ConsoleOverlayPrintBuffer page(console);
    page.Draw(*ui, *movie, RectF(0, 0, 800, 600));
    // The shade's four corners, then two triangles per line.
    const std::vector<QuadVertex>& vertices = canvas->Vertices();
    ASSERT_EQ(vertices.size(), 4u + 60u * 6u);
    const std::vector<WString>& lines = console.GetPrintBuffer();
    for (size_t k = 0; k < 60; ++k) {
        const QuadVertex& topLeft = vertices[4 + 6 * k];
        const QuadVertex& topRight = vertices[4 + 6 * k + 1];
        int32_t width = 0, height = 0;
        // The print buffer has its newest line at the end, so k = 0 is the line of 70 characters
        // and k = 59 the one of 11.
        canvas->MeasureText(width, height, 10, lines[lines.size() - 1 - k]);
        // The newest line's top is at 579 and each older one is 11 higher. The sixtieth ends up at
        // -70, so the limit is a count of lines and not the rectangle's top edge.
        EXPECT_FLOAT_EQ(topLeft.y, 600.0f - 21.0f - 11.0f * static_cast<float>(k)) << k;
        EXPECT_FLOAT_EQ(topRight.x - topLeft.x, static_cast<float>(width)) << k;
        EXPECT_EQ(topLeft.color, 0xFFFFFFFFu) << k;
    }
}

TEST_F(ConsoleOverlayTest, TheLogPageShadesTheRectangleAndDrawsOnTheMoviesCanvas) {
    console.SelectOverlay(*ui, 1);
    console.Draw(*ui, RectF(0, 0, 800, 600));
    auto* canvas = static_cast<CRenderCanvas*>(movie->GetCanvas(false));
    ASSERT_NE(canvas, nullptr);
    ASSERT_FALSE(canvas->Vertices().empty());
    // The shade is half-transparent black and comes first in the buffer, so the lines lie over it.
    EXPECT_EQ(canvas->Vertices()[0].color, 0x80000000u);
}

}  // namespace
}  // namespace TarnEngine::Testing
