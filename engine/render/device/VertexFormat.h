#pragma once
// Vertex format codes (the Direct3D flexible-vertex-format bits) and the byte
// layout they stand for. A device reads every buffer with the layout of that
// buffer's own code, never with an assumed one: the 20-byte mesh vertices and
// the 28-byte quad vertices share the position at offset 0 and nothing else.

#include <cstdint>

namespace TarnEngine {

enum VertexFormatBit : uint32_t {
    eVertexXyz = 0x002,      // position x, y, z, transformed by world, view and projection
    eVertexXyzRhw = 0x004,   // pre-transformed: pixel x, y, depth z and reciprocal w
    eVertexDiffuse = 0x040,  // one 32-bit colour
    eVertexTex1 = 0x100,     // one texture coordinate pair (u, v)
};

// The renderer's and the canvas's quads: x, y, z, rhw, colour, u, v (28 bytes).
constexpr uint32_t kQuadVertexFormat = eVertexXyzRhw | eVertexDiffuse | eVertexTex1;
// Mesh models: x, y, z, u, v (20 bytes).
constexpr uint32_t kMeshVertexFormat = eVertexXyz | eVertexTex1;

// Byte offsets inside one vertex; the position is always at offset 0.
struct VertexLayout {
    int size = 0;              // bytes the format needs; 0 when the code is not understood
    bool pretransformed = false;
    int diffuseOffset = -1;    // -1: no colour (vertices draw white)
    int texCoordOffset = -1;   // -1: no texture coordinates

    bool IsValid() const { return size > 0; }
};

// The layout of a format code: exactly one of the two position kinds,
// optionally the colour and one coordinate pair, in that order. Any other bit
// makes the code not understood.
VertexLayout DescribeVertexFormat(uint32_t format);

}  // namespace TarnEngine
