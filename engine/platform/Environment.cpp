#include "engine/platform/Environment.h"

#include <cstdlib>

namespace TarnEngine::Platform {
namespace {

struct KnownFolderRule {
    KnownFolder folder;
    const char* variable;    // tried first; null for none
    const char* underHome;   // the path below $HOME otherwise; null for none
    const char* fixed;       // a fixed path, used when neither rule applies
};

constexpr KnownFolderRule kRules[] = {
    {KnownFolder::LocalAppData, "XDG_CONFIG_HOME", ".config", nullptr},
    {KnownFolder::SavedGames, "XDG_DATA_HOME", ".local/share", nullptr},
    {KnownFolder::Profile, "HOME", nullptr, nullptr},
    {KnownFolder::Fonts, nullptr, nullptr, "/usr/share/fonts"},
};

// The value as an absolute folder without trailing separators ("/" stays);
// empty for a relative or missing value.
std::string AbsoluteFolder(const char* variable) {
    std::string value = variable ? GetEnvironmentText(variable) : std::string();
    if (value.empty() || value.front() != '/') return {};
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
}

std::string Below(const std::string& base, const char* relative) {
    return base == "/" ? base + relative : base + "/" + relative;
}

}  // namespace

std::string GetEnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string GetKnownFolderPath(KnownFolder folder) {
    for (const KnownFolderRule& rule : kRules) {
        if (rule.folder != folder) continue;
        if (rule.fixed) return rule.fixed;
        std::string own = AbsoluteFolder(rule.variable);
        if (!own.empty()) return own;
        std::string home = AbsoluteFolder("HOME");
        return home.empty() || !rule.underHome ? std::string() : Below(home, rule.underHome);
    }
    return {};
}

}  // namespace TarnEngine::Platform
