#pragma once
// The library's small window framework on GTK: a window base, a modal dialog
// that turns the window's signals into virtual operations, and a dialog that
// hosts one control and receives its events. A dialog runs modally on the
// calling thread in a main loop of its own until EndDialog.

#include <gtk/gtk.h>

#include <cstdint>

#include "lumo/Lumo.h"

namespace lumo {

class CSdkOleCtrlWnd;

// How a dialog ended.
enum DialogEndCode : int {
    eEndPageClosed = 0,    // the page closed its own window
    eEndFailed = -1,       // a navigation error, or the skin's close button
    eEndSystemClose = 2,   // the window manager's close (title bar button, Alt+F4)
};

class CSdkWnd {
public:
    virtual ~CSdkWnd() = default;
    // The window (a GtkWindow for dialogs, the control's widget for controls); null until made.
    GtkWidget* Handle() const { return m_hWnd; }

protected:
    GtkWidget* m_hWnd = nullptr;
};

class CSdkDialog : public CSdkWnd {
public:
    // A dialog of `width` by `height` pixels titled `caption`, owned by `parent` (may be null).
    CSdkDialog(LumoWindow parent, int width, int height, const char* caption);
    ~CSdkDialog() override;
    CSdkDialog(const CSdkDialog&) = delete;
    CSdkDialog& operator=(const CSdkDialog&) = delete;

    // Makes the window, shows it and runs it modally; returns the end code.
    virtual int DoModal();
    // Ends the modal run with `code`.
    virtual void EndDialog(int code);
    // Called once the window exists, before it is shown: centres it on the screen. True to go on.
    virtual bool OnInitDialog();
    // The client area is now `width` by `height`.
    virtual void OnSize(int width, int height) {}
    // Draws over the window once its frame and controls are drawn.
    virtual void OnPaint(cairo_t* context) {}

    // The box that holds the dialog's controls; null while the dialog is not running.
    GtkBox* ClientArea() const { return m_client; }
    // The client area at the origin, as large as the window is or is about to be.
    GdkRectangle ClientRectangle() const;

protected:
    GtkWindow* m_parent;

private:
    static gboolean OnDeleteSignal(GtkWidget*, GdkEvent*, CSdkDialog* dialog);
    static gboolean OnDrawSignal(GtkWidget*, cairo_t* context, CSdkDialog* dialog);
    static void OnSizeSignal(GtkWidget*, GdkRectangle* allocation, CSdkDialog* dialog);

    int m_width;
    int m_height;
    const char* m_caption;
    GtkBox* m_client = nullptr;
    GMainLoop* m_loop = nullptr;
    bool m_ended = false;
    int m_endCode = eEndSystemClose;
};

// Browser control events, numbered as the system browser control numbers them.
enum BrowserEvent : int32_t {
    eEventProgressChange = 108,
    eEventTitleChange = 113,
    eEventNavigateComplete = 252,
    eEventDocumentComplete = 259,
    eEventWindowClosing = 263,
    eEventNavigateError = 271,
};

// One event of a hosted control.
struct SdkControlEvent {
    CSdkOleCtrlWnd* sender = nullptr;
    int32_t event = 0;
    // Progress change: progress so far and its maximum (0 once nothing is loading).
    int32_t progress = 0;
    int32_t progressMax = 0;
    // Title change: the title; navigation and document complete, navigation error: the address. May be null.
    const char* text = nullptr;
    // Navigation error: the HTTP status, or the browser's error code.
    int32_t statusCode = 0;
};

class CSdkOleCtrlHostingDlg : public CSdkDialog {
public:
    using CSdkDialog::CSdkDialog;
    // A hosted control's event; false answers "not implemented".
    virtual bool OnControlEvent(const SdkControlEvent& event) { return false; }
};

}  // namespace lumo
