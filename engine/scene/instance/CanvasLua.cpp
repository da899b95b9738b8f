// The drawing-canvas methods every node's Lua class has. Each makes the
// node's canvas when it has none and does nothing when an argument is
// missing or of the wrong type; without a canvas the getters answer the
// defaults (clear, cleared on render, not visible).

#include "engine/core/lua/LuaArgs.h"
#include "engine/render/canvas/RenderCanvas.h"
#include "engine/scene/instance/CanvasLua.h"
#include "engine/scene/instance/Instance_Base.h"

namespace TarnEngine {

namespace {

// Self is the first stack argument. A null result, when self is no live node or no canvas could be
// made, is what sends the getters below to their defaults.
IRenderCanvas* CanvasOf(lua_State* L) {
    Instance_Base* node = GetLuaObject<Instance_Base>(L, 1).Get();
    return node ? node->GetCanvas(true) : nullptr;
}

// Reads consecutive float arguments from the second stack position on.
template <size_t N>
bool Floats(lua_State* L, float (&out)[N], int first = 2) {
    // N comes from the caller's array, so float v[4] reads positions 2 to 5 and the next argument
    // stands at 6. Reading stops at the first bad argument with the earlier elements already
    // written, so the array may be used only on true.
    for (size_t i = 0; i < N; ++i) {
        if (!lua::GetFloat(L, out[i], first + static_cast<int>(i))) return false;
    }
    return true;
}

int Clear(lua_State* L) {
    if (IRenderCanvas* canvas = CanvasOf(L)) canvas->Clear();
    return 0;
}

int IsClear(lua_State* L) {
    IRenderCanvas* canvas = CanvasOf(L);
    return lua::PushBool(L, canvas ? canvas->IsClear() : true);
}

// The canvas is fetched before the argument is checked, so a call with a bad argument still makes
// the canvas but leaves its setting alone.
int SetClearOnRender(lua_State* L) {
    bool clear = false;
    if (IRenderCanvas* canvas = CanvasOf(L); canvas && lua::GetBool(L, clear, 2)) canvas->SetClearOnRender(clear);
    return 0;
}

int GetClearOnRender(lua_State* L) {
    IRenderCanvas* canvas = CanvasOf(L);
    return lua::PushBool(L, canvas ? canvas->GetClearOnRender() : true);
}

int SetVisible(lua_State* L) {
    bool visible = false;
    if (IRenderCanvas* canvas = CanvasOf(L); canvas && lua::GetBool(L, visible, 2)) canvas->SetVisible(visible);
    return 0;
}

int GetVisible(lua_State* L) {
    IRenderCanvas* canvas = CanvasOf(L);
    return lua::PushBool(L, canvas ? canvas->GetVisible() : false);
}

// Positions 2 to 5 hold the two end points and 6 the colour; nothing is drawn unless all five can
// be read.
int DrawLine(lua_State* L) {
    float v[4];
    uint32_t colour = 0;
    IRenderCanvas* canvas = CanvasOf(L);
    if (canvas && Floats(L, v) && lua::GetWord(L, colour, 6)) canvas->DrawLine({v[0], v[1]}, {v[2], v[3]}, colour);
    return 0;
}

// Filled is fixed at compile time, so each script name gets a plain function pointer of its own
// from the same body. Six coordinates take positions 2 to 7, which puts the colour at 8.
template <bool Filled>
int DrawTriangle(lua_State* L) {
    float v[6];
    uint32_t colour = 0;
    IRenderCanvas* canvas = CanvasOf(L);
    if (canvas && Floats(L, v) && lua::GetWord(L, colour, 8))
        canvas->DrawTriangle({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, colour, Filled);
    return 0;
}

template <bool Filled>
int DrawRect(lua_State* L) {
    float v[4];
    uint32_t colour = 0;
    IRenderCanvas* canvas = CanvasOf(L);
    if (canvas && Floats(L, v) && lua::GetWord(L, colour, 6))
        canvas->DrawRect({v[0], v[1]}, {v[2], v[3]}, colour, Filled);
    return 0;
}

// Centre at 2 and 3, radius at 4, colour at 5, segment count at 6. The count has no default:
// leaving it out draws nothing.
template <bool Filled>
int DrawCircle(lua_State* L) {
    float v[3];
    uint32_t colour = 0;
    int32_t segments = 0;
    IRenderCanvas* canvas = CanvasOf(L);
    if (canvas && Floats(L, v) && lua::GetWord(L, colour, 5) && lua::GetInt(L, segments, 6))
        canvas->DrawCircle({v[0], v[1]}, v[2], colour, Filled, segments);
    return 0;
}

// The text is drawn as it is: a '%' in it is just a character.
int DrawTextLine(lua_State* L) {
    float v[2];
    int32_t size = 0;
    uint32_t colour = 0;
    WString text;
    IRenderCanvas* canvas = CanvasOf(L);
    // lua_isstring is also true for numbers, so a script may pass a number as the text without
    // converting it first.
    if (canvas && Floats(L, v) && lua::GetInt(L, size, 4) && lua::GetWord(L, colour, 5) && lua_isstring(L, 6) &&
        lua::GetString(L, text, 6))
        canvas->DrawText({v[0], v[1]}, size, colour, text);
    return 0;
}

// The pass number goes to the canvas as given; no range is checked here.
int SetRenderPass(lua_State* L) {
    int32_t pass = 0;
    if (IRenderCanvas* canvas = CanvasOf(L); canvas && lua::GetInt(L, pass, 2)) canvas->SetRenderPass(pass);
    return 0;
}

}  // namespace

// Instance_Base::RegisterLua calls this while it fills its own table. The "Canvas" prefix keeps
// these names apart from the node's own methods in that table, such as SetVisible and GetVisible.
void AddCanvasMethods(LuaClassInfo& info) {
    info.AddMethod("CanvasClear", &Clear);
    info.AddMethod("CanvasIsClear", &IsClear);
    info.AddMethod("CanvasSetClearOnRender", &SetClearOnRender);
    info.AddMethod("CanvasGetClearOnRender", &GetClearOnRender);
    info.AddMethod("CanvasSetVisible", &SetVisible);
    info.AddMethod("CanvasGetVisible", &GetVisible);
    info.AddMethod("CanvasDrawLine", &DrawLine);
    info.AddMethod("CanvasDrawTriangle", &DrawTriangle<false>);
    info.AddMethod("CanvasDrawTriangleFilled", &DrawTriangle<true>);
    info.AddMethod("CanvasDrawRect", &DrawRect<false>);
    info.AddMethod("CanvasDrawRectFilled", &DrawRect<true>);
    info.AddMethod("CanvasDrawCircle", &DrawCircle<false>);
    info.AddMethod("CanvasDrawCircleFilled", &DrawCircle<true>);
    info.AddMethod("CanvasDrawTextLine", &DrawTextLine);
    info.AddMethod("CanvasSetRenderPass", &SetRenderPass);
}

}  // namespace TarnEngine
