#pragma once
// Where the library keeps what it writes for the user: its log and its
// cookies live in a folder of the user's own state folder, readable only by
// the user, never in the host's current folder.

#include <string>

namespace lumo {

// "<$XDG_STATE_HOME or ~/.local/state>/lumo", created with mode 0700 when
// missing; empty when there is no usable home.
std::string StateFolder();

// Creates `path` when missing and makes it readable and writable by the user only; false on failure.
bool MakePrivateFile(const std::string& path);

}  // namespace lumo
