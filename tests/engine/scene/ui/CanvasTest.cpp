// The render canvas: how primitives batch into draw calls, the shapes' vertex
// counts, the pie chart's slices, hit areas, the two passes around a node's
// children and the script methods.

#include <gtest/gtest.h>

#include "engine/render/RecordingGil.h"
#include "engine/render/canvas/RenderCanvas.h"
#include "engine/render/text/TextRenderer.h"
#include "engine/render/text/font/Font.h"
#include "engine/scene/ui/UiTestSupport.h"

namespace TarnEngine::Testing {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0x80000FFu;

TEST(CanvasTest, PrimitivesOfOneTypeAndMaterialShareADrawCall) {
    CRenderCanvas canvas;
    canvas.DrawLine({0, 0}, {10, 0}, kRed);
    canvas.DrawLine({0, 5}, {10, 5}, kBlue);
    // A new canvas draws into pass 1 until SetRenderPass says otherwise, which is why pass 0 is
    // still empty at the end of this test.
    ASSERT_EQ(canvas.Pass(1).size(), 1u);
    EXPECT_EQ(canvas.Pass(1)[0].primitiveCount, 2);
    EXPECT_EQ(canvas.Pass(1)[0].primitiveType, ePrimitiveLineList);
    canvas.DrawRect({0, 0}, {4, 4}, kRed, true);
    ASSERT_EQ(canvas.Pass(1).size(), 2u);
    EXPECT_EQ(canvas.Pass(1)[1].primitiveType, ePrimitiveTriangleList);
    EXPECT_EQ(canvas.Pass(1)[1].primitiveCount, 2);
    // The two lines took two vertices and two indices each, so the rectangle starts at 4 in both
    // buffers.
    EXPECT_EQ(canvas.Pass(1)[1].firstVertex, 4);
    EXPECT_EQ(canvas.Pass(1)[1].startIndex, 4);
    // The next rectangle has the same primitive type as the one before it. The material alone
    // keeps them apart and opens a third call.
    canvas.SetMaterialKind(eMaterialAdditive);
    canvas.DrawRect({0, 0}, {4, 4}, kRed, true);
    EXPECT_EQ(canvas.Pass(1).size(), 3u);
    EXPECT_TRUE(canvas.IsPassEmpty(0));
}

TEST(CanvasTest, ShapesAddTheirVerticesAndPrimitives) {
    struct Case {
        const char* name;
        void (*draw)(CRenderCanvas&);
        size_t vertices;
        int32_t primitives;
    };
    // A filled circle of n segments takes a centre and n rim vertices for n triangles, so 3
    // segments give 4 vertices. Outlines share nothing between their lines: 4 segments take 8
    // vertices, a triangle's three sides 6. Fewer than three segments, or a strip of one point,
    // add nothing, and a huge segment count is cut to kMaxCircleSegments. The textured quad spends
    // six vertices on its two triangles.
    const Case cases[] = {
        {"filled circle of 3", [](CRenderCanvas& c) { c.DrawCircle({0, 0}, 5, kRed, true, 3); }, 4, 3},
        {"circle outline of 4", [](CRenderCanvas& c) { c.DrawCircle({0, 0}, 5, kRed, false, 4); }, 8, 4},
        {"circle of 2", [](CRenderCanvas& c) { c.DrawCircle({0, 0}, 5, kRed, true, 2); }, 0, 0},
        {"huge circle", [](CRenderCanvas& c) { c.DrawCircle({0, 0}, 5, kRed, true, 1 << 30); },
         CRenderCanvas::kMaxCircleSegments + 1, CRenderCanvas::kMaxCircleSegments},
        {"triangle outline", [](CRenderCanvas& c) { c.DrawTriangle({0, 0}, {1, 0}, {0, 1}, kRed, false); }, 6, 3},
        {"rect outline", [](CRenderCanvas& c) { c.DrawRectSized(0, 0, 3, 3, kRed, false); }, 8, 4},
        {"strip of 1", [](CRenderCanvas& c) {
             const CanvasPoint p{0, 0};
             c.DrawLineStrip(1, &p, kRed);
         }, 0, 0},
        {"textured quad", [](CRenderCanvas& c) { c.DrawTexturedRectSized(0, 0, 4, 4, kRed, {}, nullptr); }, 6, 2},
    };
    for (const Case& c : cases) {
        CRenderCanvas canvas;
        c.draw(canvas);
        EXPECT_EQ(canvas.Vertices().size(), c.vertices) << c.name;
        int32_t primitives = 0;
        // Summing over the calls keeps the expected number independent of how the shape was split
        // into batches.
        for (const DrawParams& call : canvas.Pass(1)) primitives += call.primitiveCount;
        EXPECT_EQ(primitives, c.primitives) << c.name;
    }
}

TEST(CanvasTest, APieChartColoursItsSharesAndLeavesTheRestBlackWithTheLastAlpha) {
    CRenderCanvas canvas;
    canvas.DrawPieChart({0, 0}, 10, {{kRed, 25}, {kBlue, 50}});
    ASSERT_EQ(canvas.Pass(1).size(), 1u);
    EXPECT_EQ(canvas.Pass(1)[0].primitiveCount, 100);
    // Two rim vertices for each of the 100 slices make 200; the other three match the three runs
    // of colour, red, blue and the black rest. The indices are three for each of the 100
    // triangles.
    EXPECT_EQ(canvas.Vertices().size(), 203u);
    EXPECT_EQ(canvas.Indices().size(), 300u);
    // Each slice's triangle: centre vertex, then its two rim vertices.
    auto sliceColour = [&](int slice) { return canvas.Vertices()[canvas.Indices()[slice * 3 + 1]].color; };
    // Shares are percentages and one slice is one percent: red fills slices 0 to 24, blue 25 to
    // 74. The shares add up to 75, so slices 75 to 99 are the rest, where masking kBlue with
    // 0xFF000000 keeps its alpha and clears its colour.
    EXPECT_EQ(sliceColour(0), kRed);
    EXPECT_EQ(sliceColour(24), kRed);
    EXPECT_EQ(sliceColour(25), kBlue);
    EXPECT_EQ(sliceColour(74), kBlue);
    EXPECT_EQ(sliceColour(75), kBlue & 0xFF000000u);
    EXPECT_EQ(sliceColour(99), kBlue & 0xFF000000u);
}

TEST(CanvasTest, HitAreasAnswerTheFirstShapeHoldingThePointEdgesIncluded) {
    CRenderCanvas canvas;
    canvas.AddHitRect({0, 0}, {10, 10}, {1, 0}, {0, 0});
    canvas.AddHitCircle({5, 5}, 2, {2, 0}, {0, 0});
    canvas.AddHitTriangle({20, 0}, {30, 0}, {20, 10}, {3, 7}, {8, 9});
    struct Case {
        CanvasPoint point;
        bool hit;
        int32_t id;
    };
    // The point (10, 10) is the rectangle's far corner and still counts. The point (5, 5) lies in
    // both the rectangle and the circle, and the circle, added later, answers. The triangle's
    // slanted edge runs where (x - 20) + y = 10, so (21, 1) with 2 is inside and (29, 9) with 18
    // is outside.
    const Case cases[] = {{{10, 10}, true, 1}, {{5, 5}, true, 2}, {{21, 1}, true, 3},
                          {{29, 9}, false, 0}, {{10.5f, 5}, false, 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that a miss leaves the first ids as the caller set them.
        CanvasIds ids{-1, -1}, second{-1, -1};
        EXPECT_EQ(canvas.HitTest(c.point, ids, second), c.hit) << c.point.x << "," << c.point.y;
        EXPECT_EQ(ids.first, c.hit ? c.id : -1);
    }
    // Clearing drops the hit areas along with the drawing: (5, 5) was held by two shapes a moment
    // ago.
    canvas.Clear();
    CanvasIds ids, second;
    EXPECT_FALSE(canvas.HitTest({5, 5}, ids, second));
}

TEST(CanvasTest, HitTrianglesHoldTheirEdgesWhicheverWayTheyTurnAndAFlatOneHoldsNothing) {
    struct Case {
        const char* name;
        CanvasPoint a, b, c;
        CanvasPoint point;
        bool hit;
    };
    // The slanted edge lies where x + y = 10, so (5, 5) is on it and (6, 6) is outside. In the
    // zero-size and flat rows the point gives a zero cross product with every edge. A test that
    // only looked for mixed signs would accept them all, even (50, -7), so these rows pin down
    // that a triangle without area is never hit, not even on its own point.
    const Case cases[] = {
        {"inside", {0, 0}, {10, 0}, {0, 10}, {2, 2}, true},
        {"inside, turned the other way", {0, 0}, {0, 10}, {10, 0}, {2, 2}, true},
        {"on an edge", {0, 0}, {10, 0}, {0, 10}, {5, 0}, true},
        {"on the slanted edge, turned the other way", {0, 0}, {0, 10}, {10, 0}, {5, 5}, true},
        {"on a corner", {0, 0}, {10, 0}, {0, 10}, {10, 0}, true},
        {"outside", {0, 0}, {10, 0}, {0, 10}, {6, 6}, false},
        {"beyond an edge's line", {0, 0}, {10, 0}, {0, 10}, {15, 0}, false},
        {"zero size", {3, 3}, {3, 3}, {3, 3}, {50, -7}, false},
        {"zero size, on its point", {3, 3}, {3, 3}, {3, 3}, {3, 3}, false},
        {"flat", {0, 0}, {5, 5}, {10, 10}, {20, 20}, false},
    };
    for (const Case& c : cases) {
        CRenderCanvas canvas;
        canvas.AddHitTriangle(c.a, c.b, c.c, {4, 0}, {0, 0});
        CanvasIds ids{-1, -1}, second{-1, -1};
        EXPECT_EQ(canvas.HitTest(c.point, ids, second), c.hit) << c.name;
        EXPECT_EQ(ids.first, c.hit ? 4 : -1) << c.name;
    }
}

// A fan names each vertex once, so all count - 2 of its triangles draw.
TEST(CanvasTest, ATexturedFanIndexesItsVerticesInFanOrder) {
    CRenderCanvas canvas;
    // The line uses up vertices 0 and 1 and indices 0 and 1, so the fan has to start at a place
    // other than zero. With an empty canvas, a fan that forgot its offset would still look right.
    canvas.DrawLine({0, 0}, {1, 1}, kRed);
    const CanvasPoint points[5] = {{5, 5}, {10, 5}, {10, 10}, {5, 10}, {0, 5}};
    const CanvasPoint uv[5] = {{0.5f, 0.5f}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 0.5f}};
    canvas.DrawTexturedFan(points, 5, kRed, RenderMaterial(), uv);
    ASSERT_EQ(canvas.Pass(1).size(), 2u);
    const DrawParams& fan = canvas.Pass(1)[1];
    EXPECT_EQ(fan.primitiveType, ePrimitiveTriangleFan);
    EXPECT_EQ(fan.primitiveCount, 3);
    EXPECT_EQ(fan.firstVertex, 2);
    EXPECT_EQ(fan.vertexCount, 5);
    EXPECT_EQ(fan.startIndex, 2);
    ASSERT_EQ(fan.indexCount, 5);
    // The fan is the last thing drawn so far, so everything from its start index to the end of the
    // buffer belongs to it.
    const std::vector<uint16_t> indices(canvas.Indices().begin() + fan.startIndex, canvas.Indices().end());
    // The indices count from the start of the whole vertex buffer, not from firstVertex: the fan's
    // first vertex is 2, not 0.
    EXPECT_EQ(indices, (std::vector<uint16_t>{2, 3, 4, 5, 6}));
    // Vertex 6 is the fifth fan point, whose x is 0, stored half a unit further left.
    EXPECT_FLOAT_EQ(canvas.Vertices()[6].x, -0.5f);
    // A fan never joins the call before it.
    canvas.DrawTexturedFan(points, 3, kRed, RenderMaterial(), uv);
    EXPECT_EQ(canvas.Pass(1).size(), 3u);
}

// A device that records, a renderer over it and a text renderer for the debug font.
class CanvasRenderTest : public UiTest {
protected:
    CanvasRenderTest() {
        auto device = std::make_unique<RecordingGil>();
        // The pointer is taken before the move because device is null afterwards. The renderer
        // owns the device from then on, and gil stays usable for as long as the renderer keeps it.
        gil = device.get();
        EXPECT_TRUE(renderer.Initialize(std::move(device), nullptr));
    }
    // The canvases' buffers belong to the device: the tree goes first.
    ~CanvasRenderTest() override { ui.reset(); }

