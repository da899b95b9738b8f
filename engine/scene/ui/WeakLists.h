#pragma once
// Lists of weak handles as the user interface keeps them: dead entries are
// dropped before use, and membership is by the live object.

#include <algorithm>
#include <vector>

#include "engine/core/base/Referenced.h"

namespace TarnEngine {

template <class T>
void DropDead(std::vector<WeakRef<T>>& list) {
    std::erase_if(list, [](const WeakRef<T>& entry) { return !entry.Get(); });
}

template <class T, class U>
bool Contains(const std::vector<WeakRef<T>>& list, const U* object) {
    return std::any_of(list.begin(), list.end(), [object](const WeakRef<T>& entry) { return entry.Get() == object; });
}

}  // namespace TarnEngine
