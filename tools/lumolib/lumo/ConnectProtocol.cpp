/*
 * Turns connection data into form strings, and service replies into state changes, without
 * touching the network or keeping anything between calls. A reply enters through DecideReply,
 * which uses the connection's current state to pick a reader; the reader queries ConnectReply and
 * returns a ReplyDecision for the caller to apply. The request builders nest, each adding its
 * fields behind those of the simpler request. The address the browser ended on is split with
 * libcurl's URL parser and compared with the server's before its parameters are searched.
 */
#include "lumo/ConnectProtocol.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

#include "lumo/http/FormFields.h"
#include "lumo/support/DebugCheck.h"
#include "lumo/support/LowBytes.h"

namespace lumo {

namespace {

// Folds only A to Z, whatever the locale; bytes above 127 pass unchanged and so must match
// exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

size_t FindIgnoringCase(std::string_view text, std::string_view needle) {
    // Adding to `at` instead of subtracting the sizes keeps the unsigned arithmetic from wrapping:
    // when the needle is longer than the text, the loop doesn't run.
    for (size_t at = 0; at + needle.size() <= text.size(); ++at) {
        if (SameIgnoringCase(text.substr(at, needle.size()), needle)) return at;
    }
    return std::string_view::npos;
}

// The leading decimal digits of `text`; 0 when there are none, nothing when they overflow.
std::optional<int64_t> LeadingNumber(std::string_view text) {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range) return std::nullopt;
    // from_chars accepts a minus sign, so the first character is checked as well: "42abc" gives
    // 42, while "-5" and "abc" give 0.
    const bool digits = error == std::errc() && !text.empty() && text[0] != '-';
    LUMO_EXPECT(digits, "user id value begins with a digit");
    return digits ? number : 0;
}

std::string StatusFrom(const ConnectReply& reply) {
    const auto address = reply.Value("navigateurl");
    return address ? std::string(*address) : std::string();
}

// A missing value, or one that is neither "true" nor "false", counts as not allowed.
int32_t FromPermissions(const ConnectReply& reply) {
    const auto allowed = reply.Bool("haspermissions");
    return (allowed && *allowed) ? ILUMO::eAllowed : ILUMO::eNotAllowed;
}

// The value of "enabled" alone picks the state: "enabled=true" connects, "enabled=false" is a
// rejection, and a reply without a readable value is a failure. An error reply only adds the
// status text.
ReplyDecision AfterInitialize(const ConnectReply& reply) {
    const auto enabled = reply.Bool("enabled");
    const int32_t state = !enabled ? ILUMO::eConnectFailed : (*enabled ? ILUMO::eConnected : ILUMO::eConnectRejected);
    return {state, reply.IsError() ? StatusFrom(reply) : std::string()};
}

ReplyDecision AfterCheckPermissions(const ConnectReply& reply) {
    // Tested before the permission value, so an error reply that also carries
    // "haspermissions=true" still ends in eConnectFailed.
    if (reply.IsError()) {
        return {ILUMO::eConnectFailed, StatusFrom(reply), false, ReplyDecision::Note::ErrorWhileCheckingPermissions};
    }
    LUMO_EXPECT(reply.Value("haspermissions"), "Empty response in Check Permition");
    return {FromPermissions(reply), StatusFrom(reply)};
}

ReplyDecision AfterPost(const ConnectReply& reply, int32_t errorsSoFar) {
    if (reply.IsOk()) return {ILUMO::eAllowed, {}};
    if (reply.IsError()) {
        // `errorsSoFar` doesn't include the reply at hand. With three attempts, counts 0 and 1 ask
        // for a resend (1 < 3, 2 < 3), and count 2 gives up (3 < 3 is false).
        const bool again = errorsSoFar + 1 < kPostAttempts;
        return {again ? ILUMO::ePosting : ILUMO::eConnectFailed, StatusFrom(reply), again,
                ReplyDecision::Note::ErrorWhilePosting};
    }
    LUMO_EXPECT(reply.Value("haspermissions"), "Unexpected response in posting!");
    return {FromPermissions(reply), StatusFrom(reply)};
}

struct UrlParts {
    std::string scheme, host, port, query, fragment;
};

// libcurl allocates the text, so it is copied and then released with curl_free. A part the address
// lacks comes back as an empty string.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return {};
    std::string result = text;
    curl_free(text);
    return result;
}

