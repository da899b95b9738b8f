/*
 * Turns the attributes of a configuration element into load flags and placement values, falling
 * back to the given defaults attribute by attribute. The library calls it first for the general
 * options, over the built-in ones, and then for each face entry over that result, so settings pass
 * down in two steps.
 */
#include "engine/render/text/font/FontRenderOptions.h"

#include <array>

namespace TarnEngine {

namespace {

struct AntialiasMode {
    const char16_t* name;
    uint32_t target;
};

// Any other value gives no target bit.
constexpr std::array<AntialiasMode, 3> kAntialiasModes = {{
    {u"normal", 0},
    {u"light", kLoadTargetLight},
    {u"none", kLoadTargetMono},
}};

struct HintingSwitch {
    const char16_t* attribute;
    uint32_t flag;
};

constexpr std::array<HintingSwitch, 3> kHintingSwitches = {{
    {u"disableHinting", kLoadNoHinting},
    {u"disableAutoHinting", kLoadNoAutohint},
    {u"forceAutoHinting", kLoadForceAutohint},
}};

}  // namespace

FontRenderOptions FontRenderOptions::BuiltInDefaults() {
    FontRenderOptions options;
    options.gamma = 1.1;
    options.heightMultiplier = 1.07;
    options.leftOffset = {2, -3};
    options.centerOffset = {0, -3};
    options.rightOffset = {-3, -3};
    return options;
}

// The flags are rebuilt from 0 rather than copied, so an attribute can also switch a default off.
// With default flags 0x10008, no antialias attribute and forceAutoHinting set, the result is
// 0x10000 | 0x20 | 0x8 = 0x10028.
FontRenderOptions FontRenderOptions::Read(const XmlNode& element, const FontRenderOptions& defaults) {
    FontRenderOptions options;
    const WString antialias = element.GetAttribute(u"antialias", WString());
    if (antialias.empty()) {
        // Only the target bits are inherited here; the hinting bits follow in the loop below.
        options.loadFlags = defaults.loadFlags & kLoadTargetBits;
    } else {
        for (const AntialiasMode& mode : kAntialiasModes) {
            if (antialias == mode.name) options.loadFlags = mode.target;
        }
    }
    for (const HintingSwitch& hinting : kHintingSwitches) {
        if (element.GetAttributeBool(hinting.attribute, (defaults.loadFlags & hinting.flag) != 0)) {
            options.loadFlags |= hinting.flag;
        }
    }
    // Set whatever the element or the defaults say, so embedded bitmaps are not chosen over
    // outlines.
    options.loadFlags |= kLoadNoBitmap;
    options.gamma = element.GetAttributeDouble(u"gamma", defaults.gamma);
    options.tracking = element.GetAttributeInt(u"tracking", defaults.tracking);
    options.heightMultiplier = element.GetAttributeDouble(u"heightMultiplier", defaults.heightMultiplier);
    options.leftOffset = element.GetAttributePoint(u"offsetLeftAlign", defaults.leftOffset);
    options.centerOffset = element.GetAttributePoint(u"offsetCenterAlign", defaults.centerOffset);
    options.rightOffset = element.GetAttributePoint(u"offsetRightAlign", defaults.rightOffset);
    return options;
}

}  // namespace TarnEngine
