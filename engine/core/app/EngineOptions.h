#pragma once
// The engine's options from "engine.xml": each is a child element of the
// document's root, found by its exact name, and counts when present, whatever
// its content, except the channel count, which is read from the element's text.
// The frame clock reads its own two settings from the same document.

#include <cstdint>
#include <string_view>

namespace TarnEngine {

struct EngineOptions {
    bool pauseOnLostFocus = false;  // "PauseOnLostFocus": pause while the window is inactive
    bool hasCustomCursor = false;   // "HasCustomCursor": hide the system cursor over the window
    uint32_t audioChannelCount = 16;  // "AudioChannelCount"
    bool openGL = false;            // "OpenGL": the OpenGL device instead of Direct3D 9
    bool disableMipMap = false;     // "DisableMipMap": textures without mipmaps
};

// The options of an "engine.xml" text; a text that does not parse gives the defaults.
EngineOptions ParseEngineOptions(std::string_view xmlText);
// The options of "engine.xml" from the XML document cache (the mounted
// sources); a missing or unreadable file, or no cache, gives the defaults.
EngineOptions ReadEngineOptions();

}  // namespace TarnEngine
