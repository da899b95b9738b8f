#pragma once
// Small Lua classes for the binding tests: a widget with one method per
// argument reader, and a button derived from it.

#include "engine/core/lua/LuaObject.h"

namespace TarnEngine::Testing {

class TestWidget : public LuaSubclass {
    TARN_DECLARE_CLASS(TestWidget)
    TARN_DECLARE_LUA_CLASS(TestWidget)

public:
    void SetName(const WString& name) { m_name = name; }
    WString GetName() const { return m_name; }
    void SetLabel(const AString& label) { m_label = label; }
    AString GetLabel() const { return m_label; }
    // Remembers null apart from the empty text.
    void SetCaption(const char* caption) { m_caption = caption ? caption : "(null)"; }
    AString GetCaption() const { return m_caption; }
    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    void SetCount(int32_t count) { m_count = count; }
    int32_t GetCount() const { return m_count; }
    void SetLayer(uint8_t layer) { m_count = layer; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    // Two arguments of different kinds: both must fit.
    void Place(float x, int32_t y) {
        m_scale = x;
        m_count = y;
    }

    static void RegisterLua();

private:
    WString m_name = u"start";
    AString m_label = "start";
    AString m_caption = "start";
    float m_scale = 1.0f;
    int32_t m_count = 7;
    bool m_visible = true;
};

class TestButton : public TestWidget {
    TARN_DECLARE_CLASS(TestButton)
    TARN_DECLARE_LUA_CLASS(TestButton)

public:
    // Overrides the widget's "GetName" in Lua.
    WString GetButtonName() const { return u"button " + GetName(); }
    void Press() { ++m_presses; }
    int32_t GetPresses() const { return m_presses; }

    static void RegisterLua();

private:
    int32_t m_presses = 0;
};

}  // namespace TarnEngine::Testing
