#pragma once
// The game's screen and control classes that data and scripts create by name.
// Each class registers itself (class record and Lua class) in its own file;
// this list names them all, parents before their children, with each
// class's record parent and Lua parent (the same class for every game class;
// "FBScreen" derives from the game dialog but is registered under the engine
// screen). A new screen or control class adds its row here.

#include <span>

struct SGameClassEntry {
    const char* name;
    const char* parent;
    const char* luaParent;
};

// Every registered game class, parents before their children.
std::span<const SGameClassEntry> GetGameClassList();
