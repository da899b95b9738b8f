/*
 * Edits one line of text that may be wider than its field. m_text holds all of it, m_caret the
 * insertion index, and m_viewStart to m_viewEnd the half-open part shown in the text child.
 * OnKeyDown and OnChar change these, the scroll helpers fit the view to the width again, and
 * Refresh then writes the visible part and places the caret movie. Edits have to keep m_viewStart
 * <= m_viewEnd <= text size, with the caret inside the view or at its end.
 */
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/TextField.h"

#include "engine/scene/widgets/Container.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(TextField, Component, u"TextField", &TextField::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(TextField)

namespace {

constexpr uint32_t kAlignCentre = 1;

struct EditKey {
    int32_t code;
    void (TextField::*action)();
};

bool IsAsciiAlnum(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsAsciiPunct(char16_t c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

// Letters, digits and punctuation without the C library's locale: ASCII by
// its classes, anything printable beyond Latin-1's controls as a letter.
bool IsPrintable(char16_t c) { return c == u' ' || IsAsciiAlnum(c) || IsAsciiPunct(c) || c >= 0xA1; }

}  // namespace

TextField::TextField() { SetEventHandler(this); }

void TextField::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    LoadComponent();
    m_textChild = WeakRef<Instance_Text>(DynamicCast<Instance_Text>(GetChildByName(u"text").Get()));
    // What the player types shows as typed, markup characters included.
    if (Instance_Text* text = m_textChild.Get()) text->SetColorMarkup(false);
    m_caretChild = WeakRef<Instance_Movie>(FindChildMovie(u"bar"));
    if (UserInterface* ui = UserInterface::GetInstance()) ui->AddGlobalKeyInputHandler(GetWeakRef());
    Refresh();
    OnFocusChanged(false);
}

void TextField::OnFocusChanged(bool focused) {
    m_focused = focused;
    Instance_Movie* caret = m_caretChild.Get();
    if (!m_textChild || !caret) return;
    caret->SetFrame(0);
    caret->SetVisible(focused);
    caret->SetPlaying(focused);
}

void TextField::SetEnabled(bool enabled) {
    Component::SetEnabled(enabled);
    if (!m_focused) return;
    if (Container* container = GetContainer()) container->ClearFocus(false);
}

void TextField::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_enabled || button != eMouseLeft || !IsOwnPart(sender)) return;
    if (Container* container = GetContainer()) container->SetFocus(this);
}

void TextField::OnMouseEnter(WeakRef<Instance_Base> sender) {
    if (m_enabled && IsOwnPart(sender)) SetVisualState(kStateOver);
}

void TextField::OnMouseLeave(WeakRef<Instance_Base> sender) {
    if (m_enabled && IsOwnPart(sender)) SetVisualState(kStateNormal);
}

// Without a "bar" child the field takes no keys, even when focused.
bool TextField::TakesKeys() const { return m_enabled && m_focused && m_caretChild; }

void TextField::OnKeyDown(WeakRef<Instance_Base> sender, int32_t key) {
    static constexpr EditKey kKeys[] = {
        {8, &TextField::DeleteBefore}, {0x2E, &TextField::DeleteAt},  {0x24, &TextField::CaretToStart},
        {0x23, &TextField::CaretToEnd}, {0x25, &TextField::CaretLeft}, {0x27, &TextField::CaretRight},
    };
    if (!TakesKeys()) return;
    RestartCaret();
    for (const EditKey& entry : kKeys) {
        if (entry.code != key) continue;
        (this->*entry.action)();
        Refresh();
        RestartCaret();
        PlaySoundEvent(u"tf_click");
        return;
    }
}

void TextField::OnChar(WeakRef<Instance_Base> sender, int32_t character) {
    if (!TakesKeys()) return;
    RestartCaret();
    // The range is checked before the cast, which would fold 0x10041 into 0x41, the letter A.
    if (character < 0 || character > 0xFFFF || !Accepts(static_cast<char16_t>(character))) return;
    Insert(static_cast<char16_t>(character));
    Refresh();
    RestartCaret();
    PlaySoundEvent(u"tf_click");
}

bool TextField::Accepts(char16_t c) const {
    if (!IsPrintable(c) && !(c >= 0x60 && c <= 0x69)) return false;
    if (!m_allowed.empty() && m_allowed.find(c) == WString::npos) return false;
    if (!m_adjacentSpaces && c == u' ') {
        // Both neighbours count: in "a b" a space is refused before as well as after the existing
        // one.
        if (m_caret > 0 && m_text[m_caret - 1] == u' ') return false;
        if (m_caret < m_text.size() && m_text[m_caret] == u' ') return false;
    }
    return m_text.size() < m_maxLength;
}

bool TextField::Fits(uint32_t start, uint32_t end) const {
    Instance_Text* text = m_textChild.Get();
    // An empty range always fits, which ends the shrinking loops; without a text child everything
    // fits. Text exactly as wide as the field does not.
    if (!text || start >= end) return true;
    return text->MeasureText(m_text.substr(start, end - start)).width < text->GetSpec().width;
}

