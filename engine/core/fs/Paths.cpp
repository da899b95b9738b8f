/*
 * Splits, joins, cuts and matches paths as plain text, and turns to the platform layer only for
 * questions about the disk, after NativePathOf has made the path a native byte string. There are
 * two ways of applying "..": JoinPath edits the text and cannot fail, while ResolveBelowRoot works
 * on a stack of components and refuses a path that climbs too far. Paths from data or scripts
 * belong with the second. Nothing is remembered between calls, so the functions can be called in
 * any order.
 */
#include "engine/core/fs/Paths.h"

#include <cstdio>
#include <vector>

#include "engine/platform/Cp1252.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/NativePath.h"

namespace TarnEngine {
namespace {

constexpr size_t kMaxFolderPath = 1024;
constexpr size_t kMaxCreatePrefix = 259;

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

WString WithBackslashes(WString path) {
    path.ReplaceChar(u'/', u'\\');
    return path;
}

// Length of a "\\server\share" root, 0 for other paths.
size_t NetworkRootLength(const WString& path) {
    // In "\\\\srv\\share\\maps", written here with escapes, the server ends at index 5 and the
    // share at index 11, so the root is 11 units long. When no separator follows the server or the
    // share, the whole path is root.
    if (!path.StartsWith(u"\\\\")) return 0;
    size_t server = path.find_first_of(u"\\/", 2);
    if (server == WString::npos) return path.size();
    size_t share = path.find_first_of(u"\\/", server + 1);
    return share == WString::npos ? path.size() : share;
}

// The keep length is a floor that stops the trimming from eating into a network root; with 0, a
// path of separators alone becomes empty.
void RemoveTrailingSeparators(WString& path, size_t keep) {
    while (path.size() > keep && IsSeparator(path.back())) path.pop_back();
}

// An over-long path gives an empty string instead of a cut one, which could name a different
// folder.
WString FolderOrEmpty(const std::string& nativePath) {
    WString folder = FromSystemBytes(nativePath);
    return folder.size() <= kMaxFolderPath ? folder : WString();
}

// The parts of a path between '\\' and '/' separators, empty parts dropped.
std::vector<WString> SplitComponents(const WString& path) {
    // "maps//a\\" gives "maps" and "a". The last pass sets start to size + 1, which ends the loop,
    // also for an empty path.
    std::vector<WString> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(u"\\/", start);
        if (end == WString::npos) end = path.size();
        if (end > start) parts.push_back(path.Mid(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Applies the components to the stack; false when a ".." leaves it.
bool ApplyComponents(const std::vector<WString>& parts, std::vector<WString>& stack) {
    // The stack may already hold components from an earlier call, and ".." can remove those too.
    // After a false return the stack is left partly changed and must not be used.
    for (const WString& part : parts) {
        if (part == u".") continue;
        if (part != u"..") {
            stack.push_back(part);
        } else if (stack.empty()) {
            return false;
        } else {
            stack.pop_back();
        }
    }
    return true;
}

WString JoinComponents(WString prefix, const std::vector<WString>& parts) {
    for (size_t i = 0; i < parts.size(); ++i) {
        // No separator is added after an empty prefix, which would turn a relative path into one
        // with a leading separator, nor after a prefix that already ends in one: "C:\\data\\" with
        // "a" and "b" gives "C:\\data\\a\\b".
        if (i > 0 || (!prefix.empty() && !IsSeparator(prefix.back()))) prefix += u'\\';
        prefix += parts[i];
    }
    return prefix;
}

bool UnitsMatch(char16_t a, char16_t b, bool caseSensitive) {
    return caseSensitive ? a == b : Platform::FoldCaseAscii(a) == Platform::FoldCaseAscii(b);
}

}  // namespace

WString GetParentPath(const WString& path, bool keepSeparator) {
    size_t root = NetworkRootLength(path);
    size_t separator = path.find_last_of(u"\\/:");
    // Separators inside the server and share do not count, so the cut can never fall within a
    // network root.
    bool hasSeparator = separator != WString::npos && separator >= root;
    WString last = hasSeparator ? path.Mid(separator + 1, WString::npos) : path;
    WString parent;
    if (root > 0 && !hasSeparator) return path;
    // Cutting off a final ".." would name a different folder, so such a path stays whole; the same
    // goes for "a\\", which already names a folder.
    if (last.empty() || last == u"." || last == u"..") {
        parent = path;
    } else if (hasSeparator) {
        // "a\\b.txt" gives "a\\" and "C:b.txt" gives "C:". A bare "b.txt" reaches neither branch,
        // so its parent is empty.
        parent = path.Left(separator + 1);
    }
    if (!keepSeparator) RemoveTrailingSeparators(parent, root);
    return parent;
}

WString GetModulePath() { return FolderOrEmpty(Platform::GetExecutablePath()); }

WString GetModuleFolder(bool keepSeparator) { return GetParentPath(GetModulePath(), keepSeparator); }

WString GetCurrentFolder() { return FolderOrEmpty(Platform::GetCurrentFolder()); }

// Expects a bare name, because the last dot is sought in the whole string; a name such as ".cfg"
// becomes empty.
WString RemoveExtension(const WString& name) {
    size_t dot = name.rfind(u'.');
    return dot == WString::npos ? name : name.Left(dot);
}

bool FileExists(const WString& path) { return Platform::GetPathKind(NativePathOf(path)) == Platform::PathKind::File; }

bool FolderExists(const WString& path) {
    return Platform::GetPathKind(NativePathOf(path)) == Platform::PathKind::Folder;
}

// Works from the outermost folder inwards, because a folder can only be made once its parent
// exists: "a\\b\\c.txt" checks "a", then "a\\b", and leaves "c.txt" alone. Folders made before a
// failure stay on the disk.
bool CreateFolderPath(const WString& path) {
    for (size_t i = 0; i < path.size(); ++i) {
        // A separator at index 0 has no folder name before it, so there is nothing to create.
        if (!IsSeparator(path[i]) || i == 0) continue;
        if (i > kMaxCreatePrefix) return false;
        std::string prefix = NativePathOf(path.Left(i));
        switch (Platform::GetPathKind(prefix)) {
            case Platform::PathKind::Folder: break;
            case Platform::PathKind::Missing:
                if (!Platform::MakeFolder(prefix)) return false;
                break;
            // Something other than a folder, such as a file, occupies the name, so nothing can be
            // created below it.
            default: return false;
        }
    }
    return true;
}

bool EnsureFolder(bool create, const WString& path) { return create ? CreateFolderPath(path) : FolderExists(path); }

bool HasDriveColon(const WString& path) { return path.find(u':') != WString::npos; }

bool IsDiskPath(const WString& path) { return HasDriveColon(path) || path.StartsWith(u"/"); }

bool IsPlainRelativeName(const WString& name) {
    return !HasDriveColon(name) && (name.empty() || (name[0] != u'.' && !IsSeparator(name[0])));
}

WString AppendPathComponent(const WString& base, const WString& part) {
    WString joined = base;
    WString tail = WithBackslashes(part);
    if (!joined.EndsWith(u"\\") && !tail.StartsWith(u"\\")) joined += u'\\';
    return joined + tail;
}

WString RemoveLastPathComponent(const WString& path) {
    WString result = WithBackslashes(path);
    bool trailing = result.EndsWith(u"\\");
    // The trailing separator has to go first, or the search would find it and remove nothing but
    // itself: "a\\b\\" becomes "a\\b", then "a", and ends as "a\\". A single component such as "a"
    // stays as it is.
    if (trailing) result.pop_back();
    size_t last = result.rfind(u'\\');
    if (last != WString::npos) result.erase(last);
    if (trailing) result += u'\\';
    return result;
}

WString JoinPath(const WString& base, const WString& relative) {
    WString result = WithBackslashes(base);
    std::vector<WString> parts;
    WithBackslashes(relative).Split(parts, u'\\', true, -1);
    for (const WString& part : parts) {
        if (part.empty() || part == u".") continue;
        // From "C:\\game", the relative path "..\\data/x" leads through "C:" and "C:\\data" to
        // "C:\\data\\x". A ".." with no separator left to cut at has no effect, so the result says
        // nothing about staying below base.
        result = part == u".." ? RemoveLastPathComponent(result) : AppendPathComponent(result, part);
    }
    return result;
}

// Meant for relative paths: a disk path would be appended to the current folder, which is why
// FileSource tests IsDiskPath first.
WString MakeAbsolutePath(const WString& path) { return JoinPath(GetCurrentFolder(), path); }

bool WildcardMatch(const WString& text, const WString& pattern, bool caseSensitive) {
    if (pattern.empty()) return true;
    // Greedy matching that returns to the last '*' on a mismatch: a match
    // exists exactly when one is found, without the exponential search of
    // trying every split recursively.
    size_t t = 0, p = 0;
    size_t starPattern = WString::npos, starText = 0;
    while (t < text.size()) {
        // The '*' test must come before the unit comparison, or a '*' in the text would match the
        // pattern's '*' as an ordinary character.
        if (p < pattern.size() && pattern[p] == u'*') {
            starPattern = p++;
            starText = t;
        } else if (p < pattern.size() && (pattern[p] == u'?' || UnitsMatch(pattern[p], text[t], caseSensitive))) {
            ++p;
            ++t;
        } else if (starPattern != WString::npos) {
            // Lets the last '*' swallow one more unit and retries from there. With "*b" against
            // "abcb", the first 'b' matches too early, the star then grows over "abc", and the
            // final 'b' completes the match.
            p = starPattern + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // Trailing stars match an empty run; anything else left over means the text ended too soon, as
    // with "a?" against "a".
    return p == pattern.size();
}

bool ResolveBelowRoot(const WString& root, const WString& relative, WString& out) {
    bool diskRoot = IsDiskPath(root);
    std::vector<WString> stack;
    // A relative root goes on the stack, so ".." may step out of it: "input\\" with "..\\data\\x"
    // gives "data\\x". A disk root stays off the stack, so "C:\\game\\" with "..\\x" finds it
    // empty and is refused. The test applies at every component, so a path that leaves and comes
    // back is refused too.
    bool inside = (diskRoot || ApplyComponents(SplitComponents(root), stack)) &&
                  ApplyComponents(SplitComponents(relative), stack);
    if (!inside) {
        LogFileSystem("refused a path that leaves its root", JoinComponents(root, {relative}));
        return false;
    }
    // A relative root is already part of the stack, so adding it as the prefix would double it.
    out = JoinComponents(diskRoot ? root : WString(), stack);
    return true;
}

std::string NativePathOf(const WString& path) { return Platform::ToNativePath(ToSystemBytes(path)); }

void LogFileSystem(const char* what, const WString& path) {
    std::fprintf(stderr, "file system: %s: %s\n", what, ToSystemBytes(path).c_str());
}

}  // namespace TarnEngine
