#pragma once
// The game's scrolling list of selectable text rows, each made from the
// definition "PlayerName". The list owns the row order and the selection,
// takes the sibling push buttons "UpButton" and "DownButton" and its own
// vertical scroll bar "Scroll" when they are there, shows six rows of its
// "list" child at a time and slides and fades its rows into place whenever
// rows come or go or the window scrolls.

#include <cstdint>
#include <list>
#include <vector>

#include "engine/scene/text/Instance_Text.h"
#include "engine/scene/widgets/Component.h"
#include "game/core/framework/Delegate.h"
#include "game/screens/controls/CButtonControl.h"
#include "game/screens/controls/CSliderControl.h"

class CListBoxControl;

// Places rows along an axis, clips them at both ends of the visible window
// by fading them, and eases every change in over its duration.
class ListScrollAnimator {
public:
    using RowRef = TarnEngine::WeakRef<TarnEngine::Instance_Base>;
    struct Entry {
        RowRef row;
        float offset;
    };

    // Appends the row after the last one and fades it in.
    void Add(const RowRef& row);
    // Takes the row out and fades it out; the first row stays within the rows left.
    void Remove(const RowRef& row);
    // Advances the running animation by dt seconds.
    void Update(float dt);
    // Moves every row the share t (0 to 1) of its way to its place, then clips it.
    void Layout(float t);
    // Starts the animation again from its beginning.
    void Restart() {
        elapsed = 0.0f;
        running = true;
    }
    // The row's length along the axis.
    float Extent(TarnEngine::Instance_Base& row) const;

    float directionX = 1.0f;
    float directionY = 0.0f;
    float originX = 400.0f;
    float originY = 300.0f;
    float visibleLength = 0.0f;
    bool deleteFadedRows = false;
    std::vector<Entry> rows;
    std::vector<RowRef> fadingIn;
    std::vector<RowRef> fadingOut;
    bool centred = false;
    float elapsed = 0.0f;
    float duration = 1000.0f;
    float spacing = 0.0f;
    bool running = false;
    int32_t firstRow = 0;
};

// One row: a movie with the text "Text" (or "text") and an optional hit box
// "HitBox" (or "hitbox"), showing "select", "unselect", "over" and "leave".
class CListBoxItem : public TarnEngine::Component {
    TARN_DECLARE_CLASS(CListBoxItem)
    TARN_DECLARE_LUA_CLASS(CListBoxItem)

public:
    CListBoxItem() = default;

    // Names the row and makes it the handler of its own events.
    void SetName(const TarnEngine::WString& name) override;
    void SetOwner(CListBoxControl* owner) { m_owner = owner; }
    CListBoxControl* GetOwner() const { return m_owner; }

