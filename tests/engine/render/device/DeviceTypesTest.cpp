/*
 * Checks the small values that draw calls are built from: vertex layouts worked out from format
 * codes, vertex colour order, material words and the defaults of a draw call. The tests build
 * these values directly, without a render device, and share no state, so their order does not
 * matter. The device factory is covered only for kinds it does not know.
 */
#include <gtest/gtest.h>

#include "engine/render/device/IGIL.h"
#include "engine/render/device/VertexFormat.h"

using namespace TarnEngine;

namespace {

TEST(VertexFormatTest, TheLayoutFollowsTheFormatCode) {
    struct Case {
        const char* name;
        uint32_t format;
        int size;
        bool pretransformed;
        int diffuse;
        int texCoords;
    };
    // Offsets count bytes from the start of a vertex, and -1 marks an absent part. Quad vertices
    // have four position floats (16 bytes), a colour at 16 and two coordinates at 20, which makes
    // 28. Size 0 marks a refused format.
    const Case cases[] = {
        {"quad vertices", kQuadVertexFormat, 28, true, 16, 20},
        {"mesh vertices", kMeshVertexFormat, 20, false, -1, 12},
        {"coloured positions", eVertexXyz | eVertexDiffuse, 16, false, 12, -1},
        {"bare pre-transformed positions", eVertexXyzRhw, 16, true, -1, -1},
        {"no position", eVertexDiffuse | eVertexTex1, 0, false, -1, -1},
        {"both position kinds", eVertexXyz | eVertexXyzRhw, 0, false, -1, -1},
        {"a normal", kMeshVertexFormat | 0x010, 0, false, -1, -1},
        {"two coordinate pairs", eVertexXyz | 0x200, 0, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VertexLayout layout = DescribeVertexFormat(c.format);
        EXPECT_EQ(layout.size, c.size);
        EXPECT_EQ(layout.IsValid(), c.size > 0);
        EXPECT_EQ(layout.pretransformed, c.pretransformed);
        EXPECT_EQ(layout.diffuseOffset, c.diffuse);
        EXPECT_EQ(layout.texCoordOffset, c.texCoords);
    }
}

TEST(DeviceTraitsTest, ColoursSwapRedAndBlueOnlyForAbgrDevices) {
    EXPECT_EQ((DeviceTraits{.halfPixel = true, .argb = true}.VertexColor(0x80112233)), 0x80112233u);
    // Alpha 80 and green 22 keep their places while 11 and 33 change theirs.
    EXPECT_EQ((DeviceTraits{.halfPixel = false, .argb = false}.VertexColor(0x80112233)), 0x80332211u);
}

TEST(RenderMaterialTest, DefaultsAndComparison) {
    const RenderMaterial plain;
    EXPECT_EQ(plain.word, eMaterialAlpha);
    EXPECT_FALSE(plain.texture);
    EXPECT_EQ(plain.filtering, 0);

    RenderMaterial flagged;
    // Kind and flags share one word, so SetKind must replace the kind and leave the flag alone.
    flagged.word = eMaterialAdditive | eMaterialMaskedOut;
    EXPECT_EQ(flagged.GetKind(), eMaterialAdditive);
    flagged.SetKind(eMaterialNoTexture);
    EXPECT_EQ(flagged.word, eMaterialNoTexture | eMaterialMaskedOut);

    RenderMaterial filtered;
    filtered.filtering = 1;
    EXPECT_EQ(plain, RenderMaterial());
    EXPECT_NE(plain, filtered);
    EXPECT_NE(plain, flagged);
}

TEST(CreateRenderDeviceTest, UnknownKindsGiveNoDevice) {
    for (int kind : {-1, 2, 7}) EXPECT_EQ(CreateRenderDevice(kind), nullptr) << kind;
}

TEST(DrawParamsTest, DefaultsToAnEmptyTriangleList) {
    const DrawParams call;
    EXPECT_EQ(call.material, RenderMaterial());
    EXPECT_EQ(call.primitiveType, ePrimitiveTriangleList);
    EXPECT_EQ(call.primitiveCount + call.firstVertex + call.vertexCount + call.startIndex + call.indexCount, 0);
}

}  // namespace
