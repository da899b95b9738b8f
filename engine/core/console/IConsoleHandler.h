#pragma once
// What a service implements to offer console functions, and the list form in
// which a service names them.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

class Console;

// A console function of a service: its dotted name ("audio.playsound") and
// how many parameters the console hands over.
struct ConsoleCommand {
    const char16_t* name;
    int32_t parameterCount;
};

// One call of a console function.
struct ConsoleCall {
    // The function's full name as typed, then one string per parameter; the
    // last parameter holds the rest of the line.
    std::vector<WString> parts;
    // The console that runs the call: replies print through it.
    Console& console;
};

class IConsoleHandler {
public:
    virtual ~IConsoleHandler() = default;
    // Runs the function named by the call's first part.
    virtual void HandleConsoleFunction(const ConsoleCall& call) = 0;
};

// A service's console function with the code that runs it.
template <class Service>
struct ConsoleAction {
    ConsoleCommand command;
    void (*run)(Service& service, const ConsoleCall& call);
};

// Runs the action whose name the call's first part is, when the call carries
// its parameters; a handler compares names exactly, so a call that is not
// one of its own does nothing.
template <class Service>
void RunConsoleAction(std::span<const ConsoleAction<Service>> actions, Service& service, const ConsoleCall& call) {
    for (const ConsoleAction<Service>& action : actions) {
        const size_t needed = size_t(action.command.parameterCount) + 1;
        if (call.parts.size() >= needed && call.parts[0] == action.command.name) {
            action.run(service, call);
            return;
        }
    }
}

}  // namespace TarnEngine
