#include "engine/core/lua/ScriptFiles.h"

namespace TarnEngine {

namespace {

ScriptFileReader& Reader() {
    static ScriptFileReader reader;
    return reader;
}

}  // namespace

void SetScriptFileReader(ScriptFileReader reader) { Reader() = std::move(reader); }

bool ReadScriptFile(const WString& path, AString& bytes) {
    const ScriptFileReader& reader = Reader();
    return reader && reader(path, bytes);
}

bool IsSafeScriptName(std::u16string_view name) {
    return name.find(u':') == std::u16string_view::npos && name.find(u"..") == std::u16string_view::npos;
}

WString ScriptPath(const WString& name) {
    WString path = u"script\\" + name;
    path.ReplaceChar(u'/', u'\\');
    return path;
}

}  // namespace TarnEngine
