#pragma once
// The one converter from engine paths to the operating system's paths.
// Engine paths use '\\' or '/' as separators and name files case-insensitively,
// as the data was written for a file system that ignores case; a path that
// begins with '/' is a disk path of its own.

#include <string>
#include <string_view>

namespace TarnEngine::Platform {

// The native path for a UTF-8 engine path: separators become '/', and every
// component that does not exist as spelled is matched against its folder's
// names ignoring the case of A to Z. Components that match nothing are kept
// as given, so the result also serves to create a new file.
std::string ToNativePath(std::string_view enginePath);

}  // namespace TarnEngine::Platform
