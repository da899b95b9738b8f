#pragma once
// The engine's path functions. Engine paths are wide strings whose separators
// are '\\' or '/'; a path is a disk path when it carries a drive colon or
// begins with '/', and relative to the working folder otherwise.

#include <string>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

// The path without its last component: with keepSeparator the separator
// before it stays, without it trailing separators go. Components end at '\\',
// '/' or ':'; a path whose last component is ".", ".." or empty is returned
// whole; a path beginning with two backslashes keeps its server and share.
WString GetParentPath(const WString& path, bool keepSeparator);
// The program file's full path; empty when it cannot be had or is longer
// than 1024 units.
WString GetModulePath();
// The folder of the program file.
WString GetModuleFolder(bool keepSeparator);
// The process's current folder (at most 1024 units, else empty).
WString GetCurrentFolder();
// The name without its last '.' and what follows.
WString RemoveExtension(const WString& name);
// The path names an existing file (not a folder).
bool FileExists(const WString& path);
// The path names an existing folder.
bool FolderExists(const WString& path);
// Creates every missing folder before each separator of the path (so the last
// component only when the path ends with one); false on the first failure.
bool CreateFolderPath(const WString& path);
// With create, CreateFolderPath; without, FolderExists.
bool EnsureFolder(bool create, const WString& path);
// The path contains a ':' anywhere.
bool HasDriveColon(const WString& path);
// The path goes to the disk as it stands: a drive colon, or a leading '/'.
bool IsDiskPath(const WString& path);
// No ':' anywhere and the first unit is none of '.', '/', '\\'.
bool IsPlainRelativeName(const WString& name);
// part with '/' turned into '\\', joined to base by exactly one '\\'.
WString AppendPathComponent(const WString& base, const WString& part);
// The path without its last component, keeping a trailing '\\' when it had one.
WString RemoveLastPathComponent(const WString& path);
// base with each part of relative applied: "." and empty parts skipped, ".."
// removing the last component, others appended.
WString JoinPath(const WString& base, const WString& relative);
// JoinPath of the current folder and the path.
WString MakeAbsolutePath(const WString& path);
// '?' matches one unit, '*' any run (separators too); other units match
// themselves, ignoring the case of A to Z unless caseSensitive. The empty
// pattern matches everything.
bool WildcardMatch(const WString& text, const WString& pattern, bool caseSensitive);

// root joined with the relative path, "." and ".." applied, for a path that
// comes from data or a script and must stay below root. A relative root is
// itself relative to the working folder and may be stepped out of as far as
// the working folder; a disk root may not be left at all. On an escape the
// path is refused with a log line and out is left alone.
bool ResolveBelowRoot(const WString& root, const WString& relative, WString& out);

// The native path of an engine path (see Platform::ToNativePath).
std::string NativePathOf(const WString& path);

// The file system's one log line (stderr until the engine's logger writes lines).
void LogFileSystem(const char* what, const WString& path);

}  // namespace TarnEngine
