/*
 * Turns the XML of the engine's settings into an EngineOptions value, from given text or from the
 * cached "engine.xml", and falls back to a default-constructed value when there is no document to
 * read.
 */
#include "engine/core/app/EngineOptions.h"

#include "engine/core/base/StringT.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/config/XmlNode.h"

namespace TarnEngine {
namespace {

struct FlagOption {
    const char16_t* name;
    bool EngineOptions::*flag;
};

constexpr FlagOption kFlagOptions[] = {
    {u"PauseOnLostFocus", &EngineOptions::pauseOnLostFocus},
    {u"HasCustomCursor", &EngineOptions::hasCustomCursor},
    {u"OpenGL", &EngineOptions::openGL},
    {u"DisableMipMap", &EngineOptions::disableMipMap},
};

EngineOptions EngineOptionsFrom(const XmlNode& root) {
    EngineOptions options;
    // Presence alone decides, so an OpenGL node whose text is "false" still turns the flag on. An
    // absent node writes false, replacing whatever default the flag had.
    for (const FlagOption& option : kFlagOptions) options.*option.flag = root.FindNode(option.name) != nullptr;
    // Unsigned with automatic base (0x hexadecimal, leading 0 octal), saturating at 32 bits.
    if (const XmlNode* count = root.FindNode(u"AudioChannelCount")) {
        options.audioChannelCount = WStringToUInt(count->GetValue());
    }
    return options;
}

}  // namespace

EngineOptions ParseEngineOptions(std::string_view xmlText) {
    XmlNode root;
    return root.Parse(xmlText, false) ? EngineOptionsFrom(root) : EngineOptions();
}

// A missing cache and a missing document both give the defaults, so callers get no sign of
// failure.
EngineOptions ReadEngineOptions() {
    XmlDocumentCache* cache = XmlDocumentCache::GetInstance();
    const XmlNode* root = cache ? cache->GetDocument(u"engine.xml") : nullptr;
    return root ? EngineOptionsFrom(*root) : EngineOptions();
}

}  // namespace TarnEngine
