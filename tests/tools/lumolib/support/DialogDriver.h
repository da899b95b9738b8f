#pragma once
// Running the browser dialog in a test: a dialog that records what it did,
// and a driver that acts on it from inside its modal run.

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "lumo/dialog/WebView.h"

namespace LumoTest {

// A browser dialog that records its end code, the addresses it arrived at and its status texts.
class RecordingWebView : public lumo::WebView {
public:
    using WebView::WebView;

    int DoModal() override {
        endCode = WebView::DoModal();
        return endCode;
    }
    bool OnNavigated(const FBString& address) override {
        addresses.push_back(address.Data());
        return WebView::OnNavigated(address);
    }
    void SetStatusText(const char* text) override {
        statusTexts.push_back(text);
        WebView::SetStatusText(text);
    }
    // The dialog's own browser, as the sender of its events.
    lumo::CSdkOleCtrlWnd* Browser() { return &m_browser; }

    int endCode = 1;
    std::vector<std::string> addresses;
    std::vector<std::string> statusTexts;
};

// Shows `view` and calls `step` with its window every 20 ms while it runs, until `step` returns true.
// A dialog still open after 30 seconds is closed through the window manager and `timedOut` is set.
// Returns the address Show handed back.
std::string ShowDriven(RecordingWebView& view, const std::function<bool(GtkWindow*)>& step, bool* timedOut = nullptr);

// Closes `window` as the window manager's close button does.
void CloseFromWindowManager(GtkWindow* window);

// Sends `window` a left-button press or release at (x, y) of its client area.
void SendButton(GtkWindow* window, GdkEventType type, double x, double y);

// The shown "Network error" message box, or null.
GtkDialog* FindErrorMessage();

// The text in a status bar.
std::string StatusBarText(GtkWidget* statusBar);

}  // namespace LumoTest
