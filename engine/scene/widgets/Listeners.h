#pragma once
// The interfaces through which widgets report to their owner (usually the
// container they registered with). Holders never own a listener.

namespace TarnEngine {

class Button;
class CheckBox;
class RadioButton;
class ISlider;

class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    // The button was clicked (released over itself after a press).
    virtual void OnButtonClick(Button* button) = 0;
};

class CheckBoxListener {
public:
    virtual ~CheckBoxListener() = default;
    // The check box toggled.
    virtual void HandleCheckBoxPressed(CheckBox* checkBox) = 0;
};

class RadioButtonListener {
public:
    virtual ~RadioButtonListener() = default;
    // The radio button was clicked while unchecked.
    virtual void HandleRadioButtonPressed(RadioButton* radioButton) = 0;
};

class SliderListener {
public:
    virtual ~SliderListener() = default;
    // The slider was released after a press on it.
    virtual void HandleSliderPressed(ISlider* slider) = 0;
    // The slider's value changed.
    virtual void HandleSliderChanged(ISlider* slider) = 0;
};

class FocusListener {
public:
    virtual ~FocusListener() = default;
    // The owning container gave the keyboard focus to the widget or took it away.
    virtual void OnFocusChanged(bool focused) = 0;
};

}  // namespace TarnEngine
