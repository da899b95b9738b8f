#pragma once
// The browser dialog's tests run on an X server of their own: Xvfb, started
// once per test process on a free display number and stopped when the
// process ends, so they neither need nor disturb the developer's display.
// GTK starts on it, and WebKit keeps its data and cache in a scratch folder.

namespace LumoTest {

// Starts the display and GTK on it at the first call; false when either cannot start.
bool StartOwnDisplay();

// Handles what GTK and WebKit have pending, for at most `milliseconds`.
void PumpEvents(int milliseconds);

}  // namespace LumoTest
