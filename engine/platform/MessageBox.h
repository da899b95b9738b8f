#pragma once
// Modal error messages for the user.

#include <string>

namespace TarnEngine::Platform {

// True when a box can be shown: a display server is named and the video
// driver is not one of the headless ones.
bool HasDisplay();

// Writes "caption: text" to stderr, then, when a display exists, shows an
// error box with an OK button and returns once the user has closed it.
// Texts are UTF-8.
void ShowMessageBox(const std::string& text, const std::string& caption);

// The box alone, without the stderr line; false when it could not be shown.
bool ShowErrorBox(const std::string& text, const std::string& caption);

}  // namespace TarnEngine::Platform
