// The page-turn sheet on the demo book's pages, in process on the manual
// clock: the bent grid at the start and near the end of a turn, the one
// render target all sheets share, a sheet set up twice, the page turn that
// drives the real pages, and a frame half-way through a turn on each device
// against its golden image.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/ui/UserInterface.h"
#include "game/screens/base/ScreenTestSupport.h"
#include "game/screens/journal/JournalTesting.h"
#include "support/DemoFrameReadback.h"

namespace {

using namespace TarnEngine;
using JournalTesting::JournalTest;

constexpr float kNear = 0.01f;

class PageEffectTest : public JournalTest {
protected:
    // The book on spread 0-1 with pages 0 to 2 found.
    JournalScreen* OpenOnFirstSpread() {
        FindPages(0, 2, 3);
        return OpenJournal(u"0");
    }
    static CPageEffect* NewSheet(Instance_Movie& holder, const WString& name) {
        const auto* cls = DynamicCast<RInstanceClass>(CPageEffect::StaticClass());
        return DynamicCast<CPageEffect>(holder.CreateEmptyChild(name, cls).Get());
    }
    // The grid point (column, row) of the flat page, relative to its centre.
    static TPoint<float> FlatPoint(const CPageEffect& sheet, int32_t column, int32_t row) {
        const RectF& page = sheet.GetPageRect();
        const float width = page.right - page.left;
        const float height = page.bottom - page.top;
        return {column / 15.0f * width - width / 2.0f, row / 15.0f * height - height / 2.0f};
    }
};

TEST_F(PageEffectTest, TheSheetLiesFlatAtTheStartAndMirroredAboutItsLeftEdgeNearTheEnd) {
    JournalScreen* journal = OpenOnFirstSpread();
    ASSERT_NE(journal, nullptr);
    CPageEffect* sheet = NewSheet(*journal->FindChildMovie(u"PageRight"), u"sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->UpdateCurl(0.5f)) << "no pictures yet";
    sheet->RenderPages(WeakRef<Instance_Movie>(journal->GetRightPage()), WeakRef<Instance_Movie>(journal->GetLeftPage()));
    ASSERT_TRUE(sheet->HasPictures());
    const Distortion_Mesh* grid = sheet->GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetColumns(), 16);
    ASSERT_EQ(grid->GetRows(), 16);
    const float width = sheet->GetPageRect().right;
    EXPECT_NEAR(width, 440.0f, 1.0f) << "the page's paper";

    ASSERT_TRUE(sheet->UpdateCurl(0.0f));
    for (int32_t row = 0; row < 16; ++row) {
        for (int32_t column = 0; column < 16; ++column) {
            const TPoint<float> flat = FlatPoint(*sheet, column, row);
            EXPECT_NEAR(grid->GetVertex(column, row).x, flat.x, kNear) << column << ", " << row;
            EXPECT_NEAR(grid->GetVertex(column, row).y, flat.y, kNear) << column << ", " << row;
        }
    }

    // Near the end the roll is narrow and flat: each point lies mirrored about the smallest-x edge.
    ASSERT_TRUE(sheet->UpdateCurl(0.9999f));
    for (int32_t row = 0; row < 16; ++row) {
        for (int32_t column = 1; column < 16; ++column) {
            const TPoint<float> flat = FlatPoint(*sheet, column, row);
            EXPECT_NEAR(grid->GetVertex(column, row).x, -width - flat.x, 2.0f) << column << ", " << row;
            EXPECT_NEAR(grid->GetVertex(column, row).y, flat.y, 2.0f) << column << ", " << row;
        }
    }
}

TEST_F(PageEffectTest, SheetsShareOneRenderTargetAndASecondSetUpCapturesAgain) {
    JournalScreen* journal = OpenOnFirstSpread();
    ASSERT_NE(journal, nullptr);
    Instance_Movie* holder = journal->FindChildMovie(u"PageRight");
    const WeakRef<Instance_Movie> left(journal->GetLeftPage());
    const WeakRef<Instance_Movie> right(journal->GetRightPage());
    CPageEffect::ReleaseSharedTarget();
    CPageEffect* first = NewSheet(*holder, u"first");
    first->RenderPages(right, left);
    const IRenderTarget* target = CPageEffect::GetSharedTarget();
    ASSERT_NE(target, nullptr);
    CPageEffect* second = NewSheet(*holder, u"second");
    second->RenderPages(left, right);
    EXPECT_EQ(CPageEffect::GetSharedTarget(), target);
    EXPECT_TRUE(first->HasPictures());
    EXPECT_TRUE(second->HasPictures());

    // Set up again, the sheet keeps its two pictures and captures into them.
    second->RenderPages(right, left);
    EXPECT_TRUE(second->HasPictures());
    EXPECT_NE(second->GetGrid(), nullptr);
    EXPECT_EQ(second->GetNumChildren(), 2);

    EXPECT_TRUE(CPageEffect::ReleaseSharedTarget());
    EXPECT_FALSE(CPageEffect::ReleaseSharedTarget());
    EXPECT_EQ(CPageEffect::GetSharedTarget(), nullptr);
}

// The page turn deletes the page it turns away (the front one forward, the
// back one backward), hides the page under the sheet, bends the sheet, and
// at its end shows that page again and removes the sheet.
TEST_F(PageEffectTest, ThePageTurnDeletesTheFrontPageForwardAndTheBackPageBackward) {
    JournalScreen* journal = OpenOnFirstSpread();
    ASSERT_NE(journal, nullptr);
    Instance_Movie* book = journal->FindChildMovie(u"PageRight");
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        const WeakRef<CPageBase> front = CPageBase::Create(*journal, 3);
        const WeakRef<CPageBase> back = CPageBase::Create(*journal, 2);
        ASSERT_TRUE(front && back);
        CActionWorker worker;
        THolder<CActionBase> turn = worker.AddAction(MakePagingAction(
            WeakRef<Instance_Movie>(book), WeakRef<Instance_Movie>(front.Get()), WeakRef<Instance_Movie>(back.Get()),
            1.0f, forward, back->GetChapter(), front->GetChapter()));
        const std::vector<CPageEffect*> sheets = Sheets();
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_TRUE(sheets[0]->HasPictures());
        const WeakRef<CPageBase>& gone = forward ? front : back;
        const WeakRef<CPageBase>& covered = forward ? back : front;
        Frames(1);
        EXPECT_FALSE(gone) << "the page turned away stays";
        ASSERT_TRUE(covered);
        EXPECT_FALSE(covered->GetVisible());
        EXPECT_FALSE(covered->GetPageButton()->GetVisible());
        const float before = sheets[0]->GetGrid()->GetVertex(15, 15).x;
        worker.Update(0.5f);
        EXPECT_NE(sheets[0]->GetGrid()->GetVertex(15, 15).x, before) << "the sheet does not bend";
        worker.Update(0.6f);
        EXPECT_TRUE(turn->IsFinished());
        worker.Update(0.0f);
        EXPECT_TRUE(covered->GetVisible());
        Frames(1);
        EXPECT_TRUE(Sheets().empty());
        covered->Delete();
        Frames(1);
    }
}

