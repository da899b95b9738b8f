/*
 * Turns md5mesh text into joints and meshes, and poses those into one drawable vertex and index
 * list. Loading gets the file's bytes and parses them line by line: top-level lines size the
 * arrays, and the joint and mesh blocks then fill them through the same line cursor, so a count
 * has to come before the entries it covers. Cross-references are checked only once the arrays they
 * point into are final. Posing indexes without checks of its own, so it needs a model that parsed
 * successfully; a failed parse leaves the model empty.
 */
#include "engine/scene/media/Md5Mesh.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"

namespace TarnEngine {

namespace {

constexpr size_t kMaxLine = 511;

// Every entry takes a line of its own, and no line that fills one is shorter
// than these ("a 0(0+0+0)(0+0+0)", "mesh {", "vert0(0+0)0+0", "tri0+0+0+0",
// "weight0+0+0(0+0+0)"). A count the rest of its text cannot hold is refused
// before anything is allocated for it, so memory stays in proportion to the
// file.
constexpr size_t kShortestJoint = 17;
constexpr size_t kShortestMesh = 6;
constexpr size_t kShortestVertex = 13;
constexpr size_t kShortestTriangle = 10;
constexpr size_t kShortestWeight = 18;

// Hands out the text's lines, a long line in pieces of at most kMaxLine
// characters, each as a terminated copy for sscanf.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    bool Next() {
        if (m_pos >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_pos);
        // The newline stays in the line, so even a blank line moves the position on by one.
        end = end == std::string_view::npos ? m_text.size() : end + 1;
        end = std::min(end, m_pos + kMaxLine);
        m_line.assign(m_text.substr(m_pos, end - m_pos));
        m_pos = end;
        return true;
    }
    const char* Line() const { return m_line.c_str(); }
    // Bytes of text not handed out yet.
    size_t Remaining() const { return m_text.size() - m_pos; }
    // Matches at the first character only: an indented "mesh {" is not recognised, whereas the
    // sscanf patterns start with a space and accept indentation.
    bool Begins(const char* prefix) const { return std::strncmp(m_line.c_str(), prefix, std::strlen(prefix)) == 0; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    std::string m_line;
};

class Md5Reader {
public:
    Md5Reader(std::string_view text, const WString& name, Md5Model& model) : m_lines(text), m_name(name), m_model(model) {}
    bool Read();

private:
    bool Fail(const char* what) {
        WriteLogLine(kLogResources, "md5mesh", what, m_name);
        return false;
    }
    bool Count(const char* pattern, uint32_t limit, size_t room, size_t shortest, uint32_t& count);
    bool ReadJoints();
    bool ReadMesh();
    bool ReadMeshLine(Md5Mesh& mesh, size_t blockRemaining);
    bool CheckMesh(const Md5Mesh& mesh);
    bool CheckJoints();

