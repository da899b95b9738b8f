// The Lua classes "Instance_Text", "TextureText" and "BitmapText".

#include "engine/scene/text/Instance_Text.h"

namespace TarnEngine {

namespace {

// Argument 1 is the object the Lua method was called on, which is why the callers read their own
// arguments from index 2 and test the result for null.
Instance_Text* Self(lua_State* L) { return GetLuaObject<Instance_Text>(L, 1).Get(); }

// The components are stored as they are, not masked.
int SetColorLua(lua_State* L) {
    Instance_Text* text = Self(L);
    int32_t r = 0, g = 0, b = 0;
    // If one component cannot be read, the colour stays as it was and Lua receives no result.
    if (!text || !lua::GetArg(L, r, 2) || !lua::GetArg(L, g, 3) || !lua::GetArg(L, b, 4)) return 0;
    // 255, 128, 0 gives 0x00FF8000, whose empty top byte leaves room for the opacity. A component
    // above 255 spills into the next one: a green of 256 sets the lowest bit of red.
    text->SetColorWord((static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b));
    return 0;
}

int SetFontLua(lua_State* L) {
    Instance_Text* text = Self(L);
    WString face;
    int32_t size = 0;
    bool bold = false;
    bool italic = false;
    if (!text || !lua::GetArg(L, face, 2) || !lua::GetArg(L, size, 3) || !lua::GetArg(L, bold, 4) ||
        !lua::GetArg(L, italic, 5)) {
        return 0;
    }
    // SetFont is virtual, so on a BitmapText this call also loads the bitmap font named by the
    // face.
    text->SetFont({face, size, static_cast<uint8_t>(bold), static_cast<uint8_t>(italic), 0});
    return 0;
}

// Nil sets the empty text.
int SetTextLua(lua_State* L) {
    Instance_Text* text = Self(L);
    WString value;
    if (!text || !lua::GetArg(L, value, 2)) return 0;
    text->SetText(value);
    return 0;
}

int GetTextRenderWidthLua(lua_State* L) {
    Instance_Text* text = Self(L);
    // The size is that of the node's current text. A TextureText may have to make its texture to
    // answer, a BitmapText returns its stored extent, and a plain text node gives 0.
    return text ? lua::PushResult(L, text->GetTextRenderSize().width) : 0;
}

int GetTextRenderHeightLua(lua_State* L) {
    Instance_Text* text = Self(L);
    return text ? lua::PushResult(L, text->GetTextRenderSize().height) : 0;
}

int GetTextRenderSizeLua(lua_State* L) {
    Instance_Text* text = Self(L);
    WString value;
    if (!text || !lua::GetArg(L, value, 2)) return 0;
    // Measures the string passed from Lua with the node's settings, not the text the node shows.
    const TextSize size = text->MeasureText(value);
    return lua::PushPointInt(L, size.width, size.height);
}

}  // namespace

void Instance_Text::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "Instance_Text", lua::EngineState());
    info.AddParent(Instance_Base::LuaClassName());
    // Bound to the three-component function, so Lua colours go through SetColorWord and not
    // through the masking SetColor.
    info.AddMethod("SetColor", &SetColorLua);
    info.AddMethod("SetFont", &SetFontLua);
    info.AddMethod("SetText", &SetTextLua);
    info.AddMethod("GetText", &lua::MethodThunk<&Instance_Text::GetText>);
    // A pointer to a virtual member still dispatches to the override of the actual object.
    info.AddMethod("SetWidth", &lua::MethodThunk<&Instance_Text::SetWidth>);
    info.AddMethod("SetHeight", &lua::MethodThunk<&Instance_Text::SetHeight>);
    info.AddMethod("GetTextRenderWidth", &GetTextRenderWidthLua);
    info.AddMethod("GetTextRenderHeight", &GetTextRenderHeightLua);
    info.AddMethod("GetTextRenderSize", &GetTextRenderSizeLua);
    info.SetConstructor(&lua::ConstructorThunk<Instance_Text>);
    RegisterLuaClass(info);
}

void TextureText::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "TextureText", lua::EngineState());
    // The text methods come from the parent class, so only the constructor is registered here.
    info.AddParent(Instance_Text::LuaClassName());
    info.SetConstructor(&lua::ConstructorThunk<TextureText>);
    RegisterLuaClass(info);
}

void BitmapText::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "BitmapText", lua::EngineState());
    info.AddParent(Instance_Text::LuaClassName());
    info.SetConstructor(&lua::ConstructorThunk<BitmapText>);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine
