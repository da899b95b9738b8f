#pragma once
// A player's connection to the connect service: a state number with its
// status text, the host's requests turned into form posts, and the worker
// thread that sends them through the transport the connection owns. One lock
// guards the state, the status text, the pending request and the posting
// retry count; the host never waits for the network.

#include <chrono>
#include <mutex>
#include <string>

#include "lumo/Lumo.h"
#include "lumo/com/WorkerThread.h"

namespace lumo {

class LUMO : public ILUMO, private Runnable {
public:
    // Takes `http` over and starts the worker; a post answered with an error is sent again after `retryDelay`.
    LUMO(IHttp* http, const ConnectParams& params, std::chrono::milliseconds retryDelay = std::chrono::seconds(1));
    // Stops the worker, then destroys the transport.
    ~LUMO() override;

    bool Connect(int32_t game) override;
    void Disconnect() override;
    bool CheckPermissions(int64_t userId, const char* salt) override;
    bool SetSalt(int64_t userId, const char* salt) override;
    bool PostMessage(int32_t templateNumber, const FBWString& params) override;
    int32_t GetStatus(FBString& status) override;
    void Shutdown() override;
    bool GetUserId(const FBString& address, int64_t* userId) override;
    const char* StateName(int32_t state) override;

private:
    int32_t Run() override;
    void SendPendingRequest();
    void HandleReply(const FBString& reply);
    void WaitBeforeRetry();

    // The helpers below expect m_lock to be held.
    bool IsInState(int32_t expected);
    void SetState(int32_t state);
    void SetStatus(int32_t state, const std::string& status);
    void QueueRequest(const char* route, std::string params);

    IHttp* m_pHTTP;
    int32_t m_state = eNotConected;
    std::mutex m_lock;
    AutoResetEvent m_requestEvent;
    AutoResetEvent m_stopEvent;
    std::string m_requestPath;
    std::string m_requestParams;
    std::string m_status;
    const std::string m_serverUrl;
    int32_t m_game = 0;
    int64_t m_userId = 0;
    std::string m_salt;
    const ConnectParams m_params;
    int32_t m_retryCount = 0;
    const std::chrono::milliseconds m_retryDelay;
    WorkerThread m_worker;
};

}  // namespace lumo
