#pragma once
// The game's screen and control classes that data and scripts create by name.
// Each class registers itself (class record and Lua class) in its own file;
// this list names them all in the order the program builds their records,
// with each class's parent, which is at the same time its Lua parent class.
// A new screen or control class adds its row here.
//
// It also sets up and releases the screens' process-wide objects.

#include <span>

struct SGameClassEntry {
    const char* name;
    const char* parent;
};

// Every registered game class, in start-up order.
std::span<const SGameClassEntry> GetGameClassList();

// Whether every listed class is registered, under its parent; false, with a
// log line per fault, otherwise.
bool CheckGameClasses();

// Before the first frame: sets the double-click time and empties the
// running-fade reference.
void InitScreenGlobals();
// At exit: releases the running-fade reference.
void ReleaseScreenGlobals();