std::optional<UrlParts> SplitUrl(std::string_view address) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    // CURLU_DEFAULT_PORT fills in the scheme's usual port, so an https address without a port
    // compares equal to one that spells out 443.
    return UrlParts{Part(url.get(), CURLUPART_SCHEME), Part(url.get(), CURLUPART_HOST),
                    Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT), Part(url.get(), CURLUPART_QUERY),
                    Part(url.get(), CURLUPART_FRAGMENT)};
}

// Splits at "&" and "=" before unescaping, so an escaped "%26" inside a value doesn't end it. The
// whole name must match: "myuserid" is not "userid". Parameters without "=" are skipped, and the
// first match wins.
std::optional<std::string> ParameterNamed(std::string_view parameters, std::string_view name,
                                          const std::function<std::string(const std::string&)>& unescape) {
    while (!parameters.empty()) {
        const size_t end = parameters.find('&');
        const std::string_view parameter = parameters.substr(0, end);
        const size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            SameIgnoringCase(unescape(std::string(parameter.substr(0, equals))), name)) {
            return unescape(std::string(parameter.substr(equals + 1)));
        }
        if (end == std::string_view::npos) break;
        parameters.remove_prefix(end + 1);
    }
    return std::nullopt;
}

void AppendMaskedPiece(std::string& out, std::string_view piece) {
    static constexpr std::string_view kShownKeys[] = {"enabled", "haspermissions"};
    if (piece.empty()) return;
    const size_t equals = piece.find('=');
    // A piece without "=" is shown only when it is one of the two known words; other text is
    // hidden whole because there is no key to judge it by.
    if (equals == std::string_view::npos) {
        const bool word = SameIgnoringCase(piece, "ok") || SameIgnoringCase(piece, "error");
        out += word ? std::string(piece) : "***";
        return;
    }
    const std::string_view key = piece.substr(0, equals);
    bool shown = false;
    for (std::string_view known : kShownKeys) shown = shown || SameIgnoringCase(key, known);
    out += key;
    out += '=';
    out += shown ? std::string(piece.substr(equals + 1)) : "***";
}

}  // namespace

std::string InitializeParams(int32_t game) {
    std::string params;
    AppendFormField(params, "game", std::to_string(game));
    return params;
}

std::string PermissionParams(int32_t game, int64_t userId, std::string_view salt) {
    std::string params = InitializeParams(game);
    AppendFormField(params, "UserId", std::to_string(userId));
    AppendFormField(params, "Salt", salt);
    return params;
}

std::string PostParams(int32_t game, int64_t userId, std::string_view salt, int32_t templateNumber,
                       const FBWString& params) {
    std::string result = PermissionParams(game, userId, salt);
    AppendFormField(result, "Template", std::to_string(templateNumber));
    AppendFormField(result, "Parameters", LowBytes(params));
    return result;
}

bool ConnectReply::IsOk() const { return SameIgnoringCase(m_text, "ok"); }

bool ConnectReply::IsError() const { return m_text.size() >= 5 && SameIgnoringCase(m_text.substr(0, 5), "error"); }

// The view returned points into the text the reply was built from, so that text must outlive it.
// In "enabled=true;x=1" the key is at 0, the value begins at 0 + 7 + 1 = 8, and the result is
// "true".
std::optional<std::string_view> ConnectReply::Value(std::string_view key) const {
    const size_t at = FindIgnoringCase(m_text, key);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t begin = at + key.size() + 1;
    // A key at the very end puts `begin` one past the size: "enabled" gives 8 for a length of 7,
    // where substr would throw.
    if (begin >= m_text.size()) return std::string_view();
    const std::string_view rest = m_text.substr(begin);
    return rest.substr(0, rest.find(';'));
}

