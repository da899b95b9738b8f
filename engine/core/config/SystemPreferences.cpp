/*
 * Reads, writes and chooses the start-up preferences. The flag table ties each attribute name to a
 * field, so Read and Write walk the same list. Loading tries the stored file, then the shipped
 * document, then the defaults; saving goes through Write and the store, and the display override
 * works on a plain value without touching the stored preferences.
 */
#include "engine/core/config/SystemPreferences.h"

#include "engine/core/app/CommandLine.h"
#include "engine/core/config/PreferenceFileStore.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/config/XmlNode.h"

namespace TarnEngine {
namespace {

constexpr char16_t SystemPrefsName[] = u"System.prefs";
constexpr char16_t DefaultSystemPrefsName[] = u"DefaultSystemPreferences.xml";
constexpr int32_t SystemPrefsVersion = 2;

struct Flag {
    const char16_t* attribute;
    bool SystemPreferences::*field;
};

// The attributes a file holds; "AutoDetectSoftware" is an element and never written.
constexpr Flag kFlags[] = {
    {u"Fullscreen", &SystemPreferences::fullscreen},
    {u"Widescreen", &SystemPreferences::widescreen},
    {u"AudioEnabled", &SystemPreferences::audioEnabled},
    {u"SoftwareDevice", &SystemPreferences::softwareDevice},
    {u"EnableVSync", &SystemPreferences::enableVSync},
};

}  // namespace

bool SystemPreferences::Read(const XmlNode& root) {
    // A missing version reads as 0 and is refused like a wrong one. The test comes before the
    // first assignment, so a refused tree leaves the fields alone.
    if (root.GetAttributeInt(u"Version", 0) != SystemPrefsVersion) return false;
    // The current value is only the fallback for a missing attribute; one that is present but
    // holds an unknown word sets the field to false.
    for (const Flag& flag : kFlags) this->*flag.field = root.GetAttributeBool(flag.attribute, this->*flag.field);
    const WString autoDetect = root.GetNodeValue(u"AutoDetectSoftware");
    // Unlike the attributes, a missing or empty element does not keep the field but sets it to
    // false.
    autoDetectSoftware = !autoDetect.empty() && WStringToUInt(autoDetect) != 0;
    return true;
}

std::unique_ptr<XmlNode> SystemPreferences::Write() const {
    auto root = std::make_unique<XmlNode>(u"Settings");
    root->SetAttribute(u"Version", WString::Format(u"%d", SystemPrefsVersion));
    for (const Flag& flag : kFlags) root->SetAttribute(flag.attribute, this->*flag.field ? u"1" : u"0");
    return root;
}

SystemPreferences DefaultSystemPreferences(bool fullscreenByDefault, bool vsyncAllowed) {
    SystemPreferences preferences;
    preferences.fullscreen = fullscreenByDefault;
    preferences.enableVSync = vsyncAllowed;
    return preferences;
}

// A stored file that cannot be used is removed, so the next exit writes a good one.
SystemPreferences LoadSystemPreferences(PreferenceFileStore& store, XmlDocumentCache* cache,
                                        SystemPreferences current, const SystemPreferences& defaults) {
    // A null result goes on to the shipped document and deletes nothing; a tree that loads but is
    // refused by Read leads straight to the defaults.
    if (std::unique_ptr<XmlNode> stored = store.Load(SystemPrefsName, true)) {
        if (current.Read(*stored)) return current;
        store.DeleteFile(SystemPrefsName, true);
        return defaults;
    }
    const XmlNode* shipped = cache ? cache->GetDocument(DefaultSystemPrefsName) : nullptr;
    if (shipped && current.Read(*shipped)) return current;
    return defaults;
}

bool SaveSystemPreferences(PreferenceFileStore& store, const SystemPreferences& preferences) {
    return store.Save(SystemPrefsName, true, *preferences.Write(), true);
}

bool OverrideDisplayMode(const CommandLine& commandLine, Platform::ModifierKeys heldKeys, bool fullscreen) {
    // The first match wins, so "-windowed" beats "-fullscreen", and so does Shift held without
    // Ctrl.
    if (commandLine.HasOption(u"-windowed") || commandLine.HasOption(u"-window")) return false;
    if (heldKeys.shift && !heldKeys.control) return false;
    if (commandLine.HasOption(u"-fullscreen")) return true;
    if (heldKeys.shift && heldKeys.control) return true;
    return fullscreen;
}

}  // namespace TarnEngine
