#pragma once
// The browser control (WebKitGTK's web view) hosted in a dialog. The control
// wrapper makes the control and places it in the dialog's client area; its
// client site turns the control's signals into the events the dialog answers
// and keeps every frame of the page to web addresses (sub-frames may also show
// content the page makes itself), and never lets the page save a file. The
// page gets no way to call into the library.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "lumo/dialog/SdkDialog.h"

namespace lumo {

// Whether the browser may open `uri`: http and https addresses, and the empty page new frames start with.
bool IsOpenableAddress(const char* uri);
// Whether `uri` is content a page makes for a frame of its own (a frame's
// inline document, data and blob addresses); such frames reach nothing outside the page.
bool IsPageMadeFrameAddress(const char* uri);

class CSdkClientSite {
public:
    CSdkClientSite() = default;
    virtual ~CSdkClientSite() { Detach(); }
    CSdkClientSite(const CSdkClientSite&) = delete;
    CSdkClientSite& operator=(const CSdkClientSite&) = delete;

    // Subscribes to the signals of `owner`'s control; the subscription ends with Detach or the control's end.
    void Attach(CSdkOleCtrlWnd* owner);
    // Drops every subscription.
    void Detach();
    // Reports a navigation error for `uri` to the owner's dialog.
    void FireNavigateError(const char* uri, int32_t statusCode);
    // Reports a navigation error for `uri` once the dialog's loop runs, as a failed load would.
    void FireNavigateErrorLater(const char* uri, int32_t statusCode);

protected:
    // Connects the signals the site answers.
    virtual void Subscribe();
    void Connect(const char* signal, GCallback handler);

private:
    void Fire(SdkControlEvent event);
    // True when it decided the response itself.
    bool OnResponse(WebKitResponsePolicyDecision* decision);

    static void OnProgress(GObject* view, GParamSpec*, CSdkClientSite* site);
    static void OnTitle(GObject* view, GParamSpec*, CSdkClientSite* site);
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent load, CSdkClientSite* site);
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   CSdkClientSite* site);
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, CSdkClientSite* site);
    static void OnClose(WebKitWebView*, CSdkClientSite* site);
    static void OnControlDestroyed(GtkWidget*, CSdkClientSite* site);
    static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, CSdkClientSite* site);
    static gboolean OnPendingError(gpointer site);

    CSdkOleCtrlWnd* m_owner = nullptr;
    GObject* m_control = nullptr;
    std::vector<gulong> m_handlers;
    // The control's web context, whose downloads the site watches.
    GObject* m_context = nullptr;
    gulong m_downloadHandler = 0;
    std::string m_pendingErrorAddress;
    int32_t m_pendingErrorStatus = 0;
    guint m_pendingError = 0;
};

// The site of the library's own browser: the page shows no context menu.
class CCustomClientSite : public CSdkClientSite {
protected:
    void Subscribe() override;
};

class CSdkOleCtrlWnd : public CSdkWnd {
public:
    CSdkOleCtrlWnd() = default;
    ~CSdkOleCtrlWnd() override;
    CSdkOleCtrlWnd(const CSdkOleCtrlWnd&) = delete;
    CSdkOleCtrlWnd& operator=(const CSdkOleCtrlWnd&) = delete;

    // Makes the control named `name` in `parent`'s client area, filling it; false when it cannot be made.
    bool Create(const char* name, CSdkOleCtrlHostingDlg* parent);
    // Places the control at `area` of a client area `clientWidth` by `clientHeight`.
    void Move(const GdkRectangle& area, int clientWidth, int clientHeight);
    CSdkOleCtrlHostingDlg* Parent() const { return m_parent; }

protected:
    // A new control widget, or null.
    virtual GtkWidget* CreateControl() = 0;
    virtual CSdkClientSite* GetClientSite() = 0;

    // Lets go of the control made by the last Create.
    void Release();

    CSdkOleCtrlHostingDlg* m_parent = nullptr;
};

class CSdkWebBrowser : public CSdkOleCtrlWnd {
public:
    ~CSdkWebBrowser() override { Release(); }
    // Starts loading `address` (ANSI text); anything but a web address ends in a navigation error instead.
    bool Navigate(const char* address);

protected:
    GtkWidget* CreateControl() override;
    CSdkClientSite* GetClientSite() override { return &m_site; }

private:
    CSdkClientSite m_site;
};

class CMyWebBrowser : public CSdkWebBrowser {
public:
    ~CMyWebBrowser() override { Release(); }

protected:
    CSdkClientSite* GetClientSite() override { return &m_customSite; }

private:
    CCustomClientSite m_customSite;
};

}  // namespace lumo
