/*
 * Wraps the platform window for the engine manager. Messages enter through HandleWindowMessage,
 * which finds a handler in a table: keys and mouse go on to the engine's input handler, focus,
 * closing and Alt+Enter to the engine manager, painting and display changes to the renderer.
 * Positions are handled in three forms, the client corner the platform uses, the outer corner with
 * the frame, and the workspace position kept in the preference file, and the methods here convert
 * between them. The focus flag changes in CheckFocus alone, which also resets the capture count
 * that the button handlers share.
 */
#include "engine/core/app/RenderWindow.h"

#include <algorithm>

#include "engine/core/app/EngineManager.h"
#include "engine/core/app/UserInput.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/config/XmlNode.h"
#include "engine/render/Renderer.h"

namespace TarnEngine {
namespace {

using Platform::WindowMessage;
using M = Platform::WindowMessageType;

// Alt+Enter: the key menu asked for with the enter character.
constexpr uint32_t SysCommandMask = 0xFFF0;
constexpr uint32_t EnterCharacter = u'\r';
constexpr uint32_t VK_F10 = 0x79;
constexpr uint32_t LeftButton = 0;
constexpr uint32_t RightButton = 1;

constexpr char16_t WindowPrefsName[] = u"Window.prefs";

// The position stored in "Window.prefs"; none without the file (or a store).
std::optional<WindowPoint> LoadWindowPosition() {
    PreferenceFileStore* store = PreferenceFileStore::GetInstance();
    const std::unique_ptr<XmlNode> root = store ? store->Load(WindowPrefsName, true) : nullptr;
    if (!root) return std::nullopt;
    return WindowPoint(WStringToInt(root->GetNodeValue(u"WindowX")), WStringToInt(root->GetNodeValue(u"WindowY")));
}

// Writes both coordinates as decimal text under the element names that LoadWindowPosition reads,
// so the names and the format must change in both places together. Without a store nothing is
// written and the next start finds no position.
void SaveWindowPosition(WindowPoint position) {
    PreferenceFileStore* store = PreferenceFileStore::GetInstance();
    if (!store) return;
    XmlNode root(u"Root");
    root.InsertChild(std::make_unique<XmlNode>(u"WindowX"))->SetValue(WString::Format(u"%d", position.x));
    root.InsertChild(std::make_unique<XmlNode>(u"WindowY"))->SetValue(WString::Format(u"%d", position.y));
    store->Save(WindowPrefsName, true, root, true);
}

}  // namespace

bool RegisterRenderWindowClass() { return Platform::RegisterWindowClass(); }

// Searched from the top, and the first entry with the message's type wins, so a type belongs here
// once. Activate and Deactivate share a handler because it reads the real focus state instead of
// trusting the message.
const RenderWindow::MessageHandler RenderWindow::s_messageHandlers[] = {
    {M::Destroy, &RenderWindow::OnDestroy},
    {M::Maximize, &RenderWindow::OnMaximize},
    {M::Paint, &RenderWindow::OnPaint},
    {M::Close, &RenderWindow::OnClose},
    {M::DisplayChange, &RenderWindow::OnDisplayChange},
    {M::KeyDown, &RenderWindow::OnKeyDown},
    {M::KeyUp, &RenderWindow::OnKeyUp},
    {M::Char, &RenderWindow::OnChar},
    {M::SysKeyDown, &RenderWindow::OnSysKeyDown},
    {M::SysCommand, &RenderWindow::OnSysCommand},
    {M::Activate, &RenderWindow::OnFocusChange},
    {M::Deactivate, &RenderWindow::OnFocusChange},
    {M::MouseMove, &RenderWindow::OnMouseMove},
    {M::ButtonDown, &RenderWindow::OnButtonDown},
    {M::ButtonUp, &RenderWindow::OnButtonUp},
    {M::MouseLeave, &RenderWindow::OnMouseLeave},
};

// The engine pointer is kept without ownership and used by the handlers without a null check, so
// the engine must outlive the window's messages.
RenderWindow::RenderWindow(EngineManager* engine) : m_engine(engine) {}

RenderWindow::~RenderWindow() = default;

// The window is created with this object as its message handler. The rectangle's left and top
// serve only until Place moves the window; its size stays as the client size. On failure the
// handle is None and nothing is placed or shown.
bool RenderWindow::Create(const WString& title, const Platform::ScreenRect& rect, bool openGL) {
    m_handle = Platform::CreateWindow(ToUtf8(title).c_str(), rect.left, rect.top, rect.Width(), rect.Height(), this,
                                      openGL);
    if (m_handle == Platform::WindowHandle::None) return false;
    Place(rect.Width(), rect.Height());
    return true;
}

// The stored position holds unless Shift is held at start; the window is shown placed.
void RenderWindow::Place(int32_t width, int32_t height) {
    const std::vector<Platform::MonitorInfo> monitors = Platform::GetMonitors();
    // Placement works on the whole window, so the frame is added to the client size first.
    const WindowPoint outer = GetOuterSize(width, height);
    const bool shiftHeld = Platform::GetHeldModifierKeys().shift;
    const WindowPoint position = PlaceWindow(LoadWindowPosition(), shiftHeld, monitors, outer.x, outer.y);
    const WindowPoint origin = WorkspaceOrigin(monitors);
    // PlaceWindow answers in workspace coordinates, while MoveTo wants screen ones. With a
    // workspace origin of (0, 40), a position of (100, 100) becomes (100, 140) on the screen;
    // SavePosition subtracts the same origin, so saving and loading do not make the window creep.
    MoveTo(position.x + origin.x, position.y + origin.y);
    Show();
}

// The position is the window's outer corner in workspace coordinates, as placement reads it back.
// A full-screen window covers the screen wherever it was; its own place is the
// one it goes back to.
void RenderWindow::SavePosition() const {
    WindowPoint position = m_engine->GetSavedWindowPosition();
    if (IsWindowedStyle()) {
        const Platform::ScreenRect rect = GetWindowRect();
        position = WindowPoint(rect.left, rect.top);
    }
    const WindowPoint origin = WorkspaceOrigin(Platform::GetMonitors());
    SaveWindowPosition(WindowPoint(position.x - origin.x, position.y - origin.y));
}

// Clearing the handle keeps later calls from naming a window that is gone.
void RenderWindow::Destroy() {
    Platform::DestroyWindow(m_handle);
    m_handle = Platform::WindowHandle::None;
}

void RenderWindow::SetClientSize(int32_t width, int32_t height) { Platform::SetClientSize(m_handle, width, height); }

void RenderWindow::SetWindowedStyle() { Platform::SetWindowFullscreen(m_handle, false); }

bool RenderWindow::SetFullscreenStyle() { return Platform::SetWindowFullscreen(m_handle, true); }

// Asked of the platform each time; no copy of the style is kept that could fall out of step.
bool RenderWindow::IsWindowedStyle() const { return !Platform::IsWindowFullscreen(m_handle); }

// The platform places a window by its client corner, so the frame's left and top are added. With
// borders of 8 and 31, an outer corner of (100, 100) puts the client area at (108, 131).
void RenderWindow::MoveTo(int32_t x, int32_t y) {
    const Platform::FrameBorders borders = Platform::GetFrameBorders(m_handle);
    Platform::SetWindowPosition(m_handle, x + borders.left, y + borders.top);
}

// The reverse of MoveTo: a client area at (108, 131) of 800 x 600 with borders 8, 31, 8 and 8
// gives left 100, top 100, right 916 and bottom 739. That is 816 x 639, the same as GetOuterSize
// returns.
Platform::ScreenRect RenderWindow::GetWindowRect() const {
    int x = 0;
    int y = 0;
    Platform::GetWindowPosition(m_handle, x, y);
    const Platform::ScreenRect client = GetClientRect();
    const Platform::FrameBorders borders = Platform::GetFrameBorders(m_handle);
    return {x - borders.left, y - borders.top, x + client.right + borders.right, y + client.bottom + borders.bottom};
}

Platform::ScreenRect RenderWindow::GetClientRect() const {
    int width = 0;
    int height = 0;
    Platform::GetClientSize(m_handle, width, height);
    return {0, 0, width, height};
}

WindowPoint RenderWindow::GetOuterSize(int32_t width, int32_t height) const {
    const Platform::FrameBorders borders = Platform::GetFrameBorders(m_handle);
    return WindowPoint(width + borders.left + borders.right, height + borders.top + borders.bottom);
}

bool RenderWindow::FitsItsMonitor(int32_t width, int32_t height) const {
    Platform::MonitorInfo monitor;
    if (!Platform::GetWindowMonitor(m_handle, monitor)) return true;
    const WindowPoint outer = GetOuterSize(width, height);
    return WindowFitsMonitor(outer.x, outer.y, monitor.bounds);
}

WindowPoint RenderWindow::GetCursorPosition(bool client) const {
    int x = 0;
    int y = 0;
    Platform::GetCursorPosition(m_handle, client, x, y);
    return WindowPoint(x, y);
}

void RenderWindow::Show() { Platform::ShowWindow(m_handle); }

void RenderWindow::Hide() { Platform::HideWindow(m_handle); }

void RenderWindow::PostClose() { Platform::PostMessage(m_handle, M::Close); }

bool RenderWindow::IsValid() const { return Platform::IsWindow(m_handle); }

bool RenderWindow::IsMinimized() const { return Platform::IsIconic(m_handle); }

int RenderWindow::GetMonitor() const {
    Platform::MonitorInfo mine;
    if (!Platform::GetWindowMonitor(m_handle, mine)) return -1;
    const std::vector<Platform::MonitorInfo> monitors = Platform::GetMonitors();
    // The window's monitor is found in the list by equality of the whole record; if the two
    // readings differ, the answer is -1.
    const auto found = std::ranges::find(monitors, mine);
    return found == monitors.end() ? -1 : static_cast<int>(found - monitors.begin());
}

bool RenderWindow::OverlapsMonitor(int monitor) const {
    const std::vector<Platform::MonitorInfo> monitors = Platform::GetMonitors();
    // Also turns away the -1 that GetMonitor gives when it finds no monitor.
    if (monitor < 0 || monitor >= static_cast<int>(monitors.size())) return false;
    const Platform::ScreenRect window = GetWindowRect();
    const Platform::ScreenRect& screen = monitors[static_cast<size_t>(monitor)].bounds;
    // The comparisons are strict, so touching edges do not count: a window whose left edge is 1920
    // does not overlap a screen whose right edge is 1920.
    return window.left < screen.right && screen.left < window.right && window.top < screen.bottom &&
           screen.top < window.bottom;
}

// Only queues a paint message; OnPaint presents the frame once the message loop reaches it.
void RenderWindow::Invalidate() { Platform::PostMessage(m_handle, Platform::WindowMessageType::Paint); }

// Acts on a change only, so the frame step and the focus messages may both call it without
// activating the engine twice. A minimised window counts as unfocused even when the system still
// calls it the foreground one.
void RenderWindow::CheckFocus() {
    const bool focused = !Platform::IsIconic(m_handle) && Platform::IsForegroundWindow(m_handle);
    if (focused == m_focused) return;
    // Stored before the engine is told, so a call that comes back here during the activation sees
    // no change and returns.
    m_focused = focused;
    if (focused) {
        Platform::RaiseWindow(m_handle);
        m_engine->OnActivated();
        return;
    }
    // Releases of buttons still held may never arrive here. The count must drop to zero along with
    // the capture, because OnButtonDown captures the mouse only when it starts from zero.
    Platform::ReleaseCapture();
    m_captureCount = 0;
    m_engine->OnDeactivated();
}

// True means the message is dealt with; false, also given for types not in the table, leaves it to
// the platform's own handling.
bool RenderWindow::HandleWindowMessage(const WindowMessage& message) {
    for (const MessageHandler& handler : s_messageHandlers) {
        if (handler.type == message.type) return (this->*handler.handle)(message);
    }
    return false;
}

bool RenderWindow::OnDestroy(const WindowMessage&) {
    // The quit message makes GetMessage return false, which ends the loop in PumpMessages or in a
    // splash screen.
    Platform::PostQuitMessage();
    return false;
}

// The window has no maximise button; a window manager that maximises it anyway is undone.
bool RenderWindow::OnMaximize(const WindowMessage&) {
    Platform::RestoreWindow(m_handle);
    return false;
}

// The last frame is shown again; the next frame step draws a new one.
bool RenderWindow::OnPaint(const WindowMessage&) {
    Renderer* renderer = Renderer::GetInstance();
    if (renderer && renderer->IsDeviceOk() && !renderer->IsResetting() && !m_engine->IsSplashRunning() &&
        !IsMinimized()) {
        renderer->Present();
    }
    return true;
}

// Before the engine has started the window simply closes, which ends the
// loop; afterwards the game decides, and may answer with its exit
// confirmation, unless the request comes from a signal or the session's end.
// Only a framed window's position is worth keeping.
bool RenderWindow::OnClose(const WindowMessage& message) {
    if (!m_engine->IsStarted() && !m_engine->IsSplashRunning()) return false;
    // A false answer from the game keeps the window open, and the message still counts as handled.
    // CloseUnasked skips the question altogether.
    if (message.param != Platform::CloseUnasked && !m_engine->GetGame()->OnCloseRequest()) return true;
    const Renderer* renderer = Renderer::GetInstance();
    // The renderer's mode decides where there is a renderer, the window's style otherwise. Saving
    // comes before the quit message, while the window still exists to be measured.
    if (renderer ? renderer->IsWindowed() : IsWindowedStyle()) SavePosition();
    Platform::PostQuitMessage();
    return true;
}

bool RenderWindow::OnDisplayChange(const WindowMessage&) {
    Renderer* renderer = Renderer::GetInstance();
    // A display change that arrives while the device is lost or being reset is passed over.
    if (renderer && renderer->IsDeviceOk() && !renderer->IsResetting()) renderer->CheckMonitor();
    return true;
}

bool RenderWindow::OnKeyDown(const WindowMessage& message) {
    // Without an input handler the key is dropped, yet the message counts as handled; the other
    // input messages do the same.
    if (IUserInputHandler* input = m_engine->GetInputHandler()) input->OnKeyDown(uint16_t(message.code));
    return true;
}

bool RenderWindow::OnKeyUp(const WindowMessage& message) {
    if (IUserInputHandler* input = m_engine->GetInputHandler()) input->OnKeyUp(uint16_t(message.code));
    return true;
}

bool RenderWindow::OnChar(const WindowMessage& message) {
    if (IUserInputHandler* input = m_engine->GetInputHandler()) input->OnChar(char16_t(message.code));
    return true;
}

// F10 alone would open the window menu.
bool RenderWindow::OnSysKeyDown(const WindowMessage& message) { return message.code == VK_F10; }

bool RenderWindow::OnSysCommand(const WindowMessage& message) {
    // The system keeps the low four bits of a system command for itself, so they are masked off
    // before the comparison. Other commands, and the key menu with another character, stay with
    // the platform.
    if ((message.code & SysCommandMask) != Platform::SysCommandKeyMenu || message.param != EnterCharacter) {
        return false;
    }
    m_engine->SetFullscreen(!m_engine->IsFullscreen(), false);
    return true;
}

// The focus counts from its message on: the moves and clicks queued behind
// it are heard as the focused window hears them, before the next frame step.
bool RenderWindow::OnFocusChange(const WindowMessage&) {
    CheckFocus();
    return true;
}

// A framed window follows the mouse only while it has the focus; a
// full-screen one always.
bool RenderWindow::OnMouseMove(const WindowMessage& message) {
    // A leave request serves for one leave only. It is made again on the first move after
    // OnMouseLeave has cleared the flag, even when the move itself is then ignored.
    if (!m_trackingLeave) {
        Platform::TrackMouseLeave(m_handle);
        m_trackingLeave = true;
    }
    if (!m_focused && IsWindowedStyle()) return true;
    if (IUserInputHandler* input = m_engine->GetInputHandler()) input->OnMouseMove(message.x, message.y);
    return true;
}

// A press or a release happens where it is, whatever moves came before it
// (or were not followed): its own position reaches the input first.
void RenderWindow::PassButtonPosition(const WindowMessage& message) {
    if (IUserInputHandler* input = m_engine->GetInputHandler()) input->OnMouseMove(message.x, message.y);
}

// Ctrl+left click is the right click of a one-button mouse.
bool RenderWindow::OnButtonDown(const WindowMessage& message) {
    // The first button down takes the capture, so that a release outside the window still arrives.
    // With left and then right pressed the count is 2, and the capture ends only when both are up.
    if (m_captureCount == 0) Platform::SetCapture(m_handle);
    ++m_captureCount;
    uint32_t button = message.code;
    uint32_t flags = message.param;
    if (button == LeftButton && (flags & Platform::KeyFlagControl)) {
        button = RightButton;
        // The Ctrl flag is taken out so that the input sees a plain right click, not a right click
        // with Ctrl.
        flags &= ~Platform::KeyFlagControl;
        m_ctrlClick = true;
    }
    PassButtonPosition(message);
    if (IUserInputHandler* input = m_engine->GetInputHandler()) input->OnMouseDown(int32_t(button), flags);
    return true;
}

bool RenderWindow::OnButtonUp(const WindowMessage& message) {
    // The count may already be zero when the focus was lost with a button down; without the test
    // the unsigned count would wrap around.
    if (m_captureCount > 0) --m_captureCount;
    if (m_captureCount == 0) Platform::ReleaseCapture();
    uint32_t button = message.code;
    uint32_t flags = message.param;
    // The remembered press decides, not the Ctrl key's present state: Ctrl may be let go before
    // the button, and the release must still match the right press that was reported.
    if (button == LeftButton && m_ctrlClick) {
        button = RightButton;
        flags &= ~Platform::KeyFlagControl;
        m_ctrlClick = false;
    }
    PassButtonPosition(message);
    if (IUserInputHandler* input = m_engine->GetInputHandler()) input->OnMouseUp(int32_t(button), flags);
    return true;
}

bool RenderWindow::OnMouseLeave(const WindowMessage&) {
    m_trackingLeave = false;
    if (IUserInputHandler* input = m_engine->GetInputHandler()) input->OnMouseLeave();
    return true;
}

}  // namespace TarnEngine
