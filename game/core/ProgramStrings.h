#pragma once
// The program's own string table: the texts the engine loads by id.

// Makes this program's table the one LoadResourceStringById reads; call
// first thing in the program entry.
void RegisterProgramStrings();
