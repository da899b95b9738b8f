#pragma once
// The component that holds widgets: the widgets below it (through any movies
// that are not containers) register with it when they load, take it as their
// listener, share its keyboard focus and its one radio group, and every press
// is forwarded to the container's Lua table ("HandleButtonPressed" and the
// like) for the script or game screen to answer.

#include <vector>

#include "engine/scene/widgets/Component.h"

namespace TarnEngine {

class Container : public Component,
                  public ButtonListener,
                  public CheckBoxListener,
                  public RadioButtonListener,
                  public SliderListener {
    TARN_DECLARE_CLASS(Container)
    TARN_DECLARE_LUA_CLASS(Container)

public:
    Container();
    // The components forget the container before their movies go with it.
    ~Container() override;

    // Appends the component and hands it this container as its listener (when it has none).
    void AddComponent(Component* component);
    // Takes the component out of the components and the radio group.
    void RemoveComponent(Component* component);
    // The living registered components, in registration order.
    std::vector<Component*> GetComponents() const;
    // The living radio buttons of the group, in registration order.
    std::vector<RadioButton*> GetRadioButtons() const;

    // Moves the keyboard focus to the component (ignored for null).
    virtual void SetFocus(Component* component);
    // Drops the focus here and below (recursive) or here and above.
    void ClearFocus(bool recursive);
    // Clears the focus of the containers above and below this one.
    void TakeFocus();
    Component* GetFocusedComponent() const { return m_focused.Get(); }

    // Unchecks every checked radio button of the group, then checks this one.
    void CheckRadioButton(RadioButton* radioButton);
    // Checks the first radio button of the group with exactly this name.
    void SelectRadioButton(const WString& name);
    // Sets the listener of every radio button among the components.
    void SetRadioButtonsListener(RadioButtonListener* listener);

    bool GetCatchesMouse() const { return m_catchesMouse; }
    void SetCatchesMouse(bool catches) { m_catchesMouse = catches; }

    bool AcceptsHit(WeakRef<Instance_Base> sender) override { return m_catchesMouse; }
    void OnMouseDown(WeakRef<Instance_Base> sender, int32_t button) override;

    void OnButtonClick(Button* button) override;
    void HandleCheckBoxPressed(CheckBox* checkBox) override;
    void HandleRadioButtonPressed(RadioButton* radioButton) override;
    void HandleSliderPressed(ISlider* slider) override;
    void HandleSliderChanged(ISlider* slider) override;

    static void RegisterLua();

protected:
    // Calls the container's Lua handler with the widget's table, when the script defines it.
    void ForwardToLua(const char* handler, Instance_Base* widget);

private:
    bool m_catchesMouse = true;
    bool m_focusJustTaken = false;
    WeakRef<Component> m_focused;
    std::vector<WeakRef<Component>> m_components;
    std::vector<WeakRef<RadioButton>> m_radioButtons;
};

}  // namespace TarnEngine
