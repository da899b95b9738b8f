#pragma once
// Skinned meshes in the md5mesh text format (version 10): joints with their
// bind pose and sub-meshes of vertices, triangles and weights, the reader
// that fills them, and the bind-pose skinning into drawable vertices.
// Indices that point outside their arrays are refused when the file is
// read, so everything after the reader may trust them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/StringT.h"
#include "engine/render/math/Quaternion.h"

namespace TarnEngine {

struct Md5Joint {
    std::string name;  // the first word of its line, quotes included
    int32_t parent = -1;
    Vec3 position;
    Quaternion orientation{0.0f, 0.0f, 0.0f, 0.0f};
};

struct Md5Vertex {
    float u = 0.0f, v = 0.0f;
    uint32_t firstWeight = 0;
    uint32_t weightCount = 0;
};

struct Md5Triangle {
    uint32_t index[3] = {0, 0, 0};
};

struct Md5Weight {
    uint32_t joint = 0;
    float bias = 0.0f;
    Vec3 position;
};

struct Md5Mesh {
    std::vector<Md5Vertex> vertices;
    std::vector<Md5Triangle> triangles;
    std::vector<Md5Weight> weights;
    WString shader;
};

struct Md5Model {
    std::vector<Md5Joint> joints;
    std::vector<Md5Mesh> meshes;
};

// Sizes beyond which a file is refused: the drawn indices are 16-bit.
constexpr uint32_t kMd5MaxVertices = 65535;
constexpr uint32_t kMd5MaxTriangles = 1u << 20;
constexpr uint32_t kMd5MaxWeights = 1u << 20;
constexpr uint32_t kMd5MaxJoints = 4096;
constexpr uint32_t kMd5MaxMeshes = 1024;
// Longest shader name kept; longer names are cut.
constexpr size_t kMd5MaxShaderLength = 257;
// Longest joint name kept; longer words are cut.
constexpr size_t kMd5MaxJointName = 63;

// Fills the model from md5mesh text. False for a version other than 10, for
// counts beyond the limits or beyond what the rest of their text can hold
// (every entry takes a line), and for any index outside its array (a line
// that comes before the count that sizes its array is outside it; weight
// joints are checked against the file's last "numJoints"); the reason is
// logged under the name.
bool ParseMd5Mesh(std::string_view text, const WString& name, Md5Model& model);

// Reads the named file through the file system; a missing file is reported on
// the standard error stream.
bool LoadMd5Mesh(const WString& path, Md5Model& model);

// Frees the joint and mesh arrays; harmless twice.
void ReleaseMeshModel(Md5Model& model);

// One drawable vertex: position and texture coordinates (20 bytes).
struct MeshVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(MeshVertex) == 20);

// The bind pose of every sub-mesh, one after another: each position is the
// weighted sum of its joints' placed weights with y negated, texture v is
// flipped, and each triangle is written in reverse order, offset by the
// vertices of the earlier sub-meshes.
void SkinBindPose(const Md5Model& model, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);

}  // namespace TarnEngine