// Callers read the empty result differently: AfterInitialize takes it as a failed connection,
// FromPermissions as a refusal.
std::optional<bool> ConnectReply::Bool(std::string_view key) const {
    const auto value = Value(key);
    if (value && SameIgnoringCase(*value, "true")) return true;
    if (value && SameIgnoringCase(*value, "false")) return false;
    return std::nullopt;
}

// `state` is the state at the moment the reply is handled, so a reply that finds the connection in
// a state without a request under way leaves that state as it is.
ReplyDecision DecideReply(int32_t state, const ConnectReply& reply, int32_t errorsSoFar) {
    switch (state) {
        case ILUMO::eConnecting:
            return AfterInitialize(reply);
        case ILUMO::eCheckingPerm:
            return AfterCheckPermissions(reply);
        case ILUMO::eSettingSalt:
            return {reply.IsOk() ? ILUMO::eConnected : ILUMO::eConnectFailed, {}};
        case ILUMO::ePosting:
            return AfterPost(reply, errorsSoFar);
        case ILUMO::eAllowed:
            return {state, {}};
        default:
            LUMO_EXPECT(false, "reply in a state that expects none");
            return {state, {}, false, ReplyDecision::Note::NotExpected};
    }
}

std::optional<int64_t> UserIdFromAddress(std::string_view address, std::string_view serverUrl,
                                         const std::function<std::string(const std::string&)>& unescape) {
    const auto place = SplitUrl(address);
    const auto service = SplitUrl(serverUrl);
    // Scheme and host are compared without regard to case, the port as exact text. An address that
    // doesn't parse on either side yields no id.
    if (!place || !service || !SameIgnoringCase(place->scheme, service->scheme) ||
        !SameIgnoringCase(place->host, service->host) || place->port != service->port) {
        return std::nullopt;
    }
    // The query is searched before the fragment, and the first "userid" found decides: if its
    // number overflows, the fragment isn't tried.
    for (const std::string* parameters : {&place->query, &place->fragment}) {
        if (const auto value = ParameterNamed(*parameters, "userid", unescape)) return LeadingNumber(*value);
    }
    return std::nullopt;
}

std::string MaskedParams(std::string_view params) {
    const auto fields = SplitFormFields(params);
    // When the string can't be split, the fields to hide can't be told apart, so all of it is
    // masked.
    if (!fields) return "***";
    std::string masked;
    for (const FormField& field : *fields) {
        const bool secret = SameIgnoringCase(field.name, "UserId") || SameIgnoringCase(field.name, "Salt");
        AppendFormField(masked, field.name, secret ? "***" : field.value);
    }
    return masked;
}

// Keeps the separators, so the reply's shape stays readable: "enabled=true;name=Bob;ok" becomes
// "enabled=true;name=***;ok".
std::string MaskedReply(std::string_view reply) {
    std::string masked;
    for (;;) {
        const size_t end = reply.find(';');
        AppendMaskedPiece(masked, reply.substr(0, end));
        if (end == std::string_view::npos) return masked;
        masked += ';';
        reply.remove_prefix(end + 1);
    }
}

std::string MaskedAddress(std::string_view address) {
    const size_t end = address.find_first_of("?#");
    std::string masked(address.substr(0, end));
    // A user name and password sit in the authority, before its last '@'.
    const size_t scheme = masked.find("://");
    if (scheme != std::string::npos) {
        const size_t authority = scheme + 3;
        // Without a "/" after the authority, find returns npos; the difference is still larger
        // than the text, and substr cuts it at the end.
        const std::string_view host = std::string_view(masked).substr(authority, masked.find('/', authority) - authority);
        const size_t at = host.rfind('@');
        if (at != std::string_view::npos) masked.replace(authority, at, "***");
    }
    return end == std::string_view::npos ? masked : masked + "?***";
}

}  // namespace lumo
