/*
 * Runs the connection's state machine between the host's threads and one worker. A host call
 * checks the state, moves it and stores a request under m_lock, then signals the worker, which
 * posts a copy of it without the lock and applies what DecideReply makes of the reply. There is a
 * single request slot, so a newer request replaces one not yet picked up. The usual order is
 * Connect, CheckPermissions, PostMessage, each waiting for the reply to the one before to bring
 * the state it needs.
 */
#include "lumo/LUMO.h"

#include "lumo/ConnectProtocol.h"
#include "lumo/support/DebugCheck.h"
#include "lumo/support/Log.h"

namespace lumo {

namespace {

// Indexed by state number, so the order must follow the enum in ILUMO.
constexpr const char* kStateNames[ILUMO::eMAX] = {
    "eNotConected", "eConnecting", "eConnectFailed", "eConnectRejected", "eConnected",
    "eCheckingPerm", "eAllowed",   "eNotAllowed",    "eSettingSalt",     "ePosting"};

const char* NameOf(int32_t state) {
    const bool valid = state >= 0 && state < ILUMO::eMAX;
    LUMO_EXPECT(valid, "state number within the table");
    return valid ? kStateNames[state] : "eInvalid";
}

}  // namespace

LUMO::LUMO(IHttp* http, const ConnectParams& params, std::chrono::milliseconds retryDelay)
    : m_pHTTP(http), m_serverUrl(params.serverUrl.Data()), m_params(params), m_retryDelay(retryDelay) {
    // Comes last because Run may begin at once on the other thread and uses the members set above.
    m_worker.Start(*this);
}

LUMO::~LUMO() {
    // The worker may be inside a call on the transport, so it must have ended before the delete.
    Shutdown();
    delete m_pHTTP;
}

bool LUMO::Connect(int32_t game) {
    std::lock_guard<std::mutex> hold(m_lock);
    // After eConnectFailed or eConnectRejected this refuses; Disconnect first brings the state
    // back to eNotConected.
    if (!IsInState(eNotConected) && !IsInState(eNotAllowed)) return false;
    m_game = game;
    SetState(eConnecting);
    QueueRequest(kInitializeRoute, InitializeParams(game));
    return true;
}

// Changes the state only; a request already queued or on its way isn't recalled.
void LUMO::Disconnect() {
    std::lock_guard<std::mutex> hold(m_lock);
    LUMO_LOG(m_params, "Disconnect called");
    SetState(eNotConected);
}

bool LUMO::CheckPermissions(int64_t userId, const char* salt) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!IsInState(eConnected)) return false;
    // User id and salt are kept because PostMessage sends them again with each message.
    m_userId = userId;
    m_salt = salt ? salt : "";
    SetState(eCheckingPerm);
    QueueRequest(kCheckPermissionsRoute, PermissionParams(m_game, m_userId, m_salt));
    return true;
}

bool LUMO::SetSalt(int64_t userId, const char* salt) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_userId = userId;
    m_salt = salt ? salt : "";
    // Doesn't look at the current state, unlike the other requests. An "ok" leads to eConnected,
    // not eAllowed, so permissions must be checked again before posting.
    SetStatus(eSettingSalt, {});
    QueueRequest(kSetSaltRoute, PermissionParams(m_game, m_userId, m_salt));
    return true;
}

bool LUMO::PostMessage(int32_t templateNumber, const FBWString& params) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!IsInState(eAllowed)) return false;
    SetState(ePosting);
    // Gives each message its own full set of attempts; a resend doesn't pass through here and
    // keeps the count.
    m_retryCount = 0;
    QueueRequest(kPostMessageRoute, PostParams(m_game, m_userId, m_salt, templateNumber, params));
    return true;
}

int32_t LUMO::GetStatus(FBString& status) {
    std::lock_guard<std::mutex> hold(m_lock);
    status.Assign(m_status.c_str());
    return m_state;
}

void LUMO::Shutdown() {
    // The flag must be set before the events: a worker woken earlier would see no stop and go back
    // to waiting. Both events are signalled because it may be in either wait.
    RequestStop();
    m_requestEvent.Signal();
    m_stopEvent.Signal();
    m_worker.Wait();
}