    LineReader m_lines;
    // Name and model are references, and the line reader only views the text, so all three must
    // outlive the reader.
    const WString& m_name;
    Md5Model& m_model;
    // Slot the next mesh block fills; blocks take slots in file order.
    size_t m_nextMesh = 0;
};

// True when the line is that count line; a count outside 0 to the limit, or
// more entries than room bytes of text can hold, reads as UINT32_MAX, which
// the caller refuses.
bool Md5Reader::Count(const char* pattern, uint32_t limit, size_t room, size_t shortest, uint32_t& count) {
    int value = 0;
    if (std::sscanf(m_lines.Line(), pattern, &value) != 1) return false;
    // The sign is tested before the cast, and the product is formed in 64 bits. Five triangles at
    // 10 bytes each need 50 bytes of room: with 49 left the count is refused.
    const bool fits = value >= 0 && uint32_t(value) <= limit && uint64_t(value) * shortest <= room;
    count = fits ? uint32_t(value) : UINT32_MAX;
    return true;
}

// Lines that match no branch are skipped, among them the "}" that ReadJoints leaves behind. Count
// lines here are measured against all the text still to come, since their entries may lie anywhere
// after them.
bool Md5Reader::Read() {
    while (m_lines.Next()) {
        int version = 0;
        uint32_t count = 0;
        if (std::sscanf(m_lines.Line(), " MD5Version %d", &version) == 1) {
            if (version != 10) return Fail("unsupported md5mesh version");
        } else if (Count(" numJoints %d", kMd5MaxJoints, m_lines.Remaining(), kShortestJoint, count)) {
            if (count == UINT32_MAX) return Fail("too many joints");
            m_model.joints.assign(count, Md5Joint{});
        } else if (Count(" numMeshes %d", kMd5MaxMeshes, m_lines.Remaining(), kShortestMesh, count)) {
            if (count == UINT32_MAX) return Fail("too many meshes");
            m_model.meshes.assign(count, Md5Mesh{});
            m_nextMesh = 0;
        } else if (m_lines.Begins("joints {")) {
            if (!ReadJoints()) return false;
        } else if (m_lines.Begins("mesh {")) {
            if (!ReadMesh()) return false;
        }
    }
    // SkinBindPose puts all meshes into one vertex list, so the sum matters: two meshes can each
    // be within the limit and still exceed it together.
    uint32_t total = 0;
    for (const Md5Mesh& mesh : m_model.meshes) total += uint32_t(mesh.vertices.size());
    if (total > kMd5MaxVertices) return Fail("the model has more vertices than 16-bit indices reach");
    return CheckJoints();
}

// Against the joints the file ends with: a later "numJoints" sizes them anew.
bool Md5Reader::CheckJoints() {
    for (const Md5Mesh& mesh : m_model.meshes) {
        for (const Md5Weight& weight : mesh.weights) {
            if (weight.joint >= m_model.joints.size()) return Fail("weight joint outside the joints");
        }
    }
    return true;
}

// Takes one line for each counted joint. A line that does not parse still uses up its slot and
// leaves that joint at its defaults, so the joints after it keep their indices. Text that ends
// early is accepted.
bool Md5Reader::ReadJoints() {
    for (Md5Joint& joint : m_model.joints) {
        if (!m_lines.Next()) return true;
        // The name is the first word, however long; only its start is kept.
        const std::string_view line = m_lines.Line();
        // A search that finds nothing gives npos, which the clamp turns into the line's length. A
        // blank line therefore has start equal to end, and the scan below never begins past the
        // terminator.
        const size_t start = std::min(line.find_first_not_of(" \t\r\n"), line.size());
        const size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
        Md5Joint read;
        Quaternion& q = read.orientation;
        if (start == end || std::sscanf(line.data() + end, " %d ( %f %f %f ) ( %f %f %f )", &read.parent,
                                        &read.position.x, &read.position.y, &read.position.z, &q.x, &q.y, &q.z) != 7) {
            continue;
        }
        read.name = line.substr(start, std::min(end - start, kMd5MaxJointName));
        // The file gives only x, y and z of the orientation; w has to be filled in before the
        // joint can rotate anything.
        QuaternionComputeW(q);
        // Stored only after all seven values were read, so a broken line never leaves a
        // half-filled joint.
        joint = read;
    }
    return true;
}

bool Md5Reader::ReadMesh() {
    if (m_nextMesh >= m_model.meshes.size()) return Fail("more meshes than counted");
    Md5Mesh& mesh = m_model.meshes[m_nextMesh++];
    // The mesh's entries all lie in its block, which ends with a line
    // beginning "}" or with the text.
    LineReader ahead = m_lines;
    // The copy runs ahead to the block's end while m_lines stays at its start.
    while (ahead.Next() && !ahead.Begins("}")) {
    }
    const size_t afterBlock = ahead.Remaining();
    while (m_lines.Next() && !m_lines.Begins("}")) {
        // Bytes from the next line to the block's end: with 1000 left in the text and 400 after
        // the block, a count may claim 600. Both loops stop at the same line, so the difference
        // cannot go below zero.
        if (!ReadMeshLine(mesh, m_lines.Remaining() - afterBlock)) return false;
    }
    return CheckMesh(mesh);
}

// Tries each kind of line in turn and ignores what fits none. Entries carry their own index and
// may come in any order, but an entry ahead of its count meets an empty array and fails the load.
// A repeated count resets its array.
bool Md5Reader::ReadMeshLine(Md5Mesh& mesh, size_t blockRemaining) {
    const char* line = m_lines.Line();
    if (const char* shader = std::strstr(line, "shader ")) {
        const char* open = std::strchr(shader, '"');
        const char* close = open ? std::strchr(open + 1, '"') : nullptr;
        // Without a pair of quotes the shader read so far is kept.
        if (!close) return true;
        mesh.shader.clear();
        for (const char* c = open + 1; c < close && mesh.shader.size() < kMd5MaxShaderLength; ++c) {
            // Going through uint8_t keeps bytes above 127 from being sign-extended: 0xE9 becomes
            // 0x00E9, not 0xFFE9.
            mesh.shader.push_back(char16_t(uint8_t(*c)));
        }
        return true;
    }
    uint32_t count = 0;
    if (Count(" numverts %d", kMd5MaxVertices, blockRemaining, kShortestVertex, count)) {
        if (count == UINT32_MAX) return Fail("too many vertices");
        mesh.vertices.assign(count, Md5Vertex{});
        return true;
    }
    if (Count(" numtris %d", kMd5MaxTriangles, blockRemaining, kShortestTriangle, count)) {
        if (count == UINT32_MAX) return Fail("too many triangles");
        mesh.triangles.assign(count, Md5Triangle{});
        return true;
    }
    if (Count(" numweights %d", kMd5MaxWeights, blockRemaining, kShortestWeight, count)) {
        if (count == UINT32_MAX) return Fail("too many weights");
        mesh.weights.assign(count, Md5Weight{});
        return true;
    }
    int index = 0;
    Md5Vertex vertex;
    int first = 0, weights = 0;
    if (std::sscanf(line, " vert %d ( %f %f ) %d %d", &index, &vertex.u, &vertex.v, &first, &weights) == 5) {
        if (index < 0 || size_t(index) >= mesh.vertices.size()) return Fail("vertex index out of range");
        if (first < 0 || weights < 0) return Fail("negative weight range");
        // Only the sign is checked here, because the weights may not have been counted yet;
        // CheckMesh tests the range.
        vertex.firstWeight = uint32_t(first);
        vertex.weightCount = uint32_t(weights);
        mesh.vertices[size_t(index)] = vertex;
        return true;
    }
    int a = 0, b = 0, c = 0;
    if (std::sscanf(line, " tri %d %d %d %d", &index, &a, &b, &c) == 4) {
        if (index < 0 || size_t(index) >= mesh.triangles.size()) return Fail("triangle index out of range");
        if (a < 0 || b < 0 || c < 0) return Fail("negative triangle corner");
        mesh.triangles[size_t(index)] = Md5Triangle{{uint32_t(a), uint32_t(b), uint32_t(c)}};
        return true;
    }
    Md5Weight weight;
    int joint = 0;
    if (std::sscanf(line, " weight %d %d %f ( %f %f %f )", &index, &joint, &weight.bias, &weight.position.x,
                    &weight.position.y, &weight.position.z) == 6) {
        if (index < 0 || size_t(index) >= mesh.weights.size()) return Fail("weight index out of range");
        if (joint < 0) return Fail("negative weight joint");
        weight.joint = uint32_t(joint);
        mesh.weights[size_t(index)] = weight;
    }
    return true;
}

// Triangle corners and weight runs must lie inside their arrays; counts may
// arrive in any order, so this is checked at the mesh's end.
bool Md5Reader::CheckMesh(const Md5Mesh& mesh) {
    for (const Md5Triangle& triangle : mesh.triangles) {
        for (uint32_t corner : triangle.index) {
            if (corner >= mesh.vertices.size()) return Fail("triangle corner outside the vertices");
        }
    }
    for (const Md5Vertex& vertex : mesh.vertices) {
        // A run starting at 3 with 2 weights uses entries 3 and 4, so it needs at least five. An
        // empty run may start right at the array's end.
        if (uint64_t(vertex.firstWeight) + vertex.weightCount > mesh.weights.size()) {
            return Fail("vertex weights outside the weights");
        }
    }
    return true;
}

}  // namespace

