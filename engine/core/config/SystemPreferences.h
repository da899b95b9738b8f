#pragma once
// The display and audio choices that outlive a run, stored as "System.prefs",
// and the override of the display mode by the command line and the keys held
// at start.

#include <memory>

#include "engine/platform/Window.h"

namespace TarnEngine {

class CommandLine;
class PreferenceFileStore;
class XmlDocumentCache;
class XmlNode;

struct SystemPreferences {
    bool fullscreen = true;           // "Fullscreen"
    bool widescreen = false;          // "Widescreen": handed to the device
    bool audioEnabled = true;         // "AudioEnabled"
    bool enableVSync = true;          // "EnableVSync"
    bool softwareDevice = false;      // "SoftwareDevice": kept, nothing uses it
    bool autoDetectSoftware = false;  // element "AutoDetectSoftware": read, never written

    // Reads a "Settings" element whose "Version" is 2; a missing attribute
    // keeps its field. Any other version fails and changes nothing.
    bool Read(const XmlNode& root);
    // A new "Settings" tree: "Version" 2 and the five attributes as "1" or "0".
    std::unique_ptr<XmlNode> Write() const;

    friend bool operator==(const SystemPreferences&, const SystemPreferences&) = default;
};

// The preferences of the start-up record's choices when nothing can be read.
SystemPreferences DefaultSystemPreferences(bool fullscreenByDefault, bool vsyncAllowed);

// The preferences at start, read over `current`: "System.prefs" from the
// store (a file that does not read is deleted and the defaults apply);
// without it "DefaultSystemPreferences.xml" from the document cache; without
// that (or a cache) the defaults.
SystemPreferences LoadSystemPreferences(PreferenceFileStore& store, XmlDocumentCache* cache,
                                        SystemPreferences current, const SystemPreferences& defaults);
// Writes "System.prefs", protected; false when the file was not replaced.
bool SaveSystemPreferences(PreferenceFileStore& store, const SystemPreferences& preferences);

// The display mode after the override, in this order: "-windowed" or
// "-window" gives a window; Shift without Ctrl gives a window; "-fullscreen"
// gives full screen; Ctrl+Shift gives full screen; otherwise the preference stays.
bool OverrideDisplayMode(const CommandLine& commandLine, Platform::ModifierKeys heldKeys, bool fullscreen);

}  // namespace TarnEngine