// Takes no lock, since the transport pointer and server address don't change after construction.
// `userId` is written only on success.
bool LUMO::GetUserId(const FBString& address, int64_t* userId) {
    if (!m_pHTTP || !userId) return false;
    const auto unescape = [this](const std::string& text) {
        return std::string(m_pHTTP->Unescape(FBString(text.c_str())).Data());
    };
    const auto found = UserIdFromAddress(address.Data(), m_serverUrl, unescape);
    if (!found) return false;
    *userId = *found;
    return true;
}

const char* LUMO::StateName(int32_t state) { return NameOf(state); }

int32_t LUMO::Run() {
    LUMO_EXPECT(m_pHTTP, "transport set when the worker starts");
    while (!IsStopRequested()) {
        m_requestEvent.Wait();
        // Shutdown signals this same event without a request, so the flag is checked again after
        // waking.
        if (IsStopRequested()) break;
        SendPendingRequest();
    }
    return 0;
}

void LUMO::SendPendingRequest() {
    std::string url;
    std::string params;
    {
        // The lock covers only the copying; holding it during the post would make host calls wait
        // for the network.
        std::lock_guard<std::mutex> hold(m_lock);
        url = m_serverUrl + m_requestPath;
        params = m_requestParams;
    }
    LUMO_LOG(m_params, "Post url:%s params:%s", MaskedAddress(url).c_str(), MaskedParams(params).c_str());
    const bool sent = m_pHTTP && m_pHTTP->Post(url.c_str(), params.c_str());
    // A transport failure is final and isn't retried; only error replies to a post are.
    if (!sent || m_pHTTP->GetStatus() == IHttp::eStatusFailed) {
        std::lock_guard<std::mutex> hold(m_lock);
        SetStatus(eConnectFailed, "Failed to perform request");
        return;
    }
    FBString reply;
    m_pHTTP->GetResponse(reply);
    HandleReply(reply);
}

void LUMO::HandleReply(const FBString& reply) {
    LUMO_LOG(m_params, "Response %s", MaskedReply(reply.Data()).c_str());
    ReplyDecision decision{};
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Decided before the count is raised below, as DecideReply expects the number of earlier
        // errors.
        decision = DecideReply(m_state, ConnectReply(reply.Data()), m_retryCount);
        switch (decision.note) {
            case ReplyDecision::Note::ErrorWhileCheckingPermissions:
                LUMO_LOG(m_params, "Error returned in eCheckingPerm");
                break;
            case ReplyDecision::Note::ErrorWhilePosting:
                LUMO_LOG(m_params, "Error returned in ePosting, retries so far: %d", m_retryCount);
                ++m_retryCount;
                break;
            case ReplyDecision::Note::NotExpected:
                LUMO_LOG(m_params, "Received message in state %s which does not expect messages", NameOf(m_state));
                break;
            case ReplyDecision::Note::None:
                break;
        }
        SetStatus(decision.state, decision.status);
    }
    // Waits after the lock is released, so the host can still call in during the pause.
    if (decision.resend) WaitBeforeRetry();
}

// The pause before a post goes out again ends early when the worker is stopped.
void LUMO::WaitBeforeRetry() {
    m_stopEvent.WaitFor(m_retryDelay);
    // The route and fields are still stored, so the signal alone sends them again.
    if (!IsStopRequested()) m_requestEvent.Signal();
}

bool LUMO::IsInState(int32_t expected) {
    if (m_state == expected) return true;
    LUMO_LOG(m_params, "Unexpected operation for current state: %s needed, %s current", NameOf(expected),
             NameOf(m_state));
    return false;
}

// Leaves the previous status text in place; SetStatus replaces both.
void LUMO::SetState(int32_t state) {
    m_state = state;
    LUMO_LOG(m_params, "Set state %s", NameOf(state));
}

void LUMO::SetStatus(int32_t state, const std::string& status) {
    m_status = status;
    m_state = state;
    // The text may be an address from the reply, so it is masked here, while GetStatus hands it
    // out in full.
    LUMO_LOG(m_params, "Set status %s, %s", NameOf(state), MaskedAddress(status).c_str());
}

void LUMO::QueueRequest(const char* route, std::string params) {
    m_requestPath = route;
    m_requestParams = std::move(params);
    m_requestEvent.Signal();
}

}  // namespace lumo
