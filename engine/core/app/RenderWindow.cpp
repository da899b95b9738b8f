#include "engine/core/app/RenderWindow.h"

#include "engine/core/app/EngineManager.h"

namespace TarnEngine {

bool RegisterRenderWindowClass() { return Platform::RegisterWindowClass(); }

RenderWindow::RenderWindow(EngineManager* engine) : m_engine(engine) {}

RenderWindow::~RenderWindow() = default;

bool RenderWindow::Create(const WString& title, int left, int top, int width, int height, bool openGL) {
    m_handle = Platform::CreateWindow(ToUtf8(title).c_str(), left, top, width, height, this, openGL);
    return m_handle != Platform::WindowHandle::None;
}

void RenderWindow::Destroy() {
    Platform::DestroyWindow(m_handle);
    m_handle = Platform::WindowHandle::None;
}

void RenderWindow::Show() { Platform::ShowWindow(m_handle); }

void RenderWindow::Hide() { Platform::HideWindow(m_handle); }

void RenderWindow::PostClose() { Platform::PostMessage(m_handle, Platform::WindowMessageType::Close); }

bool RenderWindow::IsValid() const { return Platform::IsWindow(m_handle); }

bool RenderWindow::IsMinimized() const { return Platform::IsIconic(m_handle); }

void RenderWindow::CheckFocus() {
    const bool focused = !Platform::IsIconic(m_handle) && Platform::IsForegroundWindow(m_handle);
    if (focused == m_focused) return;
    m_focused = focused;
    if (focused) m_engine->OnActivated();
    else m_engine->OnDeactivated();
}

bool RenderWindow::HandleWindowMessage(const Platform::WindowMessage& message) {
    switch (message.type) {
        case Platform::WindowMessageType::Close:
            return OnClose();
        case Platform::WindowMessageType::Destroy:
            Platform::PostQuitMessage();
            return false;
        default:
            return false;
    }
}

// Before the engine has started the window simply closes, which ends the
// loop; afterwards the game decides, and may answer with its exit confirmation.
bool RenderWindow::OnClose() {
    if (!m_engine->IsStarted() && !m_engine->IsSplashRunning()) return false;
    if (m_engine->GetGame()->OnCloseRequest()) Platform::PostQuitMessage();
    return true;
}

}  // namespace TarnEngine