void TextField::Insert(char16_t character) {
    m_text.insert(m_text.begin() + m_caret, character);
    ++m_caret;
    // Suppose four equal letters fit and "abcd" has the caret at 4. Inserting e makes the caret 5,
    // a fifth letter does not fit, the view end is forced to 5 and ScrollToEnd moves the start to
    // 1, showing "bcde".
    if (Fits(m_viewStart, m_viewEnd + 1)) ++m_viewEnd;
    if (m_viewEnd < m_caret) ++m_viewEnd;
    if (m_caret == m_viewEnd) ScrollToEnd();
    else ScrollFromStart();
}

void TextField::DeleteBefore() {
    if (m_caret == 0 || m_text.empty()) return;
    m_text.erase(m_caret - 1, 1);
    // The erased letter lay left of the view, so the view shifts with the text: in "abcdef" with
    // view 2 to 6 and caret 2, erasing b gives view 1 to 5, still "cdef".
    if (m_caret == m_viewStart) {
        --m_viewEnd;
        --m_caret;
        --m_viewStart;
    } else {
        --m_caret;
        if (m_viewEnd > m_text.size()) --m_viewEnd;
    }
    // The first call fills room on the left, the second what is still free on the right.
    ScrollToEnd();
    ScrollFromStart();
}

void TextField::DeleteAt() {
    if (m_caret >= m_text.size() || m_text.empty()) return;
    m_text.erase(m_caret, 1);
    if (m_viewEnd > m_text.size()) --m_viewEnd;
    ScrollToEnd();
    ScrollFromStart();
}

void TextField::CaretToStart() {
    const uint32_t oldStart = m_viewStart;
    const uint32_t oldEnd = m_viewEnd;
    m_viewStart = m_caret = 0;
    if (!Fits(0, oldEnd)) {
        // Keeps the number of visible letters as a first guess, 3 to 7 becoming 0 to 4; the scroll
        // corrects it for letters of other widths.
        m_viewEnd = oldEnd - oldStart;
        ScrollFromStart();
    }
}

void TextField::CaretToEnd() {
    const uint32_t oldStart = m_viewStart;
    const uint32_t oldEnd = m_viewEnd;
    const uint32_t size = static_cast<uint32_t>(m_text.size());
    m_viewEnd = m_caret = size;
    if (!Fits(oldStart, size)) {
        // The same guess from the other end: size 10 with view 2 to 6 gives start 10 + 2 - 6 = 6.
        m_viewStart = size + oldStart - oldEnd;
        ScrollToEnd();
    }
}

void TextField::CaretLeft() {
    if (m_caret == 0) return;
    --m_caret;
    if (m_caret < m_viewStart) {
        --m_viewStart;
        ScrollFromStart();
    }
}

void TextField::CaretRight() {
    if (m_caret >= m_text.size()) return;
    ++m_caret;
    if (m_viewEnd < m_caret) {
        ++m_viewEnd;
        ScrollToEnd();
    }
}

void TextField::SetText(const WString& text) {
    m_text = text;
    m_viewEnd = m_caret = static_cast<uint32_t>(m_text.size());
    // The old start may lie beyond a shorter text; ScrollToEnd then moves it left as far as the
    // width allows.
    if (m_viewStart > m_viewEnd) m_viewStart = m_viewEnd;
    ScrollToEnd();
    Refresh();
}

// Holds the end fixed: drops letters from the left until the view fits, then takes back those that
// still fit.
void TextField::ScrollToEnd() {
    while (m_viewStart < m_viewEnd && !Fits(m_viewStart, m_viewEnd)) ++m_viewStart;
    while (m_viewStart > 0 && Fits(m_viewStart - 1, m_viewEnd)) --m_viewStart;
}

// The mirror image: the start is fixed and the end moves.
void TextField::ScrollFromStart() {
    while (m_viewEnd > m_viewStart && !Fits(m_viewStart, m_viewEnd)) --m_viewEnd;
    while (m_viewEnd < m_text.size() && Fits(m_viewStart, m_viewEnd + 1)) ++m_viewEnd;
}

void TextField::Refresh() {
    Instance_Text* text = m_textChild.Get();
    if (!text) return;
    text->SetText(m_text.substr(m_viewStart, m_viewEnd - m_viewStart));
    // The indices are unsigned, so a caret at or before the start must give 0 instead of wrapping.
    const float before = static_cast<float>(text->MeasureText(m_text.substr(m_viewStart, m_caret > m_viewStart ? m_caret - m_viewStart : 0)).width);
    float offset = before;
    if ((text->GetSpec().format & kAlignCentre) && Fits(0, static_cast<uint32_t>(m_text.size()))) {
        // Field 200, text 80, 30 before the caret: (200 - 80) * 0.5 + 30 = 90. Text too wide for
        // the field keeps the plain offset.
        offset = (static_cast<float>(text->GetSpec().width) - static_cast<float>(text->MeasureText(m_text).width)) * 0.5f + before;
    }
    if (Instance_Movie* caret = m_caretChild.Get()) caret->SetX(text->GetX() + offset);
}

void TextField::RestartCaret() {
    if (Instance_Movie* caret = m_caretChild.Get()) caret->SetFrame(0);
}

}  // namespace TarnEngine
