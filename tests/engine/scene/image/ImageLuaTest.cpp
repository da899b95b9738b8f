// The image's script surface: "SetColorARGB" and the global functions that
// attach distortion grids, against full, short and wrong argument lists.

#include <optional>

#include "engine/scene/image/Distortion_Mesh.h"
#include "engine/scene/ui/UiTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// Creates the image as a child of the root and binds the same object to the script global "pic",
// so a test can call it from a script and inspect the result from C++.
class ImageLuaTest : public UiTest {
protected:
    ImageLuaTest() {
        // The cast gives null if the child is missing or of another class, which is why each test
        // asserts the pointer before using it.
        image = DynamicCast<Instance_Image>(
            Root().CreateChild(WString(), u"pic", true, DynamicCast<RInstanceClass>(Instance_Image::StaticClass()))
                .Get());
        Run("pic = root:GetChildByName('pic')");
    }
    Instance_Image* image = nullptr;
};

// Red, green and blue land in the colour from high byte to low: 0x12, 0x34 and 0x56 give 0x123456.
// The alpha argument must be present but does not show up in GetColor().
TEST_F(ImageLuaTest, SetColorArgbPacksAlphaRedGreenBlueAndTheImageKeepsTheColour) {
    ASSERT_NE(image, nullptr);
    const struct {
        const char* call;
        uint32_t colour;
    } cases[] = {
        {"pic:SetColorARGB(0x80, 0x12, 0x34, 0x56)", 0x123456},
        {"pic:SetColorARGB(0, 0xAB, 0xCD, 0xEF)", 0xABCDEF},  // alpha 0 leaves the image visible
        {"pic:SetColorARGB(0xFF, 0xAB, 0xCD)", 0xFFFFFF},     // all four are required
        {"pic:SetColorARGB(0xFF, 0xAB, 0xCD, 'x')", 0xFFFFFF},
    };
    for (const auto& c : cases) {
        // White is the starting value of each case, so a refused call can be told by the colour
        // still being 0xFFFFFF.
        image->SetColor(0xFFFFFF);
        Run(c.call);
        EXPECT_EQ(image->GetColor(), c.colour) << c.call;
    }
}

