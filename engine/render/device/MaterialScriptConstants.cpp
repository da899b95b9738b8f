// The material kinds and flags as scripts name them; kinds 6 and 7 have no
// script name.
#include "engine/core/lua/Preprocessor.h"
#include "engine/render/device/RenderMaterial.h"

namespace TarnEngine {
namespace {

const ScriptConstant materialConstants[] = {
    {"eMaterialNoBlend", eMaterialNoBlend},
    {"eMaterialAlpha", eMaterialAlpha},
    {"eMaterialAdditive", eMaterialAdditive},
    {"eMaterialNoTexture", eMaterialNoTexture},
    {"eMaterialMaskLayer", eMaterialMaskLayer},
    {"eMaterialDebug", eMaterialDebug},
    {"eMaterialCount", eMaterialCount},
    {"eMaterialMaskedIn", eMaterialMaskedIn},
    {"eMaterialMaskClear", eMaterialMaskClear},
    {"eMaterialMaskedOut", eMaterialMaskedOut},
    {"eMaterialMask", eMaterialMask},
    {"eMaterialNoAutoInherit", eMaterialNoAutoInherit},
};

}  // namespace
}  // namespace TarnEngine
