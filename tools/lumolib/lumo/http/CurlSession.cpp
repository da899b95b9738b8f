#include "lumo/http/CurlSession.h"

#include <strings.h>

#include <cstring>
#include <mutex>

#include "lumo/support/StateFolder.h"

namespace lumo {

namespace {

// libcurl's global state is set up once for the whole process, whichever
// thread gets here first, and never torn down while other transports may
// still use it.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

bool IsHttps(const char* url) { return url && strncasecmp(url, "https:", 6) == 0; }

class FormRequest {
public:
    FormRequest(CURL* handle, const std::vector<FormField>& fields)
        : m_form(curl_mime_init(handle)), m_headers(curl_slist_append(nullptr, "Expect:")) {
        for (const FormField& field : fields) {
            curl_mimepart* part = curl_mime_addpart(m_form);
            curl_mime_name(part, field.name.c_str());
            curl_mime_data(part, field.value.data(), field.value.size());
        }
    }
    ~FormRequest() {
        curl_mime_free(m_form);
        curl_slist_free_all(m_headers);
    }
    FormRequest(const FormRequest&) = delete;
    FormRequest& operator=(const FormRequest&) = delete;

    curl_mime* Form() const { return m_form; }
    // Without it the server would be asked for a 100-continue handshake first.
    curl_slist* Headers() const { return m_headers; }

private:
    curl_mime* m_form;
    curl_slist* m_headers;
};

}  // namespace

CurlSession::CurlSession(const TransferLimits& limits) {
    InitialiseCurlOnce();
    m_handle = curl_easy_init();
    if (!m_handle) return;
    ApplyFixedSettings(limits);
    KeepCookies();
}

CurlSession::~CurlSession() {
    // Cleaning up the handle writes the cookie file.
    if (m_handle) curl_easy_cleanup(m_handle);
}

void CurlSession::ApplyFixedSettings(const TransferLimits& limits) {
    curl_easy_setopt(m_handle, CURLOPT_NOPROGRESS, 1L);
    // Time limits must not use signals: transfers run on worker threads.
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &CurlSession::Receive);
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_handle, CURLOPT_USERAGENT, "LUMO/0.1 (Windows)");
    curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_handle, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect.count()));
    curl_easy_setopt(m_handle, CURLOPT_TIMEOUT_MS, long(limits.total.count()));
}

// Cookies live in the user's state folder in a file only the user can read
// (libcurl keeps the mode of an existing jar when it rewrites it); without a
// state folder they are kept in memory for the life of the handle.
void CurlSession::KeepCookies() {
    const std::string folder = StateFolder();
    const std::string path = folder.empty() ? std::string() : folder + "/cookie.txt";
    if (path.empty() || !MakePrivateFile(path)) {
        curl_easy_setopt(m_handle, CURLOPT_COOKIEFILE, "");
        return;
    }
    curl_easy_setopt(m_handle, CURLOPT_COOKIEFILE, path.c_str());
    curl_easy_setopt(m_handle, CURLOPT_COOKIEJAR, path.c_str());
}

bool CurlSession::SetTrustedCertificates(const char* pemFile) {
    if (!m_handle || !pemFile) return false;
    return curl_easy_setopt(m_handle, CURLOPT_CAINFO, pemFile) == CURLE_OK &&
           curl_easy_setopt(m_handle, CURLOPT_CAPATH, nullptr) == CURLE_OK;
}

// Each chunk counts up to its first zero byte, as the reply is text.
size_t CurlSession::Receive(char* data, size_t size, size_t count, void* session) {
    auto* self = static_cast<CurlSession*>(session);
    const size_t bytes = size * count;
    const size_t text = strnlen(data, bytes);
    if (self->m_received.size() + text > kReplyLimit) return 0;
    self->m_received.append(data, text);
    return bytes;
}

bool CurlSession::PostForm(const char* url, const std::vector<FormField>& fields, FBString& response) {
    response.Clear();
    if (!m_handle) return false;
    FormRequest request(m_handle, fields);
    curl_easy_setopt(m_handle, CURLOPT_URL, url);
    // What is sent over https (the user id and salt among it) is never
    // redirected to a plain connection.
    curl_easy_setopt(m_handle, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(url) ? "https" : "http,https");
    curl_easy_setopt(m_handle, CURLOPT_MIMEPOST, request.Form());
    curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, request.Headers());
    m_received.clear();
    const CURLcode result = curl_easy_perform(m_handle);
    curl_easy_setopt(m_handle, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, nullptr);
    if (result != CURLE_OK) return false;
    response.Assign(m_received.c_str());
    return true;
}

FBString CurlSession::Unescape(const char* text) {
    FBString result;
    if (!m_handle) return result;
    int length = 0;
    char* decoded = curl_easy_unescape(m_handle, text, 0, &length);
    if (!decoded) return result;
    result.Assign(decoded, uint32_t(length));
    curl_free(decoded);
    return result;
}

FBString CurlSession::Escape(const char* text, size_t length) {
    FBString result;
    if (!m_handle) return result;
    char* encoded = curl_easy_escape(m_handle, text, int(length));
    if (!encoded) return result;
    result.Assign(encoded);
    curl_free(encoded);
    return result;
}

}  // namespace lumo
