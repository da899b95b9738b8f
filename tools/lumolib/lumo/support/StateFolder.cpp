/*
 * Picks the user's state folder from the environment, creates whatever part of the path is
 * missing, and prepares private files. The environment and the folders are looked at again on each
 * call, so nothing is cached.
 */
#include "lumo/support/StateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lumo {

namespace {

// Relative values of the XDG variables are ignored, as the XDG rules ask.
std::string BaseFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return state;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state";
    return {};
}

bool MakeFolders(const std::string& path) {
    // The search starts at 1 to skip the root slash: "/a/b" makes "/a", then "/a/b", where no
    // slash is left and substr takes the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::string StateFolder() {
    const std::string base = BaseFolder();
    if (base.empty()) return {};
    const std::string folder = base + "/lumo";
    if (!MakeFolders(folder)) return {};
    return folder;
}

bool MakePrivateFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The mode given to open counts only for a new file, so an existing one is tightened here. Its
    // contents stay, as the open does not truncate.
    const bool ok = fchmod(fd, 0600) == 0;
    close(fd);
    return ok;
}

}  // namespace lumo
