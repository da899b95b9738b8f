// Reads the input as an md5mesh file and skins what it accepts.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/media/Md5Mesh.h"

using namespace TarnEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Md5Model model;
    if (!ParseMd5Mesh(std::string_view(reinterpret_cast<const char*>(data), size), u"fuzz.md5mesh", model)) return 0;
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    SkinBindPose(model, vertices, indices);
    return 0;
}