    void SetText(const TarnEngine::WString& text);
    // The text child's text; empty without one.
    TarnEngine::WString GetText() const;
    bool IsSelected() const { return m_selected; }
    // A change shows "select", or "unselect" when the row is let go.
    virtual void SetSelected(bool selected);
    // Plays from the label; false when the row has no such label.
    virtual bool ShowLabel(const TarnEngine::WString& label);
    // True without a hit box, else whether the mouse lies on it, edges included.
    virtual bool IsMouseOverHitBox();
    // Looks the text child and the hit box up, once.
    void FindParts();
    // Stores the state only: the frames belong to the row's labels.
    void SetVisualState(int32_t state) override { m_visualState = state; }

    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // The owner hears every press; an unselected row under the mouse is selected.
    void OnMouseDown(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender, int32_t button) override;
    void OnMouseEnter(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    void OnMouseLeave(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;

    static void RegisterLua();

private:
    // Hovering plays the label on an enabled, unselected row under the mouse.
    void ShowHoverLabel(const TarnEngine::WString& label);

    CListBoxControl* m_owner = nullptr;
    TarnEngine::WeakRef<TarnEngine::Instance_Text> m_text;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_hitBox;
    bool m_selected = false;
    bool m_partsFound = false;
};

class CListBoxControl : public TarnEngine::Component, public TarnEngine::ButtonListener {
    TARN_DECLARE_CLASS(CListBoxControl)
    TARN_DECLARE_LUA_CLASS(CListBoxControl)

public:
    using SelectionChangedEvent = KV::DelegateList<CListBoxControl*, int32_t>;
    using ItemPressedEvent = KV::DelegateList<CListBoxItem*>;

    // The rows shown at a time.
    static constexpr int32_t kVisibleRows = 6;

    CListBoxControl() = default;

    void SetName(const TarnEngine::WString& name) override;

    SelectionChangedEvent& GetSelectionChangedDelegates() { return m_selectionChanged; }
    ItemPressedEvent& GetItemPressedDelegates() { return m_itemPressed; }

    // Appends a row; the index of the first row with that text.
    int32_t AddItem(const TarnEngine::WString& text);
    // False when the index is out of range; the row at its place, or the first, is selected.
    bool RemoveAt(int32_t index);
    bool RemoveSelected() { return RemoveAt(m_selected); }
    // Deletes every row and clears the selection.
    void Clear();
    // Selects the row (-1 none); an index at or past the row count is ignored.
    void Select(int32_t index);
    void SelectByText(const TarnEngine::WString& text) { Select(IndexOf(text)); }
    void SelectItem(CListBoxItem* row);
    // The first row with exactly that text; -1 when none.
    int32_t IndexOf(const TarnEngine::WString& text) const;
    bool Contains(const TarnEngine::WString& text) const { return IndexOf(text) >= 0; }
    // Empty when the index is out of range.
    TarnEngine::WString GetItemText(int32_t index) const;
    int32_t GetSelectedIndex() const { return m_selected; }
    int32_t GetItemCount() const { return static_cast<int32_t>(m_items.size()); }
    CListBoxItem* GetItem(int32_t index) const;
    // The gap between rows (negative overlaps them); the window holds six rows.
    void SetSpacing(float spacing);
    void SetSyncScrollBar(bool sync) { m_syncScrollBar = sync; }
    // Finishes a running animation, then scrolls so that the row comes first.
    void ScrollTo(int32_t first);
    void NotifyItemPressed(CListBoxItem* row) { m_itemPressed.Invoke1(row); }

    const ListScrollAnimator& GetAnimator() const { return m_animator; }
    CSliderControl& GetScrollBar() { return m_scrollBar; }
    bool HasScrollBar() const { return m_hasScrollBar; }

    // The buttons follow only when both are there; of the rows, the visible ones
    // (a row the window moves onto takes the list's state then).
    void SetEnabled(bool enabled) override;
    void OnLoad(TarnEngine::WeakRef<TarnEngine::Instance_Base> sender) override;
    // The up and down buttons scroll nothing.
    void OnButtonClick(TarnEngine::Button*) override {}

    static void RegisterLua();

protected:
    void OnUpdate(float seconds) override;

private:
    void EnsureSelectionVisible();
    // Moves the window so that the row comes first.
    void ShowFrom(int32_t first);
    void EnableRowsInView(bool enabled);
    void SyncScrollBar();
    void OnSliderChanged(CSliderControl* slider, float value);
    CButtonControl* FindSiblingButton(const char16_t* name);

    SelectionChangedEvent m_selectionChanged;
    ItemPressedEvent m_itemPressed;
    std::vector<TarnEngine::WeakRef<CListBoxItem>> m_items;
    ListScrollAnimator m_animator;
    TarnEngine::WeakRef<CButtonControl> m_up;
    TarnEngine::WeakRef<CButtonControl> m_down;
    CSliderControl m_scrollBar;
    int32_t m_selected = -1;
    int32_t m_requestedFirst = 0;
    int32_t m_rowCounter = 0;
    bool m_hasScrollBar = false;
    bool m_syncScrollBar = false;
};
