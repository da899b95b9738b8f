#pragma once
// Script files: scripts and preprocessor includes name files below
// "script\\", read through the virtual file system.

#include <string_view>
#include <vector>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

// Fills bytes with the whole file at the engine path; false when there is no
// file system or no such file.
bool ReadScriptFile(const WString& path, AString& bytes);

// The names of the files matching the pattern ("script\\menus\\*.luc"), in
// the order the file system lists them.
std::vector<WString> ListScriptFiles(const WString& pattern);

// Names that scripts give must stay below the script folder: a name with a
// drive colon or a ".." is refused.
bool IsSafeScriptName(std::u16string_view name);

// The engine path of a script or include name: '/' becomes '\\' and the
// name goes below "script\\".
WString ScriptPath(const WString& name);

}  // namespace TarnEngine