    Renderer renderer;
    RecordingGil* gil = nullptr;
    TextRenderer text;
};

TEST_F(CanvasRenderTest, PassZeroDrawsUnderTheChildrenAndPassOneOverThem) {
    Instance_Movie* movie = AddTarget(Root(), "panel", 100, 50, 10);
    IRenderCanvas* canvas = movie->GetCanvas(true);
    ASSERT_NE(canvas, nullptr);
    canvas->SetRenderPass(0);
    canvas->DrawRect({0, 0}, {4, 4}, kRed, true);
    canvas->SetRenderPass(1);
    canvas->DrawLine({0, 0}, {4, 0}, kRed);
    ASSERT_TRUE(renderer.BeginFrame());
    ui->Render();
    // The recorded draws are read after the flush and before the frame ends.
    renderer.Flush();
    // The filled rectangle was put in pass 0 and the line in pass 1, so the two primitive types
    // tell which pass each recorded draw came from.
    ASSERT_EQ(gil->draws.size(), 2u);
    EXPECT_EQ(gil->draws[0].call.primitiveType, ePrimitiveTriangleList);
    EXPECT_EQ(gil->draws[1].call.primitiveType, ePrimitiveLineList);
    // Local coordinates through the node's transform.
    EXPECT_FLOAT_EQ(gil->draws[0].vertices[0].x, 100.0f);
    EXPECT_FLOAT_EQ(gil->draws[0].vertices[0].y, 50.0f);
    renderer.EndFrame();
}

TEST_F(CanvasRenderTest, MoreThanTheBuffersHoldDrawsNothingUntilCleared) {
    IRenderCanvas* canvas = Root().GetCanvas(true);
    // A line takes two vertices, so kCapacity / 2 + 1 lines go just past the capacity: by two
    // vertices if it is even, by one if it is odd.
    for (int i = 0; i < CRenderCanvas::kCapacity / 2 + 1; ++i) canvas->DrawLine({0, 0}, {1, 1}, kRed);
    ASSERT_TRUE(renderer.BeginFrame());
    canvas->Render(Matrix3(), 1);
    EXPECT_TRUE(gil->draws.empty());
    // Clearing on render also empties a canvas whose contents were too large to draw, so an
    // overfull canvas can be used again after one render.
    canvas->SetClearOnRender(true);
    canvas->Render(Matrix3(), 1);
    EXPECT_TRUE(canvas->IsClear());
    renderer.EndFrame();
}

TEST_F(CanvasRenderTest, TextInAFontSizeTheDebugFontLacksDrawsNothing) {
    IRenderCanvas* canvas = Root().GetCanvas(true);
    for (int size : {-1, 128, 100000}) {
        canvas->DrawText({0, 0}, size, kRed, u"text");
        // The value -7 is no possible width, so finding it again shows that MeasureText left its
        // output alone for a size without a font.
        int32_t width = -7, height = -7;
        canvas->MeasureText(width, height, size, u"text");
        EXPECT_EQ(width, -7) << size;
    }
    canvas->DrawText({0, 0}, 12, kRed, u"");
    // This covers the loop above too: had any of its texts added a primitive, the canvas would no
    // longer be clear.
    EXPECT_TRUE(canvas->IsClear());
}

TEST_F(CanvasRenderTest, ScriptMethodsDrawOnlyWithCompleteArguments) {
    struct Case {
        const char* call;
        size_t vertices;
    };
    // A missing or non-numeric argument makes the whole call draw nothing; no default is filled
    // in. The circle's segment count is required as well, so the call that ends with the colour
    // 255 adds no vertices, while 6 segments filled give a centre and 6 rim vertices. The largest
    // 32-bit count is cut to kMaxCircleSegments, at two vertices per outline segment. A font size
    // of 500 or a table in place of the text also draws nothing.
    const Case cases[] = {
        {"root:CanvasDrawLine(0, 0, 10, 10, 255)", 2},
        {"root:CanvasDrawLine(0, 0, 10, 10)", 0},
        {"root:CanvasDrawLine(0, 0, 'x', 10, 255)", 0},
        {"root:CanvasDrawRectFilled(0, 0, 10, 10, 255)", 4},
        {"root:CanvasDrawRect(0, 0, 10, 10, 255)", 8},
        {"root:CanvasDrawTriangleFilled(0, 0, 10, 0, 0, 10, 255)", 3},
        {"root:CanvasDrawTriangle(0, 0, 10, 0, 0, 10)", 0},
        {"root:CanvasDrawCircleFilled(5, 5, 3, 255, 6)", 7},
        {"root:CanvasDrawCircle(5, 5, 3, 255)", 0},
        {"root:CanvasDrawCircle(5, 5, 3, 255, 2147483647)", 2 * CRenderCanvas::kMaxCircleSegments},
        {"root:CanvasDrawTextLine(0, 0, 500, 255, 'text')", 0},
        {"root:CanvasDrawTextLine(0, 0, 12, 255, {})", 0},
    };
    for (const Case& c : cases) {
        // The rows share the root's canvas, so it is emptied first and each count belongs to one
        // call.
        Run("root:CanvasClear()");
        Run(c.call);
        auto* canvas = static_cast<CRenderCanvas*>(Root().GetCanvas(false));
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->Vertices().size(), c.vertices) << c.call;
    }
    // The two flags are given opposite values, so getters that mixed them up would not give
    // "falsetrue".
    Run("root:CanvasSetVisible(false) root:CanvasSetClearOnRender(true)");
    EXPECT_EQ(Run("result = tostring(root:CanvasGetVisible()) .. tostring(root:CanvasGetClearOnRender())"),
              "falsetrue");
    Run("root:CanvasClear()");
    EXPECT_EQ(Run("result = tostring(root:CanvasIsClear())"), "true");
}

