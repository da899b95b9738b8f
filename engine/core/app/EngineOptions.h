#pragma once
// The engine's options from "engine.xml": each is a child element of the
// document's root and counts when present, whatever its content, except the
// numbers, which are read from the element's text.

#include <cstdint>
#include <optional>
#include <string_view>

namespace TarnEngine {

struct EngineOptions {
    bool pauseOnLostFocus = false;  // "PauseOnLostFocus": pause while the window is inactive
    bool hasCustomCursor = false;   // "HasCustomCursor": hide the system cursor over the window
    uint32_t audioChannelCount = 16;  // "AudioChannelCount"
    bool openGL = false;            // "OpenGL": the OpenGL device instead of Direct3D 9
    bool disableMipMap = false;     // "DisableMipMap": textures without mipmaps
    // "SlowThresholdFPS" and "SlowAlertSeconds"; the frame clock keeps its own
    // defaults for those that are absent.
    std::optional<uint32_t> slowThresholdFPS;
    std::optional<uint32_t> slowAlertSeconds;
};

// The options of an "engine.xml" text; a text that does not parse gives the defaults.
EngineOptions ParseEngineOptions(std::string_view xmlText);
// The options of "engine.xml" in the working folder; a missing or unreadable
// file gives the defaults.
EngineOptions ReadEngineOptions();

}  // namespace TarnEngine