// Clears the model before reading, so nothing of an earlier one survives, and again on failure, so
// no partly read mesh reaches the caller.
bool ParseMd5Mesh(std::string_view text, const WString& name, Md5Model& model) {
    ReleaseMeshModel(model);
    Md5Reader reader(text, name, model);
    if (reader.Read()) return true;
    ReleaseMeshModel(model);
    return false;
}

bool LoadMd5Mesh(const WString& path, Md5Model& model) {
    FileSystemManager* files = FileSystemManager::GetInstance();
    // A missing manager, a file that does not open and a stream without memory all end in the same
    // error, with the model left as it was. The region is held until parsing ends because the text
    // points into its bytes.
    Ref<StreamSourceCounted> stream = files ? files->Open(path) : Ref<StreamSourceCounted>();
    Ref<MemoryRegionCounted> region = stream ? stream->GetMemoryRegion() : Ref<MemoryRegionCounted>();
    if (!region) {
        std::fprintf(stderr, "error: couldn't open \"%s\"!\n", ToUtf8(path).c_str());
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(region->GetBytes()), region->GetSize());
    return ParseMd5Mesh(text, path, model);
}

void ReleaseMeshModel(Md5Model& model) {
    model.joints = {};
    model.meshes = {};
}

// Replaces both lists with the posed meshes, one after another. Joint positions and orientations
// are used as stored, without walking up the parents.
void SkinBindPose(const Md5Model& model, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    vertices.clear();
    indices.clear();
    for (const Md5Mesh& mesh : model.meshes) {
        // Triangle corners count from their own mesh's first vertex. After a first mesh of 4
        // vertices, corner 1 of the second becomes index 5.
        const uint32_t base = uint32_t(vertices.size());
        for (const Md5Vertex& source : mesh.vertices) {
            Vec3 sum;
            // Each weight holds a point in its joint's space; it is turned and moved by the joint,
            // then added in proportion to its bias. Two points at x 2 and 4 with bias 0.5 each
            // give 3. Biases are not normalised, so a sum other than 1 scales the position.
            for (uint32_t w = 0; w < source.weightCount; ++w) {
                const Md5Weight& weight = mesh.weights[source.firstWeight + w];
                const Md5Joint& joint = model.joints[weight.joint];
                const Vec3 turned = QuaternionRotatePoint(joint.orientation, weight.position);
                sum.x += (joint.position.x + turned.x) * weight.bias;
                sum.y += (joint.position.y + turned.y) * weight.bias;
                sum.z += (joint.position.z + turned.z) * weight.bias;
            }
            // Y is mirrored and v is flipped, so a v of 0.25 becomes 0.75.
            vertices.push_back({sum.x, -sum.y, sum.z, source.u, 1.0f - source.v});
        }
        for (const Md5Triangle& triangle : mesh.triangles) {
            // Mirroring one axis reverses a triangle's winding; writing the corners last to first
            // turns it back. With base 4, corners 0, 1, 2 come out as 6, 5, 4. The vertex total
            // checked in Read is what lets the index be narrowed to 16 bits.
            for (int corner = 2; corner >= 0; --corner) indices.push_back(uint16_t(base + triangle.index[corner]));
        }
    }
}

}  // namespace TarnEngine