// The debug font draws the text as it is: a format's percent signs are
// characters like any other.
TEST_F(CanvasRenderTest, ATextLineFromAScriptIsDrawnLiterally) {
    Font* font = TextRenderer::GetInstance()->GetDefaultFont(12);
    ASSERT_NE(font, nullptr);
    for (const char16_t* text : {u"100%", u"%d %s", u"%%"}) {
        Run("root:CanvasClear()");
        // A percent sign has no special meaning inside a Lua string literal, so the script passes
        // the text on exactly as it stands in the list.
        Run("root:CanvasDrawTextLine(3, 4, 12, 255, '" + ToUtf8(text) + "')");
        auto* canvas = static_cast<CRenderCanvas*>(Root().GetCanvas(false));
        ASSERT_NE(canvas, nullptr);
        // A line of text is one textured quad of six vertices, however many characters it has.
        ASSERT_EQ(canvas->Vertices().size(), 6u) << ToUtf8(text);
        const TextSize size = font->MeasureText(text, MeasureOptions{});
        // Corners (left, top) and (right, bottom) of the quad, unsnapped.
        EXPECT_FLOAT_EQ(canvas->Vertices()[0].x, 3.0f);
        // The expected width is that of the unformatted text. Had "%%" been taken as a format, a
        // single percent sign would be drawn and the quad would be narrower.
        EXPECT_FLOAT_EQ(canvas->Vertices()[2].x, 3.0f + static_cast<float>(size.width)) << ToUtf8(text);
        EXPECT_FLOAT_EQ(canvas->Vertices()[2].y, 4.0f + static_cast<float>(size.height)) << ToUtf8(text);
    }
    // The comparisons above mean something only if a percent sign has a width of its own, and this
    // proves it.
    EXPECT_GT(font->MeasureText(u"100%", MeasureOptions{}).width, font->MeasureText(u"100", MeasureOptions{}).width);
}

