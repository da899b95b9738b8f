#pragma once
// The game's screen and control classes that data and scripts create by name.
// Each class registers itself (class record and Lua class) in its own file;
// this list names them all in the order the program builds their records,
// with each class's parent, which is at the same time its Lua parent class.
// A new screen or control class adds its row here.

#include <span>

struct SGameClassEntry {
    const char* name;
    const char* parent;
};

// Every registered game class, parents before their children.
std::span<const SGameClassEntry> GetGameClassList();
