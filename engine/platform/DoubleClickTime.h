#pragma once
// The desktop's double-click time: the longest pause between two clicks that
// still makes them a double click.

#include <string_view>

namespace TarnEngine::Platform {

// Used when the desktop names no double-click time.
inline constexpr float kDefaultDoubleClickSeconds = 0.5f;

// A setting's text, a decimal number of milliseconds, in seconds within
// 0.1 … 0.9; text that does not start with a number reads as 0, so 0.1.
float DoubleClickSecondsFromText(std::string_view milliseconds);

// The GTK setting "gtk-double-click-time" of the user's settings file
// ($XDG_CONFIG_HOME/gtk-3.0/settings.ini, else the gtk-4.0 one), read as
// above; the default when no file names it.
float ReadDoubleClickSeconds();

}  // namespace TarnEngine::Platform
