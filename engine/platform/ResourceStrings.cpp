/*
 * Keeps the caller's table by pointer, without copying it, and scans it from the front, so the
 * first of two equal ids wins.
 */
#include "engine/platform/ResourceStrings.h"

namespace TarnEngine::Platform {
namespace {

const ResourceString* g_table = nullptr;
size_t g_count = 0;

}  // namespace

void RegisterResourceStrings(const ResourceString* table, size_t count) {
    g_table = table;
    g_count = table ? count : 0;
}

const char16_t* FindResourceString(uint32_t id) {
    for (size_t i = 0; i < g_count; ++i) {
        if (g_table[i].id == id) return g_table[i].text;
    }
    return nullptr;
}

}  // namespace TarnEngine::Platform
