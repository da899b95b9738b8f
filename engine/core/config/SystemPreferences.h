#pragma once
// The display and audio choices that outlive a run, stored as "System.prefs",
// and the override of the display mode by the command line and the keys held
// at start.

#include "engine/platform/Window.h"

namespace TarnEngine {

class CommandLine;

struct SystemPreferences {
    bool fullscreen = true;           // "Fullscreen"
    bool widescreen = false;          // "Widescreen": handed to the device
    bool audioEnabled = true;         // "AudioEnabled"
    bool enableVSync = true;          // "EnableVSync"
    bool softwareDevice = false;      // "SoftwareDevice": kept, nothing uses it
    bool autoDetectSoftware = false;  // element "AutoDetectSoftware": read, never written
};

// The display mode after the override, in this order: "-windowed" or
// "-window" gives a window; Shift without Ctrl gives a window; "-fullscreen"
// gives full screen; Ctrl+Shift gives full screen; otherwise the preference stays.
bool OverrideDisplayMode(const CommandLine& commandLine, Platform::ModifierKeys heldKeys, bool fullscreen);

}  // namespace TarnEngine