// Each script call is checked for the kind of handle and the grid size it leaves on the image. A
// ripple's settings are checked through their effect, by moving a second grid with the expected
// settings and comparing vertices.
TEST_F(ImageLuaTest, DistortionFunctionsAttachTheirGridOnlyWithTheirArguments) {
    ASSERT_NE(image, nullptr);
    enum class Handle { None, Nine, Three, Ripple };
    WaterRippleSettings full;
    full.columns = 6;
    full.rows = 5;
    full.frequency = 2.0f;
    full.phaseDifference = 3.0f;
    full.amplitudeX = 0.05f;
    full.amplitudeY = 0.07f;
    full.fadeMode = WR_Left;  // 8 in the scripts
    full.fixMode = WR_Top;    // 1
    // Only these two fields differ from the defaults. The matching script table names just the
    // same two, so the others, such as the 10 rows, must come from the defaults.
    WaterRippleSettings partial;
    partial.columns = 7;
    partial.amplitudeY = 0.2f;
    const struct {
        const char* call;
        Handle handle;
        int32_t columns, rows;
        // Empty for the slice scalers and for refused calls; a value here turns on the vertex
        // comparison below.
        std::optional<WaterRippleSettings> ripple;
    } cases[] = {
        {"Set9Scale(pic)", Handle::Nine, 4, 4, {}},
        {"Set9Scale()", Handle::None, 0, 0, {}},
        {"Set9Scale(root)", Handle::None, 0, 0, {}},
        {"Set3Scale(pic)", Handle::Three, 4, 2, {}},
        {"Set3Scale(42)", Handle::None, 0, 0, {}},
        {"CreateWaterRipple(pic, 6, 5, 2, 3, 0.05, 0.07, 8, 1)", Handle::Ripple, 6, 5, full},
        {"CreateWaterRipple(pic, 6, 5, 2, 3, 0.05, 0.07, 8)", Handle::None, 0, 0, {}},
        {"CreateWaterRipple(pic, 6, 5, 2, 3, 0.05, 0.07, 8, 'x')", Handle::None, 0, 0, {}},
        {"CreateWaterRipple(root, 6, 5, 2, 3, 0.05, 0.07, 8, 1)", Handle::None, 0, 0, {}},
        {"CreateWaterRippleEx(pic, {i_dim_x = 6, i_dim_y = 5, f_freq = 2, f_diff = 3, f_amplitude_x = 0.05, "
         "f_amplitude_y = 0.07, i_fadeMode = 8, i_fixMode = 1})",
         Handle::Ripple, 6, 5, full},
        {"CreateWaterRippleEx(pic, {i_dim_x = 7, f_amplitude_y = 0.2})", Handle::Ripple, 7, 10, partial},
        {"CreateWaterRippleEx(pic, {})", Handle::Ripple, 10, 10, WaterRippleSettings()},
        {"CreateWaterRippleEx(pic)", Handle::None, 0, 0, {}},
        {"CreateWaterRippleEx(root, {})", Handle::None, 0, 0, {}},
    };
    for (const auto& c : cases) {
        // A grid left over from the previous case would otherwise pass for the result of a call
        // that attached nothing.
        image->ClearDistortion();
        // A ripple has to switch filtering on and a refused call must leave it off, so both need
        // it off at the start.
        image->SetAllowFiltering(false);
        Run(c.call);
        Distortion_Mesh* mesh = image->GetDistortion();
        if (c.handle == Handle::None) {
            EXPECT_EQ(mesh, nullptr) << c.call;
            EXPECT_FALSE(image->GetAllowFiltering()) << c.call;
            continue;
        }
        ASSERT_NE(mesh, nullptr) << c.call;
        EXPECT_EQ(mesh->GetColumns(), c.columns) << c.call;
        EXPECT_EQ(mesh->GetRows(), c.rows) << c.call;
        IDistortionHandle* handle = mesh->GetHandle();
        switch (c.handle) {
        // dynamic_cast gives null for a missing handle as well as for one of another type, so both
        // fail here.
        case Handle::Nine: EXPECT_NE(dynamic_cast<R9SliceScaler*>(handle), nullptr) << c.call; break;
        case Handle::Three: EXPECT_NE(dynamic_cast<R3SliceScaler*>(handle), nullptr) << c.call; break;
        default: break;
        }
        if (!c.ripple) continue;
        // The assertion ends the test on a wrong type, so the cast inside the loop below can be
        // dereferenced.
        ASSERT_NE(dynamic_cast<UVWaterWaveDistortionHandler*>(handle), nullptr) << c.call;
        EXPECT_TRUE(image->GetAllowFiltering()) << c.call;
        // The grid moves exactly as a ripple of the expected values moves one.
        Distortion_Mesh expected;
        // Both grids start from the same size and texture rectangle, so any difference in position
        // comes from the ripple settings.
        expected.Init(c.columns, c.rows, image->GetTextureRect());
        UVWaterWaveDistortionHandler reference(*c.ripple);
        // Two moments are compared because different settings could happen to agree at a single
        // one.
        for (const float seconds : {0.25f, 1.5f}) {
            dynamic_cast<UVWaterWaveDistortionHandler*>(handle)->UpdateAt(*mesh, seconds);
            reference.UpdateAt(expected, seconds);
            for (int32_t row = 0; row < c.rows; ++row) {
                for (int32_t column = 0; column < c.columns; ++column) {
                    EXPECT_FLOAT_EQ(mesh->GetVertex(column, row).x, expected.GetVertex(column, row).x) << c.call;
                    EXPECT_FLOAT_EQ(mesh->GetVertex(column, row).y, expected.GetVertex(column, row).y) << c.call;
                }
            }
        }
    }
}

}  // namespace
}  // namespace TarnEngine::Testing
