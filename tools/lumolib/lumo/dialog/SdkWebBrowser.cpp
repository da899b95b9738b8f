#include "lumo/dialog/SdkWebBrowser.h"

#include <algorithm>
#include <cstring>

#include "lumo/dialog/SdkString.h"

namespace lumo {

namespace {

// Status code of a navigation refused because its address is not a web address.
constexpr int32_t kRefusedAddress = WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI;
// HTTP statuses from here on are navigation errors.
constexpr guint kFirstErrorStatus = 400;

// `uri` begins with either scheme (in any case).
bool HasSchemeOf(const char* uri, const char* one, const char* other) {
    gchar* scheme = g_uri_parse_scheme(uri);
    const bool has = scheme && (g_ascii_strcasecmp(scheme, one) == 0 || g_ascii_strcasecmp(scheme, other) == 0);
    g_free(scheme);
    return has;
}

// A response whose headers ask for it to be saved rather than shown.
bool IsAttachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    char* disposition = nullptr;
    if (!headers || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
    const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

// Load failures that only say a navigation gave way to another or was refused here.
bool IsInterruption(const GError* error) {
    return (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
           (error->domain == WEBKIT_POLICY_ERROR && error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

}  // namespace

bool IsOpenableAddress(const char* uri) {
    return uri && (std::strcmp(uri, "about:blank") == 0 || HasSchemeOf(uri, "http", "https"));
}

bool IsPageMadeFrameAddress(const char* uri) {
    return uri && (std::strcmp(uri, "about:srcdoc") == 0 || HasSchemeOf(uri, "data", "blob"));
}

void CSdkClientSite::Attach(CSdkOleCtrlWnd* owner) {
    Detach();
    m_owner = owner;
    m_control = G_OBJECT(owner->Handle());
    m_context = G_OBJECT(g_object_ref(webkit_web_view_get_context(WEBKIT_WEB_VIEW(m_control))));
    m_downloadHandler = g_signal_connect(m_context, "download-started", G_CALLBACK(OnDownloadStarted), this);
    Subscribe();
}

void CSdkClientSite::Detach() {
    if (m_pendingError) g_source_remove(m_pendingError);
    m_pendingError = 0;
    for (gulong handler : m_handlers) g_signal_handler_disconnect(m_control, handler);
    m_handlers.clear();
    if (m_context) {
        g_signal_handler_disconnect(m_context, m_downloadHandler);
        g_object_unref(m_context);
    }
    m_context = nullptr;
    m_downloadHandler = 0;
    m_control = nullptr;
}

void CSdkClientSite::Subscribe() {
    Connect("notify::estimated-load-progress", G_CALLBACK(OnProgress));
    Connect("notify::title", G_CALLBACK(OnTitle));
    Connect("load-changed", G_CALLBACK(OnLoadChanged));
    Connect("decide-policy", G_CALLBACK(OnDecidePolicy));
    Connect("load-failed", G_CALLBACK(OnLoadFailed));
    Connect("close", G_CALLBACK(OnClose));
    Connect("destroy", G_CALLBACK(OnControlDestroyed));
}

void CSdkClientSite::Connect(const char* signal, GCallback handler) {
    m_handlers.push_back(g_signal_connect(m_control, signal, handler, this));
}

void CSdkClientSite::Fire(SdkControlEvent event) {
    event.sender = m_owner;
    m_owner->Parent()->OnControlEvent(event);
}

void CSdkClientSite::FireNavigateError(const char* uri, int32_t statusCode) {
    Fire({.event = eEventNavigateError, .text = uri, .statusCode = statusCode});
}

void CSdkClientSite::FireNavigateErrorLater(const char* uri, int32_t statusCode) {
    m_pendingErrorAddress = uri;
    m_pendingErrorStatus = statusCode;
    if (!m_pendingError) m_pendingError = g_idle_add(OnPendingError, this);
}

gboolean CSdkClientSite::OnPendingError(gpointer data) {
    CSdkClientSite* site = static_cast<CSdkClientSite*>(data);
    site->m_pendingError = 0;
    site->FireNavigateError(site->m_pendingErrorAddress.c_str(), site->m_pendingErrorStatus);
    return G_SOURCE_REMOVE;
}

void CSdkClientSite::OnProgress(GObject* view, GParamSpec*, CSdkClientSite* site) {
    WebKitWebView* web = WEBKIT_WEB_VIEW(view);
    site->Fire({.event = eEventProgressChange,
                .progress = int32_t(webkit_web_view_get_estimated_load_progress(web) * 100),
                .progressMax = webkit_web_view_is_loading(web) ? 100 : 0});
}

void CSdkClientSite::OnTitle(GObject* view, GParamSpec*, CSdkClientSite* site) {
    site->Fire({.event = eEventTitleChange, .text = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view))});
}

// The main frame's navigation completes when its document is committed; other frames' in OnResponse.
void CSdkClientSite::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent load, CSdkClientSite* site) {
    if (load == WEBKIT_LOAD_COMMITTED) site->Fire({.event = eEventNavigateComplete, .text = webkit_web_view_get_uri(view)});
    if (load == WEBKIT_LOAD_FINISHED) site->Fire({.event = eEventDocumentComplete, .text = webkit_web_view_get_uri(view)});
}

// Navigations go ahead: what a frame may show is decided when its document
// arrives, and an address the browser cannot load fails by itself, which
// ends the dialog only for the main frame.
gboolean CSdkClientSite::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        CSdkClientSite* site) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    return site->OnResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
}

