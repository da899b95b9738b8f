#pragma once
// The program's string table. Where a Windows program keeps its texts as a
// resource of its own module, the program registers a built-in table at start.

#include <cstddef>
#include <cstdint>

namespace TarnEngine::Platform {

struct ResourceString {
    uint32_t id;
    const char16_t* text;  // NUL-terminated; kept alive by the caller
};

// Makes the table the program's string table, replacing an earlier one; a
// null table (or a count of 0) leaves the program without texts.
void RegisterResourceStrings(const ResourceString* table, size_t count);

// The text registered under the id, or null when there is none.
const char16_t* FindResourceString(uint32_t id);

}  // namespace TarnEngine::Platform