struct DeviceCase {
    const char* name;
    bool openGL;
};

class PageTurnFrameTest : public JournalTest, public testing::WithParamInterface<DeviceCase> {
protected:
    PageTurnFrameTest() : JournalTest(GetParam().openGL) {}
};

// Spread 2-3 turned back to 0-1: the new right page curls back over the old left one.
TEST_P(PageTurnFrameTest, AFrameHalfWayThroughATurnMatchesItsGoldenImage) {
    FindPages(0, 2, 3);
    JournalScreen* journal = OpenJournal();
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->GetCurrentPage(), 2);
    ScreenTesting::ClickButton(journal->GetLeftPage()->GetPageButton());
    for (int frame = 0; frame < 10 && Sheets().empty(); ++frame) Frames(1);
    ASSERT_EQ(Sheets().size(), 1u) << "no page turns";
    CPageEffect* sheet = Sheets().front();
    ASSERT_TRUE(sheet->UpdateCurl(0.5f));
    Renderer* renderer = Renderer::GetInstance();
    ASSERT_TRUE(renderer->BeginFrame());
    UserInterface::GetInstance()->Render();
    renderer->Flush();
    TestSupport::Image frame = GetParam().openGL ? TestSupport::ReadGLFrame(1024, 768) : TestSupport::Image{};
    renderer->EndFrame();
    if (!GetParam().openGL) frame = TestSupport::ReadSoftwareFrame(*renderer);
    ASSERT_GE(frame.width, 1024u);
    ASSERT_GE(frame.height, 768u);
    TestSupport::ExpectMatchesGolden("tests/game/screens/journal/golden", std::string("page_turn_half_") + GetParam().name,
                                     frame.Crop(0, 0, 1024, 768), 4);
}

INSTANTIATE_TEST_SUITE_P(Devices, PageTurnFrameTest,
                         testing::Values(DeviceCase{"software", false}, DeviceCase{"opengl", true}),
                         [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

}  // namespace
