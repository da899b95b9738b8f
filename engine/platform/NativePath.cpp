#include "engine/platform/NativePath.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/platform/FileIo.h"

namespace TarnEngine::Platform {
namespace {

// File times move in steps of the kernel's coarse clock; a listing taken
// within this window of the folder's last change may have missed a change
// made in the same step, so a miss in it lists the folder again.
constexpr int64_t kRacyWindowNs = 50'000'000;

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Fold(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldAscii);
    return folded;
}

// One folder's names, listed once and kept while the folder is unchanged.
struct Listing {
    int64_t changeNs = -1;
    int64_t listedAtNs = 0;
    std::map<std::string, std::vector<std::string>> byFoldedName;

    bool IsRacy() const { return listedAtNs - changeNs < kRacyWindowNs; }

    void Fill(const std::string& folder, int64_t change) {
        changeNs = change;
        listedAtNs = GetWallClockNs();
        byFoldedName.clear();
        for (FolderEntry& entry : ListFolder(folder)) byFoldedName[Fold(entry.name)].push_back(std::move(entry.name));
        for (auto& [folded, names] : byFoldedName) std::sort(names.begin(), names.end());
    }

    // The name as spelled when the folder has it, else the first that
    // differs only in case; empty when none.
    std::string Find(const std::string& name) const {
        auto found = byFoldedName.find(Fold(name));
        if (found == byFoldedName.end()) return {};
        const std::vector<std::string>& names = found->second;
        return std::find(names.begin(), names.end(), name) != names.end() ? name : names.front();
    }
};

std::unordered_map<std::string, Listing>& Listings() {
    static std::unordered_map<std::string, Listing> listings;
    return listings;
}

// The folder's true name for the component, or empty. A component that
// exists as spelled needs no listing (nor do the folders above the data).
std::string MatchInFolder(const std::string& folder, const std::string& component) {
    std::string spelled = folder.empty() || folder.back() == '/' ? folder + component : folder + "/" + component;
    if (GetPathKind(spelled) != PathKind::Missing) return component;
    std::string key = folder;
    if (key.empty() || key[0] != '/') key = GetCurrentFolder() + "/" + key;
    int64_t change = GetChangeTime(folder);
    Listing& listing = Listings()[key];
    if (listing.changeNs != change) listing.Fill(folder, change);
    std::string match = listing.Find(component);
    if (match.empty() && listing.IsRacy()) {
        listing.Fill(folder, change);
        match = listing.Find(component);
    }
    return match;
}

std::string ResolveCase(const std::string& path) {
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t start = 0;
    bool matching = true;
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        if (matching && component != "." && component != "..") {
            std::string match = MatchInFolder(resolved, component);
            if (match.empty()) matching = false;
            else component = match;
        }
        if (!resolved.empty() && resolved.back() != '/') resolved += '/';
        resolved += component;
    }
    if (path.back() == '/' && resolved.back() != '/') resolved += '/';
    return resolved;
}

}  // namespace

std::string ToNativePath(std::string_view enginePath) {
    std::string path(enginePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || GetPathKind(path) != PathKind::Missing) return path;
    return ResolveCase(path);
}

}  // namespace TarnEngine::Platform
