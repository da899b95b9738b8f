/*
 * Keeps weak lists of the registered widgets and of the radio buttons among them, offers itself as
 * their listener and passes their reports to its Lua table under a handler name. Each container
 * tracks one focused component, and giving it the focus also clears the focus of containers above
 * and below. Widgets enter through AddComponent and leave through RemoveComponent, which also
 * drops the focus they held.
 */
#include "engine/scene/widgets/Container.h"

#include <algorithm>

#include "engine/scene/widgets/Button.h"
#include "engine/scene/widgets/RadioButton.h"
#include "engine/scene/widgets/Slider.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Container, Component, u"Container", &Container::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Container)

namespace {

template <class T>
void EraseFrom(std::vector<WeakRef<T>>& list, const void* item) {
    std::erase_if(list, [item](const WeakRef<T>& entry) { return !entry || entry.Get() == item; });
}

template <class Widget, class Listener>
void OfferListener(Widget* widget, Listener* listener) {
    // A listener set earlier stays, so an owner that attached its own before the widget registered
    // still gets the reports.
    if (widget && !widget->GetListener()) widget->SetListener(listener);
}

}  // namespace

Container::Container() { SetEventHandler(this); }

Container::~Container() {
    // Clearing the back reference keeps a component destroyed later from calling RemoveComponent
    // on a container that is already being torn down.
    for (Component* component : GetComponents()) component->SetContainer(nullptr);
}

void Container::AddComponent(Component* component) {
    if (!component) return;
    m_components.emplace_back(component);
    component->SetContainer(this);
    OfferListener<Button, ButtonListener>(DynamicCast<Button>(component), this);
    OfferListener<CheckBox, CheckBoxListener>(DynamicCast<CheckBox>(component), this);
    OfferListener<ISlider, SliderListener>(dynamic_cast<ISlider*>(component), this);
    if (auto* radio = DynamicCast<RadioButton>(component)) {
        OfferListener<RadioButton, RadioButtonListener>(radio, this);
        // Dead entries are dropped before counting, so the index is the number of living radio
        // buttons: with two alive the new one gets 2.
        EraseFrom(m_radioButtons, nullptr);
        radio->SetGroupIndex(static_cast<int32_t>(m_radioButtons.size()));
        m_radioButtons.emplace_back(radio);
    }
}

void Container::RemoveComponent(Component* component) {
    // A component that has since registered with another container keeps that newer reference.
    if (component && component->GetContainer() == this) component->SetContainer(nullptr);
    EraseFrom(m_components, component);
    EraseFrom(m_radioButtons, component);
    if (m_focused.Get() == component) m_focused = WeakRef<Component>();
}

// Callers loop over a copy, so a component that changes the registered list during the loop does
// not invalidate their iteration.
std::vector<Component*> Container::GetComponents() const {
    std::vector<Component*> out;
    for (const WeakRef<Component>& component : m_components) {
        if (component) out.push_back(component.Get());
    }
    return out;
}

std::vector<RadioButton*> Container::GetRadioButtons() const {
    std::vector<RadioButton*> out;
    for (const WeakRef<RadioButton>& radio : m_radioButtons) {
        if (radio) out.push_back(radio.Get());
    }
    return out;
}

void Container::SetFocus(Component* component) {
    if (!component) return;
    if (Component* previous = m_focused.Get()) previous->OnFocusChanged(false);
    m_focused = WeakRef<Component>(component);
    component->OnFocusChanged(true);
    TakeFocus();
}

void Container::TakeFocus() {
    if (auto* parent = DynamicCast<Container>(GetParent().Get())) parent->ClearFocus(false);
    for (Component* component : GetComponents()) {
        if (auto* inner = DynamicCast<Container>(component)) inner->ClearFocus(true);
    }
    // Marks the click as one that gave focus, so that the OnMouseDown which follows on this
    // container does not clear it again.
    m_focusJustTaken = true;
}

// Each call goes one way, down through registered containers or up through parents, so the two
// directions cannot call each other endlessly. The upward walk ends at the first parent that is
// not a container.
void Container::ClearFocus(bool recursive) {
    if (Component* focused = m_focused.Get()) focused->OnFocusChanged(false);
    m_focused = WeakRef<Component>();
    if (recursive) {
        for (Component* component : GetComponents()) {
            if (auto* inner = DynamicCast<Container>(component)) inner->ClearFocus(true);
        }
    } else if (auto* parent = DynamicCast<Container>(GetParent().Get())) {
        parent->ClearFocus(false);
    }
}

// The hover list runs front to back, so a widget under the mouse has taken
// the focus earlier in the same click; a click on the empty area drops it.
void Container::OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) {
    if (!m_enabled || button != 0 || !IsOwnPart(sender)) return;
    if (!m_focusJustTaken) ClearFocus(false);
    m_focusJustTaken = false;
}

// Unchecking comes first, so the old and the new choice are not checked together, and a null
// argument leaves the whole group unchecked. No listener is called from here.
void Container::CheckRadioButton(RadioButton* radioButton) {
    for (RadioButton* radio : GetRadioButtons()) {
        if (radio->IsChecked()) radio->SetChecked(false);
    }
    if (radioButton) radioButton->SetChecked(true);
}

void Container::SelectRadioButton(const WString& name) {
    for (RadioButton* radio : GetRadioButtons()) {
        if (radio->GetName() == name) {
            CheckRadioButton(radio);
            return;
        }
    }
}

void Container::SetRadioButtonsListener(RadioButtonListener* listener) {
    for (Component* component : GetComponents()) {
        if (auto* radio = DynamicCast<RadioButton>(component)) radio->SetListener(listener);
    }
}

void Container::ForwardToLua(const char* handler, Instance_Base* widget) {
    if (!widget || !HasTable()) return;
    // The handler receives the widget as a table, so a widget without one gets it here.
    if (!widget->HasTable()) widget->CreateLuaTable(nullptr);
    GetLuaTable().CallMethodWithTable(handler, *widget);
}

void Container::OnButtonClick(Button* button) { ForwardToLua("HandleButtonPressed", button); }
void Container::HandleCheckBoxPressed(CheckBox* checkBox) { ForwardToLua("HandleCheckBoxPressed", checkBox); }
void Container::HandleRadioButtonPressed(RadioButton* radioButton) {
    ForwardToLua("HandleRadioButtonPressed", radioButton);
}
void Container::HandleSliderPressed(ISlider* slider) { ForwardToLua("HandleSliderPressed", slider); }
void Container::HandleSliderChanged(ISlider* slider) { ForwardToLua("HandleSliderChanged", slider); }

}  // namespace TarnEngine
