/*
 * Takes a screen from hidden through fading in, open and fading out to closed. Show measures and
 * places it and hands it to the manager, whose Update then calls UpdateState. That stores the step
 * time and runs the state machine, which calls FadeIn or FadeOut; these change the opacity and
 * request the next state, and entering a state switches visibility or input, or reports the close.
 */
#include "engine/scene/widgets/Screen.h"

#include <cmath>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/Button.h"
#include "engine/scene/widgets/ScreenManager.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Screen, Container, u"Screen", &Screen::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Screen)

namespace {

constexpr float kDefaultLayoutWidth = 1024.0f;
constexpr float kDefaultLayoutHeight = 768.0f;
constexpr float kFirstBackdropOpacity = 0.5f;

bool IsClosingState(int32_t state) { return state == kScreenClosing || state == kScreenClosed; }

}  // namespace

TPoint<float> GetLayoutSize() {
    const UserInterface* ui = UserInterface::GetInstance();
    if (!ui) return {kDefaultLayoutWidth, kDefaultLayoutHeight};
    int32_t width = 0, height = 0;
    ui->GetLayoutSize(width, height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Screen::Screen() {
    SetVisible(false);
    SetInputEnabled(false);
    m_machine.SetState(kScreenCreated);
}

// A modal screen without its backdrop definition still opens, fully opaque.
// Only a screen that has not begun opening starts transparent: the fade-in
// runs once, so a screen shown again keeps the opacity it has.
void Screen::Show(bool modal) {
    // Taken before the backdrop child is added and kept for later shows; Center works from these
    // two values.
    if (m_width == 0.0f && m_height == 0.0f) {
        m_width = GetWidth(false);
        m_height = GetHeight(false);
    }
    // IsModal reads this flag back, so it also decides whether Close fades and whether
    // GetActiveTopScreen sees the screen.
    SetCatchesMouse(modal);
    if (modal) {
        ScreenManager* manager = ScreenManager::GetInstance();
        const Screen* top = manager ? manager->GetActiveTopScreen() : nullptr;
        // With another modal screen already on top, this backdrop is made fully transparent, so
        // stacked dialogs do not dim the game twice.
        const bool stacked = top && top != this;
        if (m_machine.GetState() == kScreenCreated) SetOpacity(0.0f);
        // A screen shown again keeps the backdrop it has.
        Instance_Movie* backdrop = FindChildMovie(u"__UIScreenBack");
        if (!backdrop) backdrop = DynamicCast<Instance_Movie>(CreateInstance(u"blackback", u"__UIScreenBack").Get());
        m_backdrop = WeakRef<Instance_Movie>(backdrop);
        if (Instance_Movie* backdrop = m_backdrop.Get()) {
            const TPoint<float> layout = GetLayoutSize();
            const float width = backdrop->GetWidth(false);
            const float height = backdrop->GetHeight(false);
            // One unit larger than the layout each way: a backdrop 32 wide in a 1024 layout gets
            // 1025 / 32, about 32.03. A zero size must not be divided by.
            if (width > 0.0f && height > 0.0f) backdrop->SetScale((layout.x + 1.0f) / width, (layout.y + 1.0f) / height);
            backdrop->SetVisible(true);
            backdrop->SetOpacity(stacked ? 0.0f : kFirstBackdropOpacity);
            backdrop->SetEatingMouse(true);
            backdrop->SetAllowFiltering(false);
            backdrop->MoveToBack();
        } else {
            // FadeIn skips the fade without a backdrop, so the zero opacity set above would
            // otherwise stay.
            SetOpacity(1.0f);
            WriteLogLine(kLogUi, "ui", "modal screen without a \"blackback\" backdrop", GetName());
        }
        Center(0.0f, 0.0f);
    }
    if (ScreenManager* manager = ScreenManager::GetInstance()) manager->AddScreen(this);
    PlaySoundEvent(u"screen_open");
}

bool Screen::IsClosing() const {
    return IsClosingState(m_machine.GetState()) || IsClosingState(m_machine.GetRequestedState());
}

void Screen::Close(bool result) {
    if (IsClosing()) return;
    // Without a fade, and outside an update, OnClosed and the manager's OnScreenClosed run inside
    // this call. The object outlives it because the manager deletes only in its Update.
    m_machine.SetState(IsModal() ? kScreenClosing : kScreenClosed);
    PlaySoundEvent(u"screen_close");
    SetInputEnabled(false);
}

void Screen::UpdateState(float seconds) {
    m_stepSeconds = seconds;
    m_machine.Update();
}

void Screen::MoveTo(float x, float y) {
    const float left = std::ceil(x);
    const float top = std::ceil(y);
    SetPosition(left, top);
    if (Instance_Movie* backdrop = m_backdrop.Get()) backdrop->SetPosition(-left, -top);
}

// With x 0, a layout 1024 wide and a screen 300 wide, left is 512 - 150 = 362.
void Screen::Center(float x, float y) {
    const TPoint<float> layout = GetLayoutSize();
    MoveTo(std::floor(x + (layout.x - x) * 0.5f - m_width * 0.5f),
           std::floor(y + (layout.y - y) * 0.5f - m_height * 0.5f));
}

void Screen::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() == this) OnLoaded();
}

void Screen::OnButtonClick(Button* button) { Close(button && button->IsOkButton()); }

// At speed 6 and steps of 0.02 s each update adds 0.12, so the ninth reaches 1 and requests
// kScreenOpen in the same update.
void Screen::FadeIn() {
    if (m_backdrop && GetOpacity() < 1.0f) {
        // A count below 0 (-1 when none is set) delays nothing.
        if (m_delayCounter >= 0) {
            --m_delayCounter;
            return;
        }
        SetOpacity(std::min(1.0f, GetOpacity() + m_stepSeconds * m_fadeSpeed));
        if (GetOpacity() < 1.0f) return;
    }
    m_machine.SetState(kScreenOpen);
    m_delayCounter = -1;
}

// Unlike FadeIn, the update that reaches 0 still returns; kScreenClosed is requested on the
// following one.
void Screen::FadeOut() {
    if (m_backdrop && GetOpacity() > 0.0f) {
        SetOpacity(std::max(0.0f, GetOpacity() - m_stepSeconds * m_fadeSpeed));
        return;
    }
    m_machine.SetState(kScreenClosed);
}

void Screen::ScreenStateMachine::OnEnterState(int32_t state) {
    switch (state) {
        case kScreenOpening:
            m_screen.SetVisible(true);
            break;
        case kScreenOpen:
            m_screen.OnOpened();
            m_screen.SetInputEnabled(true);
            break;
        case kScreenClosed:
            m_screen.OnClosed();
            // Deleting the screen here would destroy the machine while SetState is still running,
            // so the manager only moves it to its closing list.
            if (ScreenManager* manager = ScreenManager::GetInstance()) manager->OnScreenClosed(&m_screen);
            break;
        default:
            break;
    }
}

void Screen::ScreenStateMachine::OnUpdateState(int32_t state) {
    switch (state) {
        case kScreenCreated:
            // Applied when this update ends, so FadeIn first runs on the next one.
            SetState(kScreenOpening);
            break;
        case kScreenOpening:
            m_screen.FadeIn();
            break;
        case kScreenClosing:
            m_screen.FadeOut();
            break;
        default:
            break;
    }
}

}  // namespace TarnEngine
