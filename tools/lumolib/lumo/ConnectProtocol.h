#pragma once
// The connect service's protocol: the four routes, the form fields of each
// request, how a reply ("key=value;key=value", "ok" or "error...") is read,
// which reply moves a connection to which state, how a user id is read from
// the address the browser ended on, and how requests and replies are masked
// before they reach the log.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lumo/Lumo.h"

namespace lumo {

constexpr const char* kInitializeRoute = "/Connect/Facebook/0.1/Initialize";
constexpr const char* kCheckPermissionsRoute = "/Connect/Facebook/0.1/CheckPermissions";
constexpr const char* kSetSaltRoute = "/Connect/Facebook/0.1/SetSalt";
constexpr const char* kPostMessageRoute = "/Connect/Facebook/0.1/PostMessage";

// A post is sent at most this many times when the service answers with errors.
constexpr int32_t kPostAttempts = 3;

// Fields of Initialize: game.
std::string InitializeParams(int32_t game);
// Fields of CheckPermissions and SetSalt: game, UserId, Salt.
std::string PermissionParams(int32_t game, int64_t userId, std::string_view salt);
// Fields of PostMessage: game, UserId, Salt, Template, Parameters (each UTF-16 unit narrowed to its low 8 bits).
std::string PostParams(int32_t game, int64_t userId, std::string_view salt, int32_t templateNumber,
                       const FBWString& params);

// A reply as the service sent it. Keys and the words "ok" and "error" match
// whatever their case; values keep theirs.
class ConnectReply {
public:
    explicit ConnectReply(std::string_view text) : m_text(text) {}

    // The whole reply is "ok".
    bool IsOk() const;
    // The reply begins with "error".
    bool IsError() const;
    // The text after the first occurrence of `key` and the one character
    // behind it, up to the next ";" or the end; nothing when `key` does not occur.
    std::optional<std::string_view> Value(std::string_view key) const;
    // The value of `key` when it reads "true" or "false"; nothing otherwise.
    std::optional<bool> Bool(std::string_view key) const;

private:
    std::string_view m_text;
};

// What a reply does to a connection in a given state.
struct ReplyDecision {
    enum class Note { None, ErrorWhileCheckingPermissions, ErrorWhilePosting, NotExpected };

    int32_t state;
    std::string status;
    // The same request goes out again after the retry delay.
    bool resend = false;
    Note note = Note::None;
};

// The new state and status text for `reply` arriving in `state`, after `errorsSoFar` error replies to the current post.
ReplyDecision DecideReply(int32_t state, const ConnectReply& reply, int32_t errorsSoFar);

// The user id in the query or fragment parameter named exactly "userid" (any
// case) of `address`, when `address` is on the same scheme, host and port as
// `serverUrl`; `unescape` URL-decodes names and values.
std::optional<int64_t> UserIdFromAddress(std::string_view address, std::string_view serverUrl,
                                         const std::function<std::string(const std::string&)>& unescape);

// A parameter string with the values of UserId and Salt masked.
std::string MaskedParams(std::string_view params);
// A reply with every value masked but those of "enabled" and "haspermissions".
std::string MaskedReply(std::string_view reply);
// An address without its user name and password, query and fragment.
std::string MaskedAddress(std::string_view address);

}  // namespace lumo
