// The single-threaded message loop and the frame step of the engine manager.

#include "engine/core/app/EngineManager.h"
#include "engine/core/app/RenderWindow.h"
#include "engine/core/app/UserInput.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/core/time/FrameClock.h"
#include "engine/core/time/TimeManager.h"
#include "engine/core/time/TimerInstance.h"
#include "engine/core/time/Timers.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ui/UserInterface.h"
#include "engine/scene/widgets/ScreenManager.h"

namespace TarnEngine {
namespace {

// A locked session needs no frames; the loop only looks now and then whether it came back.
constexpr uint32_t SuspendedSleepMs = 200;
constexpr uint32_t IdleSleepMs = 1;
// However far behind the clock is, a frame step updates once; the backlog
// shrinks through the clock's second tick instead.
constexpr int32_t MaxUpdatesPerStep = 1;

}  // namespace

// All input arrives as messages, dispatched between frame steps; the loop
// never waits for a message while none is there.
void EngineManager::PumpMessages() {
    m_quitRequested = false;
    do {
        if (Platform::PeekMessage()) {
            Platform::WindowMessage message;
            if (!Platform::GetMessage(message)) return;
            Platform::DispatchMessage(message);
        } else {
            StepFrame(true);
        }
    } while (!m_quitRequested);
}

void EngineManager::StepFrame(bool fullStep) {
    if (m_suspended) {
        Platform::SleepMs(SuspendedSleepMs);
        return;
    }
    // Drawing is what brings a lost device back.
    if (!m_renderer->IsDeviceOk()) Draw();
    // Before the pause, so that a minimised window comes back.
    RaiseOnRequest();
    m_window->CheckFocus();
    // The clock stands still while paused, so the pause is not caught up.
    if (IsPaused()) {
        m_soundManager->SetMuted(true);
        Platform::SleepMs(IdleSleepMs);
        return;
    }
    m_soundManager->SetMuted(false);
    m_frameClock->Tick();
    int32_t updates = 0;
    while (m_frameClock->IsStepDue() && !m_renderer->IsDeviceLost() && updates < MaxUpdatesPerStep) {
        ++updates;
        Update(fullStep);
        m_frameClock->Tick();
    }
    if (updates == 0) {
        Platform::SleepMs(IdleSleepMs);
        return;
    }
    m_frameClock->EndFrame();
    Draw();
}

bool EngineManager::IsPaused() const {
    return m_window->IsMinimized() || (m_options.pauseOnLostFocus && !m_active);
}

// Game time, the game's timers and the game's own frame run in full steps
// only, so they stand still during the splash screens and while the game loads.
void EngineManager::Update(bool fullStep) {
    m_timerInstanceList->Update();
    m_timeManager->UpdateClampedTime();
    m_timeManager->UpdateRealTime();
    if (fullStep) m_timeManager->UpdateChannel(GAME_TIME);
    m_timeManager->UpdateChannel(SYSTEM_TIME);
    m_timerScheduler->Update(SYSTEM_TIME);
    if (m_userInterface) m_userInterface->Update(m_timeManager->GetChannelDeltaSeconds(SYSTEM_TIME));
    if (fullStep) {
        m_timerScheduler->Update(GAME_TIME);
        m_game->OnFrame();
        if (m_screenManager) m_screenManager->Update(m_timeManager->GetChannelDeltaSeconds(SYSTEM_TIME));
    }
    m_soundManager->Update();
}

void EngineManager::Draw() {
    if (!m_renderer || !m_renderer->BeginFrame()) return;
    if (m_userInterface) m_userInterface->Render();
    m_renderer->EndFrame();
    if (m_observer) m_observer->OnFrameDrawn();
}

// Activations before start-up has finished its services change nothing.
void EngineManager::OnActivated() {
    if (!m_started) return;
    m_suspended = false;
    if (!m_active) {
        RedrawOnActivation();
        // The time spent inactive is not caught up.
        m_frameClock->Resync();
        m_game->OnResume();
    }
    m_active = true;
}

// The interface learns where the mouse is now, and the window shows a fresh
// frame at once; a device that gets lost on the way gets a second try.
void EngineManager::RedrawOnActivation() {
    if (!m_renderer || m_splashRunning || !m_renderer->IsDeviceReady()) return;
    if (m_input) {
        const WindowPoint cursor = m_window->GetCursorPosition(true);
        m_input->OnMouseMove(cursor.x, cursor.y);
    }
    m_renderer->Invalidate();
    Draw();
    if (!m_renderer->IsDeviceOk()) Draw();
}

// The game hears of a deactivation only through a renderer that is ready to
// tell; buttons held when the window lost the mouse are released.
void EngineManager::OnDeactivated() {
    if (m_active) {
        Platform::ReleaseCursorClip();
        if (m_renderer && m_renderer->IsReady()) m_game->OnSuspend();
        if (m_input) m_input->ReleaseMouseButtons();
    }
    m_active = false;
}

}  // namespace TarnEngine
