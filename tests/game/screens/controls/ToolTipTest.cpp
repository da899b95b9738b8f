/*
 * Checks how a tooltip's opacity runs through its delay and its fade, by calling Update with
 * chosen frame times, and when no tip is made at all.
 */
#include "game/screens/controls/CToolTip.h"

#include "game/screens/base/ScreenTestSupport.h"

namespace ScreenTesting {
namespace {

class ToolTipTest : public GameScreenTest {
protected:
    ToolTipTest() { EXPECT_TRUE(Import(MovieXml("tip", 1, 30, ""))); }
    WeakRef<CToolTip> Show(float delay, float fade) {
        return CToolTip::Show(WeakRef<Instance_Movie>(&Root()), u"tip", delay, fade);
    }
};

TEST_F(ToolTipTest, TheTipWaitsItsDelayThenFadesIn) {
    // Each opacity is the one read after the frame of the same index. In "no fade" two frames of
    // 0.25 s use up the 0.5 s delay at opacity 0, and the third shows the tip fully at once.
    const struct {
        const char* name;
        float delay;
        float fade;
        std::vector<float> frames;
        std::vector<float> opacities;
    } cases[] = {
        {"no delay", 0.0f, 1.0f, {0.25f, 0.25f}, {0.25f, 0.5f}},
        {"no fade", 0.5f, 0.0f, {0.25f, 0.25f, 0.25f}, {0.0f, 0.0f, 1.0f}},
        {"a fade below zero", 0.0f, -1.0f, {0.25f}, {1.0f}},
        // The delay runs out in the second frame, which adds nothing to the fade.
        {"uneven delay", 0.3f, 1.0f, {0.25f, 0.25f, 0.25f, 2.0f}, {0.0f, 0.0f, 0.25f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeakRef<CToolTip> tip = Show(c.delay, c.fade);
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->GetOpacity(), 0.0f);
        for (size_t k = 0; k < c.frames.size(); ++k) {
            tip->Update(c.frames[k]);
            EXPECT_FLOAT_EQ(tip->GetOpacity(), c.opacities[k]) << k;
        }
        // The step after Delete lets the tip go before the next case makes its own.
        tip->Delete();
        Step();
    }
}

TEST_F(ToolTipTest, AnUnknownDefinitionGivesNoTip) {
    EXPECT_FALSE(CToolTip::Show(WeakRef<Instance_Movie>(&Root()), u"no such tip", 0.0f, 1.0f));
    // An empty parent reference gives no tip either, though the definition is known.
    EXPECT_FALSE(CToolTip::Show({}, u"tip", 0.0f, 1.0f));
}

}  // namespace
}  // namespace ScreenTesting
