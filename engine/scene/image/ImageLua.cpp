// The image node's Lua class and the script functions that attach
// distortion grids to images.

#include "engine/core/lua/LuaArgs.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/core/lua/Preprocessor.h"
#include "engine/scene/image/Instance_Image.h"

namespace TarnEngine {

namespace {

// The result can be null; each caller either tests it or passes it to a function that does nothing
// without an image.
Instance_Image* ImageArg(lua_State* L, int index) { return GetLuaObject<Instance_Image>(L, index).Get(); }

// All four channels are required; the image keeps the colour part only.
int SetColorARGBLua(lua_State* L) {
    Instance_Image* image = ImageArg(L, 1);
    int32_t channel[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Argument 1 is the image, so the channels are arguments 2 to 5. A failed read returns
        // before the colour is touched.
        if (!lua::GetInt(L, channel[i], i + 2)) return 0;
    }
    if (image) {
        // Channels 255, 16, 32 and 48 make 0xFF102030, of which SetColor keeps 0x102030. The parts
        // are added without clamping, so each must be within 0 to 255; a last channel of 256 would
        // carry 1 into the one above it.
        image->SetColor((static_cast<uint32_t>(channel[0]) << 24) + (static_cast<uint32_t>(channel[1]) << 16) +
                        (static_cast<uint32_t>(channel[2]) << 8) + static_cast<uint32_t>(channel[3]));
    }
    return 0;
}

int Set9ScaleLua(lua_State* L) {
    SetNineSliceScale(ImageArg(L, 1));
    return 0;
}

int Set3ScaleLua(lua_State* L) {
    SetThreeSliceScale(ImageArg(L, 1));
    return 0;
}

// All nine arguments are required.
int CreateWaterRippleLua(lua_State* L) {
    WaterRippleSettings s;
    // Reading stops at the first argument that fails, and then no grid is attached, so a partly
    // filled s is not used.
    const bool complete = lua::GetInt(L, s.columns, 2) && lua::GetInt(L, s.rows, 3) &&
                          lua::GetFloat(L, s.frequency, 4) && lua::GetFloat(L, s.phaseDifference, 5) &&
                          lua::GetFloat(L, s.amplitudeX, 6) && lua::GetFloat(L, s.amplitudeY, 7) &&
                          lua::GetInt(L, s.fadeMode, 8) && lua::GetInt(L, s.fixMode, 9);
    if (complete) CreateWaterRipple(ImageArg(L, 1), s);
    return 0;
}

// Handles float and integer fields. The value pushed by lua_getfield is popped on both paths, so
// the stack is level again for the next key.
template <class T>
void ReadField(lua_State* L, int table, const char* key, T& value) {
    lua_getfield(L, table, key);
    if (!lua_isnil(L, -1)) {
        if constexpr (std::is_same_v<T, float>) {
            lua::GetFloat(L, value, -1);
        } else {
            lua::GetInt(L, value, -1);
        }
    }
    lua_pop(L, 1);
}

// Missing keys keep their defaults.
int CreateWaterRippleExLua(lua_State* L) {
    Instance_Image* image = ImageArg(L, 1);
    // An empty table is enough and gives the default 10 x 10 ripple; anything other than a table
    // leaves the image as it was.
    if (!image || !lua_istable(L, 2)) return 0;
    WaterRippleSettings s;
    ReadField(L, 2, "i_dim_x", s.columns);
    ReadField(L, 2, "i_dim_y", s.rows);
    ReadField(L, 2, "f_freq", s.frequency);
    ReadField(L, 2, "f_diff", s.phaseDifference);
    ReadField(L, 2, "f_amplitude_x", s.amplitudeX);
    ReadField(L, 2, "f_amplitude_y", s.amplitudeY);
    ReadField(L, 2, "i_fadeMode", s.fadeMode);
    ReadField(L, 2, "i_fixMode", s.fixMode);
    CreateWaterRipple(image, s);
    return 0;
}

// Each side is its own bit, so a sum names several sides: WR_Top + WR_Left is 9.
const ScriptConstant rippleSides[] = {
    {"WR_Top", WR_Top}, {"WR_Right", WR_Right}, {"WR_Bottom", WR_Bottom}, {"WR_Left", WR_Left}, {"WR_All", WR_All}};

// The variable exists for its initialiser, which runs the lambda during static initialisation
// without an explicit call.
const bool distortionFunctions = [] {
    lua::AddGlobalFunction("Set9Scale", &Set9ScaleLua);
    lua::AddGlobalFunction("Set3Scale", &Set3ScaleLua);
    lua::AddGlobalFunction("CreateWaterRipple", &CreateWaterRippleLua);
    lua::AddGlobalFunction("CreateWaterRippleEx", &CreateWaterRippleExLua);
    return true;
}();

}  // namespace

// Passed to the instance class macro in Instance_Image.cpp. The parent, method and constructor are
// put into info before RegisterLuaClass receives it.
void Instance_Image::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Instance_Image", lua::EngineState());
    info.AddParent(Instance_Base::LuaClassName());
    info.AddMethod("SetColorARGB", &SetColorARGBLua);
    info.SetConstructor(&lua::ConstructorThunk<Instance_Image>);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine
