/*
 * Runs a modal GTK window around one browser control and hands back the last address it reached.
 * OnInitDialog places the window, creates the browser and then calls OnBrowserCreated, which puts
 * the skin or a status bar in place before it starts navigation. After that, browser events come
 * in through OnControlEvent, whose handlers update the title, the status text and m_lastAddress,
 * or end the dialog. Whether m_statusBar is set decides where SetStatusText writes: into that
 * widget, or into m_statusText for OnPaint to draw.
 */
#include "lumo/dialog/WebView.h"

#include <cstdio>
#include <utility>

#include "lumo/BrowserDialog.h"
#include "lumo/dialog/SdkString.h"

namespace lumo {

namespace {

// The dialog's size: 466 by 398 dialog units at its 8-point font.
constexpr int kDialogWidth = 699;
// With base units of 6 by 13 pixels, 466 * 6 / 4 gives 699 and 398 * 13 / 8 gives 646.75, rounded
// to 647.
constexpr int kDialogHeight = 647;
constexpr const char* kDialogCaption = "WebView";
constexpr const char* kBrowserName = "browser";

constexpr const char* kErrorText = "We are sorry, there is error occurred while connecting!\nWindow will now close.";
constexpr const char* kErrorCaption = "Network error";

// The loading texts take turns across every dialog of the process.
const char* const kLoadingTexts[] = {"Loading.", "Loading..", "Loading..."};
// Index of the text the next progress event shows; OnProgressChange keeps it between 0 and 2.
int g_loadingText = 0;

}  // namespace

CMainDialog::CMainDialog(LumoWindow parent) : CSdkOleCtrlHostingDlg(parent, kDialogWidth, kDialogHeight, kDialogCaption) {}

bool CMainDialog::OnInitDialog() {
    CSdkOleCtrlHostingDlg::OnInitDialog();
    if (m_parent) {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        gtk_window_get_position(m_parent, &x, &y);
        gtk_window_get_size(m_parent, &width, &height);
        gtk_window_move(GTK_WINDOW(m_hWnd), x, y);
        gtk_window_resize(GTK_WINDOW(m_hWnd), width, height);
    }
    // The browser has to exist before the hook runs, because WebView's override moves it and
    // navigates it at once.
    m_browser.Create(kBrowserName, this);
    OnBrowserCreated();
    return true;
}

void CMainDialog::OnSize(int width, int height) { m_browser.Move({0, 0, width, height}, width, height); }

WebView::WebView(const char16_t* title, const FBString& address, LumoWindow parent, const std::string& skinFolder)
    : CMainDialog(parent), m_lastAddress(address), m_title(title), m_skin(skinFolder) {}

bool WebView::Show(FBString& lastAddress) {
    // Unlike gtk_init, this check reports a missing display to the caller instead of ending the
    // process.
    if (!gtk_init_check(nullptr, nullptr)) return false;
    DoModal();
    // The widget belongs to the run that has just ended. With the pointer cleared, a later
    // SetStatusText stores its text instead of writing to the old bar.
    m_statusBar = nullptr;
    lastAddress = m_lastAddress;
    return true;
}

bool WebView::OnControlEvent(const SdkControlEvent& event) {
    using Handler = void (WebView::*)(const SdkControlEvent&);
    static constexpr std::pair<int32_t, Handler> kHandlers[] = {
        {eEventProgressChange, &WebView::OnProgressChange},     {eEventTitleChange, &WebView::OnTitleChange},
        {eEventNavigateComplete, &WebView::OnNavigateComplete}, {eEventDocumentComplete, &WebView::OnDocumentComplete},
        {eEventWindowClosing, &WebView::OnWindowClosing},       {eEventNavigateError, &WebView::OnNavigateError},
    };
    // Events of other controls are left unhandled, as are browser events whose number is not in
    // the table.
    if (event.sender != &m_browser) return false;
    for (const auto& [number, handler] : kHandlers) {
        if (number == event.event) {
            (this->*handler)(event);
            return true;
        }
    }
    return false;
}

void WebView::OnBrowserCreated() {
    const GdkRectangle client = ClientRectangle();
    GdkRectangle browserArea = client;
    if (m_skin.Attach(this)) {
        browserArea = m_skin.ContentRectangle();
    } else {
        // The client area's box gives the browser whatever height the status bar leaves.
        m_statusBar = gtk_statusbar_new();
        gtk_box_pack_end(ClientArea(), m_statusBar, FALSE, FALSE, 0);
    }
    m_browser.Move(browserArea, client.width, client.height);
    gtk_window_set_title(GTK_WINDOW(m_hWnd), CSdkString(m_title.Data()).GetText());
    // Navigation starts only once the skin or status bar is in place, so the first loading texts
    // already have somewhere to go.
    m_browser.Navigate(m_lastAddress.Data());
    gtk_widget_show_all(m_hWnd);
    gtk_window_present(GTK_WINDOW(m_hWnd));
}

bool WebView::OnNavigated(const FBString& address) {
    m_lastAddress = address;
    return false;
}

void WebView::SetStatusText(const char* text) {
    if (m_statusBar) {
        GtkStatusbar* bar = GTK_STATUSBAR(m_statusBar);
        // A status bar keeps a stack of messages; emptying it first stops the stack growing with
        // each progress event.
        gtk_statusbar_remove_all(bar, 0);
        gtk_statusbar_push(bar, 0, CSdkString(text).GetText());
        return;
    }
    m_statusText = text;
    if (m_hWnd) gtk_widget_queue_draw(m_hWnd);
}

// Without the skin there is nothing to do, since the client area's box lays out the browser and
// the status bar itself.
void WebView::OnSize(int width, int height) {
    if (!m_skin.IsAttached()) return;
    m_browser.Move(m_skin.ContentRectangle(), width, height);
    gtk_widget_queue_draw(m_hWnd);
}

void WebView::OnPaint(cairo_t* context) {
    if (!m_skin.IsAttached()) return;
    const GdkRectangle client = ClientRectangle();
    cairo_save(context);
    cairo_select_font_face(context, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(context, 16);
    cairo_font_extents_t font;
    cairo_font_extents(context, &font);
    cairo_set_source_rgb(context, 1, 1, 1);
    // Cairo places text by its baseline, so the ascent is added to put the top of the text 20
    // pixels above the client's bottom edge. With y 0, height 600 and ascent 14 the baseline is at
    // 594.
    cairo_move_to(context, client.x + 5, client.y + client.height - 20 + font.ascent);
    cairo_show_text(context, CSdkString(m_statusText.Data()).GetText());
    cairo_restore(context);
}

void WebView::OnProgressChange(const SdkControlEvent& event) {
    if (event.progressMax == 0) return;
    SetStatusText(kLoadingTexts[g_loadingText]);
    g_loadingText = (g_loadingText + 1) % 3;
}

void WebView::OnTitleChange(const SdkControlEvent& event) {
    if (event.text && m_hWnd) gtk_window_set_title(GTK_WINDOW(m_hWnd), event.text);
}

void WebView::OnNavigateComplete(const SdkControlEvent& event) {
    SetStatusText("Loaded");
    // A completion without an address keeps the previous m_lastAddress. The call is virtual, so a
    // derived dialog can end the run by returning true.
    if (event.text && OnNavigated(CSdkString::ToAnsi(event.text))) EndDialog(eEndPageClosed);
}

void WebView::OnDocumentComplete(const SdkControlEvent&) { SetStatusText("Loaded"); }

void WebView::OnWindowClosing(const SdkControlEvent&) { EndDialog(eEndPageClosed); }

void WebView::OnNavigateError(const SdkControlEvent& event) {
    std::fprintf(stderr, "Browser error: %d\n", event.statusCode);
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(m_hWnd), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK,
                                            "%s", kErrorText);
    gtk_window_set_title(GTK_WINDOW(box), kErrorCaption);
    // Blocks in a nested loop until the box is answered, so the dialog ends only after the user
    // has seen the message.
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    EndDialog(eEndFailed);
}

IWebView* CreateBrowserDialog(const char16_t* title, const FBString& address, LumoWindow parent) {
    return new WebView(title, address, parent);
}

}  // namespace lumo
