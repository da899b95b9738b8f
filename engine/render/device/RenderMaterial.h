#pragma once
// Materials: how a draw call blends, tests depth and samples its texture.
//
// The kind and flags word keeps the kind in its low 16 bits and flags above.
// The depth buffer doubles as a mask: it is cleared to 1.0 at frame start,
// ordinary quads sit at depth 0.51 and masking quads at 0.4, so a mask layer
// writes 0.4 wherever its alpha passes; MaskedIn then draws only where 0.51 >
// depth (inside the mask) and MaskedOut only where 0.51 < depth (outside it).

#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/render/device/DeviceResources.h"

namespace TarnEngine {

// Kinds (the low 16 bits of the word).
constexpr int32_t eMaterialNoBlend = 0;      // opaque: no blending, no alpha test
constexpr int32_t eMaterialAlpha = 1;        // source-alpha blending, alpha test on
constexpr int32_t eMaterialAdditive = 2;     // source × alpha + destination, alpha test on
constexpr int32_t eMaterialNoTexture = 3;    // alpha blending of the vertex colour alone
constexpr int32_t eMaterialMaskLayer = 4;    // writes the mask: colour unchanged, depth always passes and is written
constexpr int32_t eMaterialDebug = 5;        // alpha blending of one flat colour, depth off
constexpr int32_t eMaterialDepthTested = 6;  // alpha blending with a less-than depth test and depth writes
constexpr int32_t eMaterialAddTexture = 7;   // alpha blending, colour = texture + vertex colour
constexpr int32_t eMaterialCount = 8;

// Flags (the high bits of the word).
constexpr int32_t eMaterialMaskedIn = 0x10000;         // draw only where the mask layer was drawn
constexpr int32_t eMaterialMaskClear = 0x20000;        // clear the depth buffer right after this draw call
constexpr int32_t eMaterialMaskedOut = 0x40000;        // draw only where the mask layer was not drawn
constexpr int32_t eMaterialMask = 0x80000;             // this draw call itself writes the mask
constexpr int32_t eMaterialNoAutoInherit = 0x1000000;  // the scene's own flag; devices ignore it

constexpr int32_t kMaterialKindMask = 0xFFFF;

struct RenderMaterial {
    int32_t word = eMaterialAlpha;
    Ref<IResourceTexture> texture;  // may be empty
    uint8_t filtering = 0;          // linear filtering when set, point sampling otherwise

    int32_t GetKind() const { return word & kMaterialKindMask; }
    void SetKind(int32_t kind) { word = (word & ~kMaterialKindMask) | (kind & kMaterialKindMask); }

    // Same word, the same texture object and the same filtering byte.
    bool operator==(const RenderMaterial& other) const {
        return word == other.word && texture == other.texture && filtering == other.filtering;
    }
};

constexpr float kQuadDepth = 0.51f;
constexpr float kMaskDepth = 0.4f;

// Depth of a pre-transformed vertex: masking kinds (4 to 7) and mask writers
// sit in front of ordinary quads.
constexpr float MaterialDepth(int32_t word) {
    return (word & (eMaterialMask | eMaterialMaskLayer)) != 0 ? kMaskDepth : kQuadDepth;
}

}  // namespace TarnEngine
