#include "engine/core/app/EngineOptions.h"

#include <tinyxml.h>

#include <string>

#include "engine/core/base/StringT.h"

namespace TarnEngine {
namespace {

// Unsigned with automatic base (0x hexadecimal, leading 0 octal), saturating at 32 bits.
uint32_t ReadUnsigned(const TiXmlElement& element) {
    const char* text = element.GetText();
    return WStringToUInt(FromUtf8(text ? text : ""));
}

struct FlagOption {
    const char* name;
    bool EngineOptions::*flag;
};

constexpr FlagOption kFlagOptions[] = {
    {"PauseOnLostFocus", &EngineOptions::pauseOnLostFocus},
    {"HasCustomCursor", &EngineOptions::hasCustomCursor},
    {"OpenGL", &EngineOptions::openGL},
    {"DisableMipMap", &EngineOptions::disableMipMap},
};

struct OptionalNumber {
    const char* name;
    std::optional<uint32_t> EngineOptions::*number;
};

constexpr OptionalNumber kOptionalNumbers[] = {
    {"SlowThresholdFPS", &EngineOptions::slowThresholdFPS},
    {"SlowAlertSeconds", &EngineOptions::slowAlertSeconds},
};

EngineOptions FromDocument(const TiXmlDocument& document) {
    EngineOptions options;
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root) return options;
    for (const FlagOption& option : kFlagOptions) {
        options.*option.flag = root->FirstChildElement(option.name) != nullptr;
    }
    if (const TiXmlElement* count = root->FirstChildElement("AudioChannelCount")) {
        options.audioChannelCount = ReadUnsigned(*count);
    }
    for (const OptionalNumber& option : kOptionalNumbers) {
        if (const TiXmlElement* element = root->FirstChildElement(option.name)) {
            options.*option.number = ReadUnsigned(*element);
        }
    }
    return options;
}

}  // namespace

EngineOptions ParseEngineOptions(std::string_view xmlText) {
    TiXmlDocument document;
    document.Parse(std::string(xmlText).c_str());
    return FromDocument(document);
}

EngineOptions ReadEngineOptions() {
    TiXmlDocument document;
    if (!document.LoadFile("engine.xml")) return {};
    return FromDocument(document);
}

}  // namespace TarnEngine
