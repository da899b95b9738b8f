#pragma once
// The transport's hold on libcurl: one easy handle with the settings every
// transfer shares (http and https only, time limits, TLS verification,
// cookies kept in the user's state folder), the multipart post and the body
// it collects. A post to an https address follows https redirects only.

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <vector>

#include "lumo/FBString.h"
#include "lumo/http/FormFields.h"

namespace lumo {

// Every transfer gives up when the connection is not made within `connect`
// or the whole exchange takes longer than `total`.
struct TransferLimits {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds total{30000};
};

// Largest reply body kept; a longer reply fails the transfer.
constexpr size_t kReplyLimit = 1 << 20;

class CurlSession {
public:
    explicit CurlSession(const TransferLimits& limits);
    ~CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    // Posts `fields` as multipart/form-data to `url`; true with the body in `response` when a reply came.
    bool PostForm(const char* url, const std::vector<FormField>& fields, FBString& response);
    // Trusts only the certificate authorities in `pemFile`; peers stay verified.
    bool SetTrustedCertificates(const char* pemFile);
    // `text` URL-decoded, empty on failure.
    FBString Unescape(const char* text);
    // `length` bytes of `text` URL-encoded, empty on failure.
    FBString Escape(const char* text, size_t length);

private:
    static size_t Receive(char* data, size_t size, size_t count, void* session);
    void ApplyFixedSettings(const TransferLimits& limits);
    void KeepCookies();

    CURL* m_handle = nullptr;
    std::string m_received;
};

}  // namespace lumo
