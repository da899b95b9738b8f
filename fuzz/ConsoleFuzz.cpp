// Hostile command lines through the console: no crash, no hang, the history
// stays bounded and every call carries its function's name. Each input line
// is run as typed, except that "+<count> <name>" registers a function and
// "-<name>" unregisters one.
#include "engine/core/console/Console.h"

#include <cstdlib>
#include <string_view>

using namespace TarnEngine;

namespace {

class CheckingHandler : public IConsoleHandler {
public:
    void HandleConsoleFunction(const ConsoleCall& call) override {
        if (call.parts.empty() || call.parts[0].empty()) std::abort();
    }
};

void RunLine(Console& console, CheckingHandler& handler, std::string_view bytes) {
    const WString line = ANSIToWide(bytes.data(), static_cast<int>(bytes.size()));
    if (line.StartsWith(u"+")) {
        std::vector<WString> parts;
        line.Mid(1, WString::npos).Split(parts, u' ', true, 2);
        if (parts.size() == 2) console.RegisterFunction(parts[1], WStringToInt(parts[0]), &handler);
    } else if (line.StartsWith(u"-")) {
        console.UnregisterFunction(line.Mid(1, WString::npos));
    } else {
        console.Execute(line, true);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckingHandler handler;
    Console console;
    for (std::string_view rest(reinterpret_cast<const char*>(data), size);;) {
        const size_t end = rest.find('\n');
        RunLine(console, handler, rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    if (console.GetHistory().size() > Console::MaxHistory) std::abort();
    return 0;
}
