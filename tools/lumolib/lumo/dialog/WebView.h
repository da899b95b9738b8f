#pragma once
// The browser dialog: the network's login and permission pages in a modal
// window that hands back the address the browser last arrived at. With the
// skin it is framed by the skin's bitmaps and writes its loading state into
// the frame; without it, it keeps its caption and shows that state in a
// status bar.

#include <string>

#include "lumo/Lumo.h"
#include "lumo/dialog/SdkWebBrowser.h"
#include "lumo/skinning/Skin.h"

namespace lumo {

// The dialog that hosts one browser filling its client area.
class CMainDialog : public CSdkOleCtrlHostingDlg {
public:
    explicit CMainDialog(LumoWindow parent);

    // Centres the dialog, or lays it over the parent window; then makes the browser and calls OnBrowserCreated.
    bool OnInitDialog() override;
    // The browser takes the whole client area.
    void OnSize(int width, int height) override;
    // The browser exists and the dialog is not shown yet.
    virtual void OnBrowserCreated() {}
    // A navigation of some frame completed at `address`; true ends the dialog with 0.
    virtual bool OnNavigated(const FBString& address) { return false; }
    // Shows what the browser is doing.
    virtual void SetStatusText(const char* text) {}

protected:
    CMyWebBrowser m_browser;
};

class WebView : public IWebView, public CMainDialog {
public:
    // A dialog titled `title` on `address`, over `parent` when given, framed by the skin in `skinFolder` when it loads.
    WebView(const char16_t* title, const FBString& address, LumoWindow parent,
            const std::string& skinFolder = Skin::DefaultFolder());

    // Runs the dialog until it ends; `lastAddress` receives the latest completed navigation's address, or
    // the start address. False only when there is no display to show it on. A second run opens where the
    // first one ended.
    bool Show(FBString& lastAddress) override;

    bool OnControlEvent(const SdkControlEvent& event) override;
    void OnBrowserCreated() override;
    bool OnNavigated(const FBString& address) override;
    void SetStatusText(const char* text) override;
    void OnSize(int width, int height) override;
    void OnPaint(cairo_t* context) override;

    // The text written into the skin's frame.
    const FBString& StatusText() const { return m_statusText; }
    // The status bar of a dialog without the skin; null otherwise and while the dialog is not running.
    GtkWidget* StatusBar() const { return m_statusBar; }
    const Skin& WindowSkin() const { return m_skin; }

private:
    void OnProgressChange(const SdkControlEvent& event);
    void OnTitleChange(const SdkControlEvent& event);
    void OnNavigateComplete(const SdkControlEvent& event);
    void OnDocumentComplete(const SdkControlEvent& event);
    void OnWindowClosing(const SdkControlEvent& event);
    void OnNavigateError(const SdkControlEvent& event);

    FBString m_lastAddress;
    FBWString m_title;
    FBString m_statusText;
    Skin m_skin;
    GtkWidget* m_statusBar = nullptr;
};

}  // namespace lumo
