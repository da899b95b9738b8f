#pragma once
// The library's transport: posts one multipart form at a time, blocking, and
// keeps the reply until its caller takes it.

#include "lumo/Lumo.h"
#include "lumo/http/CurlSession.h"

namespace lumo {

class SynchroniousHttp : public IHttp {
public:
    explicit SynchroniousHttp(const TransferLimits& limits = {});

    bool Reset() override;
    int32_t GetStatus() override;
    bool Post(const char* url, const char* params) override;
    bool GetResponse(FBString& response) override;
    FBString Unescape(const FBString& text) override;
    FBString Escape(const FBWString& text) override;
    FBString Escape(const FBString& text) override;
    bool SetTrustedCertificates(const char* pemFile) override;

private:
    CurlSession m_session;
    FBString m_response;
    int32_t m_status = eStatusReady;
};

}  // namespace lumo
