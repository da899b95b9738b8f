/*
 * Checks the reading of MD5 mesh text, the skinning of its bind pose, and the resource that loads
 * such a file through the file system. Most parser tests start from one small valid text and
 * change a single line of it, so a refusal can be put down to that change. ParseMd5Mesh answers
 * false for text it refuses and leaves the model empty. SkinBindPose then turns a parsed model
 * into one vertex list and one 16-bit index list shared by its sub-meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/media/Md5Mesh.h"
#include "engine/scene/media/ResourceMesh.h"
#include "tests/engine/scene/media/MediaTestSupport.h"

namespace TarnEngine::Testing {
namespace {

// One joint at (1, 2, 3), one mesh of one triangle over three one-weight vertices.
const std::string kTriangle = R"(MD5Version 10
numJoints 1
numMeshes 1
joints {
	"root"	-1 ( 1 2 3 ) ( 0.5 0.5 0.5 )
}
mesh {
	shader "pieces\blue.png"
	numverts 3
	vert 0 ( 0.25 0.75 ) 0 1
	vert 1 ( 1 0 ) 1 1
	vert 2 ( 0 1 ) 2 1
	numtris 1
	tri 0 0 1 2
	numweights 3
	weight 0 0 1 ( 0 0 0 )
	weight 1 0 1 ( 1 0 0 )
	weight 2 0 0.5 ( 0 2 0 )
}
)";

// The triangle text with one line replaced.
std::string With(const std::string& from, const std::string& to) {
    std::string text = kTriangle;
    // Only the first occurrence is replaced. The searched text must be present, since replace
    // throws when find comes back with npos.
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(Md5MeshTest, AOneJointOneTriangleFileLoadsWithTheJointsWComputed) {
    Md5Model model;
    ASSERT_TRUE(ParseMd5Mesh(kTriangle, u"t", model));
    ASSERT_EQ(model.joints.size(), 1u);
    const Md5Joint& joint = model.joints[0];
    // Joint names keep their quotes, while the shader name below loses them.
    EXPECT_EQ(joint.name, "\"root\"");
    EXPECT_EQ(joint.parent, -1);
    EXPECT_FLOAT_EQ(joint.position.z, 3.0f);
    // The file stores only x, y and z. With 0.5 for each, w is -sqrt(1 - 0.75) = -0.5; the
    // negative root is the format's convention.
    EXPECT_FLOAT_EQ(joint.orientation.w, -0.5f);
    ASSERT_EQ(model.meshes.size(), 1u);
    const Md5Mesh& mesh = model.meshes[0];
    EXPECT_EQ(mesh.shader, u"pieces\\blue.png");
    ASSERT_EQ(mesh.vertices.size(), 3u);
    // The parsed v is the file's own value; it is flipped only when the model is skinned.
    EXPECT_FLOAT_EQ(mesh.vertices[0].v, 0.75f);
    EXPECT_EQ(mesh.triangles[0].index[2], 2u);
    EXPECT_FLOAT_EQ(mesh.weights[2].bias, 0.5f);
}

TEST(Md5MeshTest, OnlyVersionTenIsRead) {
    Md5Model model;
    EXPECT_FALSE(ParseMd5Mesh(With("MD5Version 10", "MD5Version 11"), u"t", model));
    EXPECT_TRUE(model.meshes.empty());
}

TEST(Md5MeshTest, AMeshWithoutAShaderLineHasAnEmptyShaderName) {
    Md5Model model;
    ASSERT_TRUE(ParseMd5Mesh(With("shader \"pieces\\blue.png\"", ""), u"t", model));
    EXPECT_TRUE(model.meshes[0].shader.empty());
}

TEST(Md5MeshTest, AJointLineThatDoesNotMatchLeavesItsJointZeroed) {
    Md5Model model;
    // The bad line still uses up its joint's slot, so parsing succeeds and the joint count holds,
    // but none of the line's values are taken.
    ASSERT_TRUE(ParseMd5Mesh(With("\"root\"\t-1 ( 1 2 3 )", "\"root\" broken ("), u"t", model));
    EXPECT_TRUE(model.joints[0].name.empty());
    EXPECT_EQ(model.joints[0].position.x, 0.0f);
}

TEST(Md5MeshTest, LongNamesAreCutToTheirFields) {
    Md5Model model;
    const std::string longName(300, 'j');
    const std::string longShader(400, 's');
    // Overlong names are shortened and not refused, so both texts still load.
    ASSERT_TRUE(ParseMd5Mesh(With("\"root\"", longName), u"t", model));
    EXPECT_EQ(model.joints[0].name, std::string(kMd5MaxJointName, 'j'));
    ASSERT_TRUE(ParseMd5Mesh(With("pieces\\blue.png", longShader), u"t", model));
    EXPECT_EQ(model.meshes[0].shader.size(), kMd5MaxShaderLength);
}

TEST(Md5MeshTest, IndicesOutsideTheirArraysAreRefused) {
    // Each case breaks one rule of a text that is otherwise valid. In the weight run case, vertex
    // 2 starts at weight 2 and asks for two weights, which would need weight 3 where only 0 to 2
    // exist.
    const std::pair<std::string, std::string> cases[] = {
        {"vert 2 (", "vert 3 ("},                    // vertex index past numverts
        {"vert 2 (", "vert -1 ("},                   // negative vertex index
        {"tri 0 0 1 2", "tri 1 0 1 2"},              // triangle index past numtris
        {"tri 0 0 1 2", "tri 0 0 1 3"},              // corner past the vertices
        {"weight 2 0 0.5", "weight 3 0 0.5"},        // weight index past numweights
        {"weight 2 0 0.5", "weight 2 1 0.5"},        // joint past the joints
        {"vert 2 ( 0 1 ) 2 1", "vert 2 ( 0 1 ) 2 2"},  // weight run past the weights
        {"numverts 3", "numverts 70000"},            // more vertices than 16-bit indices reach
        {"numJoints 1", "numJoints -5"},
        {"numMeshes 1", "numMeshes 0"},              // a mesh block with no mesh counted
    };
    for (const auto& [from, to] : cases) {
        Md5Model model;
        EXPECT_FALSE(ParseMd5Mesh(With(from, to), u"t", model)) << to;
        EXPECT_TRUE(model.meshes.empty()) << to;
    }
}

TEST(Md5MeshTest, EntriesBeforeTheirCountAreRefused) {
    // The vertices come first, their count after them.
    std::string text = With("\tnumverts 3\n", "");
    // Replacing zero characters inserts the count just before numtris, after the vertex lines.
    // Lines are taken in file order, so the first vertex finds no array to go into.
    text.replace(text.find("\tnumtris 1"), 0, "\tnumverts 3\n");
    Md5Model model;
    EXPECT_FALSE(ParseMd5Mesh(text, u"t", model));
}

TEST(Md5MeshTest, ModelsOverSixtyFiveThousandVerticesInAllAreRefused) {
    // Each mesh stays under the reach of a 16-bit index, but two make 80000 vertices, and the
    // sub-meshes share one index range. The vertices ask for zero weights, so the block needs no
    // weight lines.
    std::string mesh = "mesh {\nnumverts 40000\n";
    for (int i = 0; i < 40000; ++i) mesh += "vert " + std::to_string(i) + " ( 0 0 ) 0 0\n";
    mesh += "}\n";
    const std::string start = "MD5Version 10\nnumJoints 1\nnumMeshes 2\njoints {\n\"j\" -1 ( 0 0 0 ) ( 0 0 0 )\n}\n";
    Md5Model model;
    // The header counts two meshes while this text holds one, which is accepted.
    EXPECT_TRUE(ParseMd5Mesh(start + mesh, u"t", model));  // one such mesh is fine
    EXPECT_FALSE(ParseMd5Mesh(start + mesh + mesh, u"t", model));
}

TEST(Md5MeshTest, WeightJointsAreCheckedAgainstTheLastJointCount) {
    // The weight's joint 1 exists while its mesh is read; a later count leaves one joint.
    std::string text = With("numJoints 1", "numJoints 2");
    // The first closing brace ends the joints block, so the extra joint goes in as its last line.
    text.insert(text.find("}"), "\t\"tip\"\t0 ( 0 1 0 ) ( 0 0 0 )\n");
    // 14 is the length of the replaced text. The weight now names joint 1, which is valid as long
    // as there are two joints.
    text.replace(text.find("weight 2 0 0.5"), 14, "weight 2 1 0.5");
    Md5Model model;
    ASSERT_TRUE(ParseMd5Mesh(text, u"t", model));
    EXPECT_EQ(model.joints.size(), 2u);
    // The same model is passed in again, still holding two joints from the successful parse. The
    // refusal must empty it and not leave old data behind.
    EXPECT_FALSE(ParseMd5Mesh(text + "numJoints 1\njoints {\n\t\"root\"\t-1 ( 1 2 3 ) ( 0 0 0 )\n}\n", u"t", model));
    EXPECT_TRUE(model.joints.empty());
}

TEST(Md5MeshTest, CountsTheirTextCannotHoldAreRefusedBeforeAnythingIsAllocated) {
    // Each count is within its limit, but asks for more entries than lines
    // are left (in the file, or in its mesh's block).
    const std::pair<std::string, std::string> cases[] = {
        {"numJoints 1", "numJoints 4000"},
        {"numMeshes 1", "numMeshes 1000"},
        {"numverts 3", "numverts 60000"},
        {"numtris 1", "numtris 1000000"},
        {"numweights 3", "numweights 1000000"},
    };
    for (const auto& [from, to] : cases) {
        Md5Model model;
        EXPECT_FALSE(ParseMd5Mesh(With(from, to), u"t", model)) << to;
        EXPECT_TRUE(model.meshes.empty()) << to;
    }
    // Text after the mesh's block does not count for its entries.
    const auto padded = [](std::string text) { return text.append(20000, '\n'); };
    Md5Model model;
    // The 20000 blank lines would cover 1000 triangles if the whole file counted. The unchanged
    // text with the same padding loads, so the padding itself is not what is refused.
    EXPECT_FALSE(ParseMd5Mesh(padded(With("numtris 1", "numtris 1000")), u"t", model));
    EXPECT_TRUE(ParseMd5Mesh(padded(kTriangle), u"t", model));
}

TEST(Md5MeshTest, BindPoseSkinningPlacesWeightsNegatesYAndReversesTriangles) {
    std::string text = kTriangle;
    // With x, y and z at zero, w is -1, which turns nothing, so the expected positions are plain
    // sums.
    text.replace(text.find("( 0.5 0.5 0.5 )"), 15, "( 0 0 0 )");  // no rotation
    text.replace(text.find("numMeshes 1"), 11, "numMeshes 2");
    // The copy runs from the first mesh block to the end of the text, which is exactly that one
    // block.
    text += text.substr(text.find("mesh {"));  // a second, equal sub-mesh
    Md5Model model;
    ASSERT_TRUE(ParseMd5Mesh(text, u"t", model));
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    SkinBindPose(model, vertices, indices);
    ASSERT_EQ(vertices.size(), 6u);
    struct Expect {
        float x, y, z, u, v;
    };
    // Position is (joint + weight offset) * bias with y negated, and v becomes 1 - v. Vertex 2
    // gives (1, 2 + 2, 3) * 0.5 = (0.5, 2, 1.5), so y is -2; its v of 1 becomes 0. The biases are
    // not normalised, which is why 0.5 shrinks the whole position.
    const Expect expected[] = {{1, -2, 3, 0.25f, 0.25f}, {2, -2, 3, 1, 1}, {0.5f, -2, 1.5f, 0, 0}};
    for (size_t i = 0; i < 6; ++i) {
        // The second sub-mesh equals the first, so its vertices 3 to 5 repeat the same three
        // values.
        const Expect& e = expected[i % 3];
        EXPECT_FLOAT_EQ(vertices[i].x, e.x) << i;
        EXPECT_FLOAT_EQ(vertices[i].y, e.y) << i;
        EXPECT_FLOAT_EQ(vertices[i].z, e.z) << i;
        EXPECT_FLOAT_EQ(vertices[i].u, e.u) << i;
        EXPECT_FLOAT_EQ(vertices[i].v, e.v) << i;
    }
    // Triangle 0 1 2 comes out as 2 1 0, since negating y mirrors the model and would otherwise
    // flip its winding. The second sub-mesh's indices are raised by the 3 vertices before it.
    EXPECT_EQ(indices, (std::vector<uint16_t>{2, 1, 0, 5, 4, 3}));
}

TEST(Md5MeshTest, TheJointsOrientationTurnsItsWeights) {
    // x, y, z = 0, 0, sqrt(0.5): w = -sqrt(0.5), a quarter turn about z.
    std::string text = With("( 0.5 0.5 0.5 )", "( 0 0 0.70710678 )");
    Md5Model model;
    ASSERT_TRUE(ParseMd5Mesh(text, u"t", model));
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    SkinBindPose(model, vertices, indices);
    // Weight (1, 0, 0) turns onto the y axis, one way or the other.
    EXPECT_NEAR(vertices[1].x, 1.0f, 1e-5f);
    // The turned offset adds 1 or -1 to the joint's y of 2, giving 3 or 1 and, once negated, -3 or
    // -1. Adding 2 leaves a distance of 1 both ways.
    EXPECT_NEAR(std::fabs(vertices[1].y + 2.0f), 1.0f, 1e-5f);
}

class ResourceMeshTest : public MediaTest {};

TEST_F(ResourceMeshTest, LoadsThroughTheFileSystemAndUnloads) {
    scratch.Write("models/tri.md5mesh", kTriangle);
    // The file was written with a forward slash and is asked for with a backslash; both must name
    // the same file.
    ResourceMesh mesh(u"models\\tri.md5mesh");
    EXPECT_EQ(mesh.GetType(), 0xF00D);
    EXPECT_FALSE(mesh.IsLoaded());
    ASSERT_TRUE(mesh.Load());
    EXPECT_EQ(mesh.GetModel()->meshes.size(), 1u);
    mesh.Unload();
    EXPECT_FALSE(mesh.IsLoaded());
    // Unloading drops the model as well, so a pointer taken from GetModel must not be kept past
    // it.
    EXPECT_EQ(mesh.GetModel(), nullptr);
}

TEST_F(ResourceMeshTest, AMissingOrBadFileStaysUnloaded) {
    scratch.Write("v11.md5mesh", With("MD5Version 10", "MD5Version 11"));
    // A file that cannot be found and one that cannot be parsed must look the same to the caller.
    for (const char16_t* name : {u"missing.md5mesh", u"v11.md5mesh"}) {
        ResourceMesh mesh(name);
        EXPECT_FALSE(mesh.Load());
        EXPECT_FALSE(mesh.IsLoaded());
    }
}

TEST_F(ResourceMeshTest, TheDemoQuadLoads) {
    // The demo folder is added beside the scratch folder, so this test reads a real asset and not
    // generated text.
    files.AddSource(new FSLooseFiles(FromUtf8(QUARNEL_SOURCE_DIR "/demo/"), u"demo"));
    ResourceMesh mesh(u"media\\quad.md5mesh");
    ASSERT_TRUE(mesh.Load());
    EXPECT_EQ(mesh.GetModel()->meshes[0].triangles.size(), 2u);
}

}  // namespace
}  // namespace TarnEngine::Testing
