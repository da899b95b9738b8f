/*
 * Rows are held twice through weak references: m_items gives the order that indices refer to, and
 * the animator's rows give the order on screen, so adding, removing and clearing must change both.
 * A selection runs from a row's mouse press through its owner to Select, which brings the row into
 * the window and then tells the listeners. Scroll bar changes arrive in OnSliderChanged and end in
 * ScrollTo. Scrolling goes through ShowFrom, which only sets the first row and restarts the
 * animation; later updates move the rows. OnLoad sets up the vertical axis and connects the scroll
 * bar.
 */
#include "game/screens/controls/CListBoxControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/lua/LuaObject.h"
#include "engine/scene/ui/UserInterface.h"

using namespace TarnEngine;

TARN_IMPLEMENT_INSTANCE_CLASS(CListBoxItem, Component, u"CListBoxItem", &CListBoxItem::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CListBoxItem)
TARN_IMPLEMENT_INSTANCE_CLASS(CListBoxControl, Component, u"CListBoxControl", &CListBoxControl::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(CListBoxControl)

namespace {

constexpr float kListAnimationSeconds = 0.1f;

}  // namespace

float ListScrollAnimator::Extent(Instance_Base& row) const {
    // With the directions the list sets in OnLoad this is the row's height; the defaults pick the
    // width.
    return directionY * row.GetHeight(true) + directionX * row.GetWidth(true);
}

void ListScrollAnimator::Add(const RowRef& row) {
    Instance_Base* added = row.Get();
    if (!added) return;
    // Only a starting place, one row length past the last row's centre, which Layout then eases to
    // the exact one: a last offset of 50 and a length of 20 give 70.
    const float start = rows.empty() ? 0.0f : rows.back().offset + Extent(*added);
    rows.push_back({row, start});
    fadingIn.push_back(row);
    Restart();
}

void ListScrollAnimator::Remove(const RowRef& row) {
    // The row leaves the layout at once, so the others close the gap while it fades where it
    // stands.
    std::erase_if(rows, [&](const Entry& entry) { return entry.row.Get() == row.Get(); });
    fadingOut.push_back(row);
    const auto count = static_cast<int32_t>(rows.size());
    if (firstRow >= count) firstRow = std::max(count - 1, 0);
    Restart();
}

void ListScrollAnimator::Update(float dt) {
    if (!running) return;
    elapsed += dt;
    float t = elapsed / duration;
    // Not "t < 1": a duration of 0 gives NaN, which must end the animation too.
    if (!(t < 1.0f)) {
        t = 1.0f;
        running = false;
    }
    // Layout writes the opacity of the rows it clips, so it has to run before the fade-in below,
    // which replaces that opacity for new rows.
    Layout(t);
    for (const RowRef& ref : fadingOut) {
        Instance_Base* row = ref.Get();
        if (!row) continue;
        const float opacity = 1.0f - t;
        row->SetOpacity(opacity);
        // The last step has t at exactly 1, so the opacity reaches exactly 0 and the comparison
        // holds.
        if (deleteFadedRows && opacity == 0.0f) row->Delete();
    }
    for (const RowRef& ref : fadingIn) {
        if (Instance_Base* row = ref.Get()) row->SetOpacity(t);
    }
    if (!running) {
        fadingIn.clear();
        fadingOut.clear();
    }
}

void ListScrollAnimator::Layout(float t) {
    float cursor = 0.0f;
    // Starts far enough back that the first shown row begins at 0: with firstRow 2, lengths of 20
    // and spacing 5, the cursor starts at -50 and the row centres become -40, -15 and 10.
    for (int32_t k = 0; k < firstRow && k < static_cast<int32_t>(rows.size()); ++k) {
        if (Instance_Base* row = rows[k].row.Get()) cursor -= Extent(*row) + spacing;
    }
    if (centred && !rows.empty()) {
        // There is one gap fewer than there are rows: three rows of 20 with spacing 5 make 70, so
        // the cursor moves back by 35.
        float total = -spacing;
        for (const Entry& entry : rows) {
            if (Instance_Base* row = entry.row.Get()) total += Extent(*row) + spacing;
        }
        cursor -= total / 2.0f;
    }
    for (Entry& entry : rows) {
        Instance_Base* row = entry.row.Get();
        if (!row) continue;
        const float extent = Extent(*row);
        const float half = extent / 2.0f;
        const float target = cursor + half;
        cursor += extent + spacing;
        // The offset is eased from where the previous step left it, so the steps compound: from 0
        // towards 100, t of 0.5 and then 0.75 gives 50 and then 87.5. At t = 1 it lands on the
        // target whatever came before.
        entry.offset = (1.0f - t) * entry.offset + t * target;
        row->SetPosition(originX + entry.offset * directionX, originY + entry.offset * directionY);
        if (centred) continue;
        float alpha = 1.0f;
        // The opacity falls from 1 to 0 as the row's centre nears the edge: a row of 20 centred at
        // 5 gets 0.5. Past the edge the value turns negative and is raised to 0 below.
        if (entry.offset - half < 0.0f && extent != 0.0f) alpha = entry.offset / half;
        // A visibleLength of 0 means there is no far edge to clip at.
        if (entry.offset + half > visibleLength && extent != 0.0f && visibleLength != 0.0f) {
            alpha = (visibleLength - entry.offset) / half;
        }
        alpha = std::max(alpha, 0.0f);
        row->SetOpacity(alpha);
        if (alpha == 0.0f) {
            // Being transparent is not enough: OnMouseDown tests GetVisible before it selects a
            // row.
            row->SetVisible(false);
        } else if (!row->GetVisible()) {
            row->SetVisible(true);
        }
    }
}

void CListBoxItem::RegisterLua() { RegisterPlainLuaClass<CListBoxItem>("CListBoxItem", Component::LuaClassName()); }

void CListBoxItem::SetName(const WString& name) {
    Component::SetName(name);
    SetEventHandler(this);
}

void CListBoxItem::FindParts() {
    if (m_partsFound) return;
    // Set before the lookups, so a missing part is not searched for again.
    m_partsFound = true;
    Instance_Text* text = FindChildText(u"Text");
    m_text = WeakRef<Instance_Text>(text ? text : FindChildText(u"text"));
    Instance_Movie* hitBox = FindChildMovie(u"HitBox");
    m_hitBox = WeakRef<Instance_Movie>(hitBox ? hitBox : FindChildMovie(u"hitbox"));
}

void CListBoxItem::SetText(const WString& text) {
    FindParts();
    if (Instance_Text* child = m_text.Get()) child->SetText(text);
}

WString CListBoxItem::GetText() const {
    // Does no lookup of its own: the text stays empty until SetText or OnLoad has run FindParts.
    const Instance_Text* child = m_text.Get();
    return child ? child->GetText() : WString();
}

void CListBoxItem::SetSelected(bool selected) {
    // Keeps a repeated call from playing the label again.
    if (selected == m_selected) return;
    m_selected = selected;
    ShowLabel(selected ? WString(u"select") : WString(u"unselect"));
}

bool CListBoxItem::ShowLabel(const WString& label) {
    if (!SetFrameFromLabel(label)) return false;
    SetPlaying(true);
    return true;
}

bool CListBoxItem::IsMouseOverHitBox() {
    Instance_Movie* hitBox = m_hitBox.Get();
    if (!hitBox) return true;
    Instance_Movie* root = GetUIRoot().Get();
    // Without a UI root there is no mouse position to test, so the row counts as not hit.
    if (!root) return false;
    float x = 0.0f;
    float y = 0.0f;
    root->GetMousePosition(x, y);
    return hitBox->ContainsPoint(x, y);
}

void CListBoxItem::OnLoad(WeakRef<Instance_Base> sender) {
    Component::OnLoad(sender);
    if (sender.Get() == this) FindParts();
}

void CListBoxItem::OnMouseDown(WeakRef<Instance_Base>, int32_t) {
    if (!m_owner) return;
    // Comes before the selection, so these listeners still find the old selected index. Disabled
    // and already selected rows are reported too.
    m_owner->NotifyItemPressed(this);
    // Goes through the owner rather than SetSelected, so that the previously selected row is let
    // go.
    if (GetVisible() && m_enabled && !m_selected && IsMouseOverHitBox()) m_owner->SelectItem(this);
}

void CListBoxItem::ShowHoverLabel(const WString& label) {
    if (m_enabled && !m_selected && IsMouseOverHitBox()) ShowLabel(label);
}

void CListBoxItem::OnMouseEnter(WeakRef<Instance_Base>) { ShowHoverLabel(u"over"); }

void CListBoxItem::OnMouseLeave(WeakRef<Instance_Base>) { ShowHoverLabel(u"leave"); }

void CListBoxControl::RegisterLua() {
    RegisterPlainLuaClass<CListBoxControl>("CListBoxControl", Component::LuaClassName());
}

void CListBoxControl::SetName(const WString& name) {
    Component::SetName(name);
    SetEventHandler(this);
}

CButtonControl* CListBoxControl::FindSiblingButton(const char16_t* name) {
    Instance_Movie* parent = GetParent().Get();
    // A child of another type counts as missing, and the caller gets null.
    auto* button = parent ? DynamicCast<CButtonControl>(parent->FindChild(name).Get()) : nullptr;
    if (button) button->SetListener(this);
    return button;
}

void CListBoxControl::OnLoad(WeakRef<Instance_Base> sender) {
    Component::OnLoad(sender);
    if (sender.Get() != this) return;
    m_up = WeakRef<CButtonControl>(FindSiblingButton(u"UpButton"));
    m_down = WeakRef<CButtonControl>(FindSiblingButton(u"DownButton"));
    if (Instance_Movie* scroll = FindChildMovie(u"Scroll")) {
        m_hasScrollBar = true;
        // Attach ends by setting the slider's value, which fires valueChanged; subscribing
        // afterwards keeps that first report from scrolling the list.
        m_scrollBar.Attach(WeakRef<Instance_Movie>(scroll), true);
        m_scrollBar.valueChanged.Add(KV::MakeDelegate(this, &CListBoxControl::OnSliderChanged));
    }
    // Without "list" the rows keep the layout's defaults.
    Instance_Base* list = FindChild(u"list").Get();
    if (!list) return;
    const float width = list->GetWidth(true);
    const float height = list->GetHeight(true);
    m_animator.directionX = 0.0f;
    m_animator.directionY = 1.0f;
    m_animator.originX = list->GetX() - width / 2.0f;
    // Offsets count from the upper end of the window: a height of 200 gives -100, so a first row
    // of 20 has its centre at -90.
    m_animator.originY = -height / 2.0f;
    m_animator.visibleLength = height;
    m_animator.deleteFadedRows = true;
    m_animator.duration = kListAnimationSeconds;
    m_animator.Restart();
}

int32_t CListBoxControl::AddItem(const WString& text) {
    // Removing and clearing leave the counter alone, so a new row cannot take the name of one that
    // is still fading out.
    const WString name = WString::Format(u"%d", m_rowCounter++);
    auto* row = DynamicCast<CListBoxItem>(
        CreateInstance(u"PlayerName", name, static_cast<const RInstanceClass*>(CListBoxItem::StaticClass())).Get());
    if (row) {
        row->SetText(text);
        row->SetOwner(this);
        m_animator.Add(WeakRef<Instance_Base>(row));
        m_items.emplace_back(row);
    }
    EnsureSelectionVisible();
    // The window length depends on the first row's height, which can be measured only now.
    if (m_items.size() == 1) SetSpacing(m_animator.spacing);
    // With duplicates this is not the new row's index: adding the same text twice to an empty list
    // returns 0 both times.
    return IndexOf(text);
}

CListBoxItem* CListBoxControl::GetItem(int32_t index) const {
    // Lets callers pass m_selected unchecked, since -1 gives null.
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return m_items[index].Get();
}

int32_t CListBoxControl::IndexOf(const WString& text) const {
    for (int32_t k = 0; k < GetItemCount(); ++k) {
        const CListBoxItem* row = m_items[k].Get();
        if (row && row->GetText() == text) return k;
    }
    return -1;
}

WString CListBoxControl::GetItemText(int32_t index) const {
    const CListBoxItem* row = GetItem(index);
    return row ? row->GetText() : WString();
}

void CListBoxControl::SetSpacing(float spacing) {
    m_animator.spacing = spacing;
    CListBoxItem* first = GetItem(0);
    if (!first) return;
    // Six rows have five gaps between them: a height of 20 and spacing 5 give 145.
    m_animator.visibleLength = kVisibleRows * first->GetHeight(true) + (kVisibleRows - 1) * spacing;
}

void CListBoxControl::Select(int32_t index) {
    // On an empty list this also turns away index 0.
    if (index == m_selected || index >= GetItemCount()) return;
    if (CListBoxItem* previous = GetItem(m_selected)) previous->SetSelected(false);
    m_selected = std::max(index, -1);
    if (CListBoxItem* row = GetItem(m_selected)) row->SetSelected(true);
    EnsureSelectionVisible();
    if (m_syncScrollBar) SyncScrollBar();
    // Called last, so listeners see the new index, the row labels and the window already updated.
    m_selectionChanged.Invoke2(this, m_selected);
}

void CListBoxControl::SelectItem(CListBoxItem* row) {
    for (int32_t k = 0; k < GetItemCount(); ++k) {
        if (m_items[k].Get() == row) {
            Select(k);
            return;
        }
    }
}

void CListBoxControl::EnsureSelectionVisible() {
    const int32_t first = m_animator.firstRow;
    if (m_selected < first || m_selected >= first + kVisibleRows) {
        // Puts the selected row last in the window: selecting row 7 gives 2, which shows rows 2 to
        // 7. Without a selection the result is 0, the top of the list.
        m_requestedFirst = std::max(m_selected - kVisibleRows + 1, 0);
    }
    if (m_requestedFirst == -1) return;
    ShowFrom(m_requestedFirst);
}

void CListBoxControl::ShowFrom(int32_t first) {
    m_animator.firstRow = first;
    m_animator.Restart();
    // Enabling reaches the rows in view only: a row coming into view takes the list's state.
    EnableRowsInView(m_enabled);
}

void CListBoxControl::EnableRowsInView(bool enabled) {
    const int32_t first = m_animator.firstRow;
    for (int32_t k = first; k < first + kVisibleRows; ++k) {
        // GetItem gives null past the last row, so a list shorter than the window needs no check
        // of its own.
        if (CListBoxItem* row = GetItem(k)) row->Component::SetEnabled(enabled);
    }
}

void CListBoxControl::SyncScrollBar() {
    if (!m_hasScrollBar) return;
    const int32_t count = GetItemCount();
    if (count > kVisibleRows) {
        const int32_t first = std::max(m_selected - kVisibleRows + 1, 0);
        // The bar runs over the possible first rows as a percentage: with 10 rows and row 7
        // selected, first is 2 of 4, so 50. Setting it fires valueChanged, and OnSliderChanged
        // turns the 50 back into row 2.
        m_scrollBar.SetValue(static_cast<float>(first) / static_cast<float>(count - kVisibleRows) * 100.0f);
    } else {
        m_scrollBar.SetValue(0.0f);
    }
}

void CListBoxControl::OnSliderChanged(CSliderControl*, float value) {
    const int32_t count = GetItemCount();
    if (count <= kVisibleRows) return;
    // With 10 rows a value of 60 gives 2.4, which is cut to first row 2.
    const double row = static_cast<double>(value) * (count - kVisibleRows) / 100.0;
    // A value the synced selection set lands on its whole row, not a hair below it.
    const double nearest = std::round(row);
    ScrollTo(static_cast<int32_t>(std::fabs(row - nearest) < 1e-3 ? nearest : std::trunc(row)));
}

void CListBoxControl::ScrollTo(int32_t first) {
    // A drag reports a value on every step and each one restarts the animation; without finishing
    // the running one first, rows fading out would not get to their end and be deleted.
    if (m_animator.running) m_animator.Update(m_animator.duration);
    m_requestedFirst = first;
    ShowFrom(first);
}

bool CListBoxControl::RemoveAt(int32_t index) {
    CListBoxItem* row = GetItem(index);
    if (index < 0 || index >= GetItemCount()) return false;
    // The rows below the removed one move up a place, so the selection is let go
    // first: the selected index would name another row afterwards.
    if (index != m_selected) {
        if (CListBoxItem* selected = GetItem(m_selected)) selected->SetSelected(false);
    }
    // Also makes the Select below take effect when the index is the same as before.
    m_selected = -1;
    // Nothing is deleted here: the row lives on until its fade ends, and the animator deletes it
    // then if deleteFadedRows is set.
    m_animator.Remove(WeakRef<Instance_Base>(row));
    m_items.erase(m_items.begin() + index);
    m_syncScrollBar = true;
    // Removing row 1 of 4 selects the row that moved up to 1, and removing row 3 selects row 0.
    // When no row is left, Select returns early and the selection stays at -1 with no call to the
    // listeners.
    Select(index < GetItemCount() ? index : 0);
    m_syncScrollBar = false;
    return true;
}

void CListBoxControl::Clear() {
    // Set directly rather than through Select, so the selection listeners are not called.
    m_selected = -1;
    m_animator.rows.clear();
    m_animator.firstRow = 0;
    for (const WeakRef<CListBoxItem>& ref : m_items) {
        if (CListBoxItem* row = ref.Get()) row->Delete();
    }
    m_items.clear();
}

void CListBoxControl::OnUpdate(float seconds) {
    Instance_Movie::OnUpdate(seconds);
    m_animator.Update(seconds);
    if (m_hasScrollBar) m_scrollBar.UpdateDrag();
}

void CListBoxControl::SetEnabled(bool enabled) {
    Component::SetEnabled(enabled);
    CButtonControl* up = m_up.Get();
    CButtonControl* down = m_down.Get();
    if (up && down) {
        up->SetEnabled(enabled);
        down->SetEnabled(enabled);
    }
    if (m_hasScrollBar) m_scrollBar.SetEnabled(enabled);
    EnableRowsInView(enabled);
}
