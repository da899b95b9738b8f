#pragma once
// The single-line text input. Its definition supplies a text child "text"
// that shows the visible part of the string and a movie "bar", the blinking
// caret. The field edits one string with a caret, scrolls the visible window
// so the caret stays in view, and takes keys only while its container gives
// it the keyboard focus.

#include <cstdint>

#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/widgets/Component.h"

namespace TarnEngine {

class TextField : public Component {
    TARN_DECLARE_CLASS(TextField)
    TARN_DECLARE_LUA_CLASS(TextField)

public:
    TextField();

    // Replaces the text and puts the caret at its end.
    void SetText(const WString& text);
    const WString& GetText() const { return m_text; }
    // Characters accepted from now on; empty accepts any.
    void SetAllowedCharacters(const WString& characters) { m_allowed = characters; }
    void SetMaxLength(uint32_t length) { m_maxLength = length; }
    void SetAdjacentSpacesAllowed(bool allowed) { m_adjacentSpaces = allowed; }
    uint32_t GetCaret() const { return m_caret; }
    uint32_t GetViewStart() const { return m_viewStart; }
    uint32_t GetViewEnd() const { return m_viewEnd; }

    // Shows the caret and lets it blink only while focused.
    void OnFocusChanged(bool focused) override;
    // A field losing its input also loses the focus.
    void SetEnabled(bool enabled) override;

    void OnLoad(WeakRef<Instance_Base> sender) override;
    void OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) override;
    void OnMouseEnter(WeakRef<Instance_Base> sender) override;
    void OnMouseLeave(WeakRef<Instance_Base> sender) override;
    void OnKeyDown(WeakRef<Instance_Base> sender, int32_t key) override;
    void OnChar(WeakRef<Instance_Base> sender, int32_t character) override;

    static void RegisterLua();

private:
    bool TakesKeys() const;
    bool Accepts(char16_t character) const;
    // Whether the characters [start, end) are narrower than the text box.
    bool Fits(uint32_t start, uint32_t end) const;
    void Insert(char16_t character);
    void DeleteBefore();
    void DeleteAt();
    void CaretToStart();
    void CaretToEnd();
    void CaretLeft();
    void CaretRight();
    void ScrollToEnd();
    void ScrollFromStart();
    void Refresh();
    void RestartCaret();

    WeakRef<Instance_Text> m_textChild;
    WeakRef<Instance_Movie> m_caretChild;
    WString m_text;
    WString m_allowed;
    uint32_t m_viewStart = 0;
    uint32_t m_viewEnd = 0;
    uint32_t m_caret = 0;
    uint32_t m_maxLength = 0xFFFFFFFFu;
    bool m_adjacentSpaces = true;
};

}  // namespace TarnEngine
