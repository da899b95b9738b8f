/*
 * Finds the double-click time in the user's GTK settings files and turns it into clamped seconds.
 * ReadDoubleClickSeconds tries the files in order, ReadSetting extracts the raw text and
 * DoubleClickSecondsFromText parses it. The first file that holds the setting decides, even when
 * its text is empty or no number.
 */
#include "engine/platform/DoubleClickTime.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/Environment.h"

namespace TarnEngine::Platform {
namespace {

constexpr std::string_view kSettingName = "gtk-double-click-time";
constexpr const char* kSettingsFiles[] = {"gtk-3.0/settings.ini", "gtk-4.0/settings.ini"};
constexpr float kShortestSeconds = 0.1f;
constexpr float kLongestSeconds = 0.9f;
// A settings file is a few lines; anything longer than this is not one.
constexpr size_t kLongestLine = 4096;

std::string_view Trimmed(std::string_view text) {
    // Trimming "\r" as well lets files with Windows line ends match the group and setting names.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The setting's text in the file's "[Settings]" group; none without it.
std::optional<std::string> ReadSetting(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    bool inSettings = false;
    std::string line;
    while (std::getline(file, line)) {
        // An overlong line ends the search, so the file counts as one without the setting.
        if (line.size() > kLongestLine) return std::nullopt;
        const std::string_view text = Trimmed(line);
        if (!text.empty() && text.front() == '[') {
            // Each group header sets the flag anew, so the same name in another group is ignored.
            inSettings = text == "[Settings]";
            continue;
        }
        const size_t equals = text.find('=');
        if (!inSettings || equals == std::string_view::npos || Trimmed(text.substr(0, equals)) != kSettingName) {
            continue;
        }
        // The first match wins; later duplicates are not read.
        return std::string(Trimmed(text.substr(equals + 1)));
    }
    return std::nullopt;
}

}  // namespace

float DoubleClickSecondsFromText(std::string_view milliseconds) {
    // Digits beyond what any sensible setting holds only make it longer: the clamp caps it.
    int64_t value = 0;
    for (const char digit : milliseconds) {
        // Parsing ends at the first other character: "400ms" gives 400 and so 0.4 s, while "-5"
        // gives 0 and so 0.1 s.
        if (digit < '0' || digit > '9') break;
        // Capping after each digit keeps the next product near 10,000,000, so a long run of digits
        // cannot overflow.
        value = std::min<int64_t>(value * 10 + (digit - '0'), 1'000'000);
    }
    return std::clamp(static_cast<float>(value) / 1000.0f, kShortestSeconds, kLongestSeconds);
}

float ReadDoubleClickSeconds() {
    const std::string folder = GetKnownFolderPath(KnownFolder::LocalAppData);
    if (folder.empty()) return kDefaultDoubleClickSeconds;
    for (const char* name : kSettingsFiles) {
        if (const std::optional<std::string> text = ReadSetting(folder + "/" + name)) {
            return DoubleClickSecondsFromText(*text);
        }
    }
    return kDefaultDoubleClickSeconds;
}

}  // namespace TarnEngine::Platform
