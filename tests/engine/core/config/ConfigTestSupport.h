#pragma once
// Fixtures for the configuration tests: environment variables set for one
// test and restored after it.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace TarnEngine::Testing {

// Sets (or, with nullopt, unsets) variables; the old values come back at the end.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) Apply(name, value);
    }

    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (!m_saved.contains(name)) {
            const char* old = std::getenv(name.c_str());
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        Apply(name, value);
    }

private:
    static void Apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }

    std::map<std::string, std::optional<std::string>> m_saved;
};

}  // namespace TarnEngine::Testing
