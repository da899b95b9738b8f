/*
 * Posts through one CurlSession and holds the outcome between calls: Post replaces both reply and
 * status, and GetResponse hands the reply out once.
 */
#include "lumo/http/SynchroniousHttp.h"

#include <string>

#include "lumo/support/LowBytes.h"

namespace lumo {

SynchroniousHttp::SynchroniousHttp(const TransferLimits& limits) : m_session(limits) {}

// Only the status goes back to ready; a reply not yet taken stays available.
bool SynchroniousHttp::Reset() {
    m_status = eStatusReady;
    return true;
}

int32_t SynchroniousHttp::GetStatus() { return m_status; }

bool SynchroniousHttp::Post(const char* url, const char* params) {
    // Null parameters count as an empty string, which SplitFormFields rejects, so the post fails
    // without anything being sent.
    const auto fields = SplitFormFields(params ? params : "");
    const bool sent = fields && m_session.PostForm(url, *fields, m_response);
    if (!sent) m_response.Clear();
    m_status = sent ? eStatusSucceeded : eStatusFailed;
    return sent;
}

bool SynchroniousHttp::GetResponse(FBString& response) {
    // Also false after a successful post with an empty body; GetStatus tells the two apart.
    if (m_response.IsEmpty()) return false;
    response = m_response;
    m_response.Clear();
    return true;
}

FBString SynchroniousHttp::Unescape(const FBString& text) { return m_session.Unescape(text.Data()); }

FBString SynchroniousHttp::Escape(const FBWString& text) {
    const std::string narrow = LowBytes(text);
    return m_session.Escape(narrow.data(), narrow.size());
}

FBString SynchroniousHttp::Escape(const FBString& text) { return m_session.Escape(text.Data(), text.Length()); }

bool SynchroniousHttp::SetTrustedCertificates(const char* pemFile) {
    return m_session.SetTrustedCertificates(pemFile);
}

}  // namespace lumo
