#pragma once
// The cheat flag that screens consult before offering developer shortcuts,
// and the shortcuts themselves. Nothing in the game switches the flag on, so
// every shortcut it guards stays off; tests switch it to reach them.

// False in the game.
bool IsCheatMode();
// For tests only: switches the flag.
void SetCheatModeForTesting(bool on);

// Every achievement from 3 to 14 below level 3 goes up one level, with its pop-up queued.
void CheatRaiseAchievements();
// Every level of the catalogue's equipment 1 to 10 becomes owned; slots 5 and 6 open.
void CheatCompleteAllEquipment();
// Every level of the catalogue's equipment 1 to 10 not owned becomes revealed; slots 5 and 6 open.
void CheatRevealAllEquipment();
// Every journal page becomes found and the page count the number of pages; nothing is saved.
void CheatOpenJournal();
// The item grants have nothing to grant: they do nothing.
void CheatGrantAllItems();
// Always false.
bool CheatGrantRandomItem();