// A frame's document arrived. The main frame shows web addresses only: any
// other document ends its navigation with an error, as does an error status.
// Other frames may also show content the page makes itself; a document they
// may not show is just not loaded, and a web document completes that frame's
// navigation. Nothing is ever saved: a document sent as an attachment, or one
// the browser cannot show, is not loaded.
bool CSdkClientSite::OnResponse(WebKitResponsePolicyDecision* decision) {
    WebKitPolicyDecision* policy = WEBKIT_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const char* uri = webkit_uri_response_get_uri(response);
    const bool mainFrame = webkit_response_policy_decision_is_main_frame_main_resource(decision);
    if (!IsOpenableAddress(uri) && (mainFrame || !IsPageMadeFrameAddress(uri))) {
        webkit_policy_decision_ignore(policy);
        if (mainFrame) FireNavigateError(uri, kRefusedAddress);
        return true;
    }
    if (mainFrame && webkit_uri_response_get_status_code(response) >= kFirstErrorStatus) {
        webkit_policy_decision_ignore(policy);
        FireNavigateError(uri, int32_t(webkit_uri_response_get_status_code(response)));
        return true;
    }
    if (IsAttachment(response) || !webkit_response_policy_decision_is_mime_type_supported(decision)) {
        webkit_policy_decision_ignore(policy);
        return true;
    }
    if (!mainFrame && IsOpenableAddress(uri)) Fire({.event = eEventNavigateComplete, .text = uri});
    return false;
}

// Downloads the page starts by other means (a link's download attribute, a
// script) end before anything is written.
void CSdkClientSite::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, CSdkClientSite* site) {
    if (G_OBJECT(webkit_download_get_web_view(download)) == site->m_control) webkit_download_cancel(download);
}

// Handled here so the browser never loads its own error page, which would count as a completed navigation.
gboolean CSdkClientSite::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, CSdkClientSite* site) {
    if (!IsInterruption(error)) site->FireNavigateError(uri, error->code);
    return TRUE;
}

// The browser never closes its window by itself; the page asking for it only raises the event.
void CSdkClientSite::OnClose(WebKitWebView*, CSdkClientSite* site) { site->Fire({.event = eEventWindowClosing}); }

void CSdkClientSite::OnControlDestroyed(GtkWidget*, CSdkClientSite* site) { site->Detach(); }

void CCustomClientSite::Subscribe() {
    CSdkClientSite::Subscribe();
    Connect("context-menu", G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                          gpointer) -> gboolean { return TRUE; }));
}

CSdkOleCtrlWnd::~CSdkOleCtrlWnd() {
    if (m_hWnd) g_object_unref(m_hWnd);
}

bool CSdkOleCtrlWnd::Create(const char* name, CSdkOleCtrlHostingDlg* parent) {
    Release();
    m_parent = parent;
    if (!parent->ClientArea()) return false;
    GtkWidget* control = CreateControl();
    if (!control) return false;
    m_hWnd = GTK_WIDGET(g_object_ref_sink(control));
    GetClientSite()->Attach(this);
    if (name) gtk_widget_set_name(m_hWnd, name);
    gtk_box_pack_start(parent->ClientArea(), m_hWnd, TRUE, TRUE, 0);
    return true;
}

void CSdkOleCtrlWnd::Move(const GdkRectangle& area, int clientWidth, int clientHeight) {
    if (!m_hWnd) return;
    gtk_widget_set_margin_start(m_hWnd, std::max(area.x, 0));
    gtk_widget_set_margin_top(m_hWnd, std::max(area.y, 0));
    gtk_widget_set_margin_end(m_hWnd, std::max(clientWidth - area.x - area.width, 0));
    gtk_widget_set_margin_bottom(m_hWnd, std::max(clientHeight - area.y - area.height, 0));
}

void CSdkOleCtrlWnd::Release() {
    if (!m_hWnd) return;
    GetClientSite()->Detach();
    g_object_unref(m_hWnd);
    m_hWnd = nullptr;
}

GtkWidget* CSdkWebBrowser::CreateControl() { return webkit_web_view_new(); }

bool CSdkWebBrowser::Navigate(const char* address) {
    if (!m_hWnd) return false;
    const CSdkString text(address);
    if (!IsOpenableAddress(text.GetText())) {
        GetClientSite()->FireNavigateErrorLater(text.GetText(), kRefusedAddress);
        return true;
    }
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_hWnd), text.GetText());
    return true;
}

}  // namespace lumo