// Colours are 32-bit words: those with the top bit set come through unchanged.
TEST_F(CanvasRenderTest, ScriptColoursAreReadAsWholeWords) {
    // Negative numbers keep their two's complement bits: -16777216 is -0x1000000 and becomes
    // 0xFF000000. Numbers outside 32 bits stop at the nearest end, so 2^40 gives the largest
    // unsigned word and -2^40 the smallest signed one, 0x80000000. The result of 0/0 is not a
    // number and becomes 0.
    const struct {
        const char* colour;
        uint32_t expected;
    } cases[] = {
        {"0xFF00FF00", 0xFF00FF00u}, {"0x80000000", 0x80000000u}, {"0xFFFFFFFF", 0xFFFFFFFFu},
        {"-16777216", 0xFF000000u},  {"0x7F123456", 0x7F123456u}, {"2^40", 0xFFFFFFFFu},
        {"-2^40", 0x80000000u},      {"0/0", 0u},
    };
    for (const auto& c : cases) {
        Run("root:CanvasClear()");
        // The colour is pasted without quotes, so Lua evaluates it and the method receives the
        // number, not the text "2^40".
        Run(std::string("root:CanvasDrawLine(0, 0, 10, 10, ") + c.colour + ")");
        auto* canvas = static_cast<CRenderCanvas*>(Root().GetCanvas(false));
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(canvas->Vertices().size(), 2u) << c.colour;
        EXPECT_EQ(canvas->Vertices()[0].color, c.expected) << c.colour;
    }
    // The three shapes are drawn without a clear between them, so the loop below checks the colour
    // of all their vertices at once. The word has its top bit set, like the critical rows above.
    Run("root:CanvasClear() root:CanvasDrawTriangleFilled(0, 0, 10, 0, 0, 10, 0xC0FFEE00) "
        "root:CanvasDrawRectFilled(0, 0, 10, 10, 0xC0FFEE00) root:CanvasDrawCircleFilled(5, 5, 3, 0xC0FFEE00, 3)");
    for (const QuadVertex& vertex : static_cast<CRenderCanvas*>(Root().GetCanvas(false))->Vertices())
        EXPECT_EQ(vertex.color, 0xC0FFEE00u);
}

}  // namespace
}  // namespace TarnEngine::Testing
