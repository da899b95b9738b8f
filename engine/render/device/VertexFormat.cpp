/*
 * Builds a vertex layout by appending each field to a running size, so the order of the checks is
 * the order in memory.
 */
#include "engine/render/device/VertexFormat.h"

namespace TarnEngine {

VertexLayout DescribeVertexFormat(uint32_t format) {
    constexpr uint32_t kKnownBits = eVertexXyz | eVertexXyzRhw | eVertexDiffuse | eVertexTex1;
    const uint32_t position = format & (eVertexXyz | eVertexXyzRhw);
    if ((format & ~kKnownBits) != 0 || (position != eVertexXyz && position != eVertexXyzRhw)) return {};

    // The quad format gives colour at 16, coordinates at 20, size 28.
    VertexLayout layout;
    layout.pretransformed = position == eVertexXyzRhw;
    layout.size = layout.pretransformed ? 16 : 12;
    if (format & eVertexDiffuse) {
        layout.diffuseOffset = layout.size;
        layout.size += 4;
    }
    if (format & eVertexTex1) {
        layout.texCoordOffset = layout.size;
        layout.size += 8;
    }
    return layout;
}

}  // namespace TarnEngine
