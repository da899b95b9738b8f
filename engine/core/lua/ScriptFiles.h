#pragma once
// Where script files come from. Scripts and preprocessor includes name
// files below "script\\"; the reader installed here turns such an engine
// path into the file's bytes (the virtual file system, once it is mounted).

#include <functional>

#include "engine/core/base/StringT.h"

namespace TarnEngine {

// Fills bytes with the whole file and returns true; false when there is no such file.
using ScriptFileReader = std::function<bool(const WString& path, AString& bytes)>;

// Installs the reader; an empty reader finds no file.
void SetScriptFileReader(ScriptFileReader reader);

// The bytes of the file at the engine path through the installed reader.
bool ReadScriptFile(const WString& path, AString& bytes);

// Names that scripts give must stay below the script folder: a name with a
// drive colon or a ".." is refused.
bool IsSafeScriptName(std::u16string_view name);

// The engine path of a script or include name: '/' becomes '\\' and the
// name goes below "script\\".
WString ScriptPath(const WString& name);

}  // namespace TarnEngine
