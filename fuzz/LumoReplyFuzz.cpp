// The connect service's replies and the addresses the browser ends on come
// from outside: read them in every state the connection can be in.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lumo/ConnectProtocol.h"
#include "lumo/http/FormFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string reply = text.substr(0, text.find('\0'));
    const lumo::ConnectReply parsed(reply);
    for (int32_t state = -1; state <= ILUMO::eMAX; ++state) {
        for (int32_t errors = 0; errors < lumo::kPostAttempts; ++errors) lumo::DecideReply(state, parsed, errors);
    }
    lumo::MaskedReply(reply);
    lumo::MaskedAddress(reply);
    lumo::MaskedParams(reply);
    lumo::SplitFormFields(reply);
    lumo::UserIdFromAddress(reply, "https://connect.example.com", [](const std::string& part) { return part; });
    return 0;
}
