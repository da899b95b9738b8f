#pragma once
// The program's four-part file version and the build number derived from it.

#include <cstdint>

namespace TarnEngine {

struct FileVersion {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t build = 0;
    uint16_t revision = 0;
};

// The version this program was built as (compiled in: there is no version
// resource to read on this platform).
FileVersion GetProgramFileVersion();

// Third part × 10000 + fourth part, kept to its low 16 bits.
constexpr uint16_t BuildNumber(const FileVersion& version) {
    return static_cast<uint16_t>(uint32_t{version.build} * 10000u + version.revision);
}

}  // namespace TarnEngine
