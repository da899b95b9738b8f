#pragma once
// A list of named sounds played one after the other, each faded in and out
// over a second at the current player's effects volume, once or in a loop.
// The owner calls Update every frame.

#include <cstdint>
#include <vector>

#include "engine/core/base/StringT.h"

class SoundPlaylist {
public:
    void Add(const TarnEngine::WString& name) { names.push_back(name); }
    void Clear() { names.clear(); }
    // Fades the first sound in; false for an empty list.
    bool Start(bool loop, bool flag);
    // Once the current sound has ended, fades the next one in (the first
    // again with loop); without loop the list stops after its last sound.
    void Update();
    // Fades the current sound out and stops the list.
    void Stop();

    std::vector<TarnEngine::WString> names;
    bool playing = false;
    bool loop = false;
    bool startFlag = false;  // stored, not read
    int32_t current = 0;
};
