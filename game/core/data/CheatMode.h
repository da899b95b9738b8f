#pragma once
// The cheat flag that screens consult before offering developer shortcuts.
// Nothing in the game switches it on, so every shortcut it guards stays off.

// Always false in the game.
bool IsCheatMode();
