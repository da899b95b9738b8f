// The console's pages over its movie: selector and step clicks, clicks passed
// to the current page, and the input line.

#include <gtest/gtest.h>

#include "engine/core/console/Console.h"
#include "engine/render/RecordingGil.h"
#include "engine/render/canvas/RenderCanvas.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/scene/ui/UiTestSupport.h"

namespace TarnEngine::Testing {
namespace {

class RecordingOverlay : public IConsoleOverlay {
public:
    WString GetName() const override { return u"probe"; }
    void Draw(UserInterface&, Instance_Movie&, const RectF&) override { ++draws; }
    bool OnMouseDown(UserInterface&, Instance_Movie&, const ConsoleMouse& mouse) override {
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
    ConsoleOverlayTest() {
        auto device = std::make_unique<RecordingGil>();
        EXPECT_TRUE(renderer.Initialize(std::move(device), nullptr));
        movie = Root().CreateEmptyChild(u"console").Get();
        console.SetMovie(WeakRef<Instance_Movie>(movie));
        console.AddOverlay(&probe);
    }
    ~ConsoleOverlayTest() override { ui.reset(); }
    bool Click(int32_t x, int32_t y) {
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
    EXPECT_FALSE(Click(401, 300));
    EXPECT_EQ(probe.clicks, (std::vector<int32_t>{400, 401}));
    console.SelectOverlay(*ui, 0);
    EXPECT_FALSE(Click(402, 300));
    EXPECT_EQ(probe.clicks.size(), 2u);
}

TEST_F(ConsoleOverlayTest, VisibleWhileItsMovieIs) {
    EXPECT_TRUE(console.IsVisible());
    movie->SetVisible(false);
    EXPECT_FALSE(console.IsVisible());
    console.SetMovie({});
    EXPECT_FALSE(console.IsVisible());
}

TEST_F(ConsoleOverlayTest, TheInputLineEditsAndRunsWhatWasTyped) {
    for (char16_t c : std::u16string(u"echo hix\b\b\bhello")) console.TypeCharacter(c);
    EXPECT_EQ(ToUtf8(console.GetInputLine()), "echo hello|");
    console.TypeCharacter(u'\r');
    EXPECT_EQ(ToUtf8(console.GetInputLine()), "|");
    EXPECT_EQ(ToUtf8(console.GetPrintBuffer().back()), "hello");
    EXPECT_EQ(ToUtf8(console.GetHistory().back()), "echo hello");
}

TEST_F(ConsoleOverlayTest, TheLogPageShadesTheRectangleAndDrawsOnTheMoviesCanvas) {
    console.SelectOverlay(*ui, 1);
    console.Draw(*ui, RectF(0, 0, 800, 600));
    auto* canvas = static_cast<CRenderCanvas*>(movie->GetCanvas(false));
    ASSERT_NE(canvas, nullptr);
    ASSERT_FALSE(canvas->Vertices().empty());
    EXPECT_EQ(canvas->Vertices()[0].color, 0x80000000u);
}

}  // namespace
}  // namespace TarnEngine::Testing
