// A stand-in for the optional usage-reporting library, built for the tests
// only: every export records its ordinal and arguments as a line of text, and
// the initialisation keeps a copy of the parameter block. Ordinal 9 is left
// out on purpose, to show that a missing export keeps its default, except in
// the variant built with RECORDER_ITEMS, for the tests that listen for items.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Turns calls into text that a test can compare, in the order they came, with an expected string.
// The numbered exports format their arguments with Text and Number and pass them to Record,
// directly or through RecordCounted, which appends one line to g_log. That log and the block
// copied by ordinal 1 are static state shared by the exports and changed without a lock, so calls
// must not overlap. A test reads both through the UsageRecorder functions and clears them before
// the next run.
#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))
#ifndef RECORDER_ITEMS
#define RECORDER_ITEMS 0
#endif

namespace {

std::string g_log;
// Ordinal 1 reads exactly this many bytes from its argument, so the caller's block must be at
// least this long and not null.
unsigned char g_block[56];

// The tests send ASCII texts only.
std::string Text(const char16_t* text) {
    // A null pointer stays visible as a word, while an empty text leaves nothing between its
    // commas.
    if (!text) return "null";
    std::string narrow;
    for (; *text; ++text) narrow += static_cast<char>(*text);
    return narrow;
}

std::string Number(double value) {
    char text[32];
    // Six significant digits with trailing zeros dropped: 2.0 gives "2" and 1234567 gives
    // "1.23457e+06", so expected lines must be written that way.
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

void Record(int ordinal, const std::string& arguments) {
    // Ordinal 4 with "menu" adds "4(menu)" and a line end. Commas and brackets inside a text are
    // not escaped.
    g_log += std::to_string(ordinal) + "(" + arguments + ")\n";
}

// The detail arrives already formatted, so ordinals with a text detail and ordinal 17 with a
// number share one layout: 17 with 1.5, "k", "n", 3 and 0 gives "17(1.5,k,n,3,0)".
void RecordCounted(int ordinal, double seconds, const char16_t* key, const char16_t* name, const std::string& detail,
                   int last) {
    Record(ordinal, Number(seconds) + "," + Text(key) + "," + Text(name) + "," + detail + "," + std::to_string(last));
}

}  // namespace

RECORDER_EXPORT bool ZEPHClient_Ordinal_1(const void* block) {
    std::memcpy(g_block, block, sizeof(g_block));
    Record(1, "");
    // This macro has no default here, unlike RECORDER_ITEMS, so the build must define it.
    return RECORDER_ACCEPTS;
}

RECORDER_EXPORT bool ZEPHClient_Ordinal_2() {
    Record(2, "");
    return true;
}

RECORDER_EXPORT void ZEPHClient_Ordinal_4(const char16_t* text) { Record(4, Text(text)); }

RECORDER_EXPORT void ZEPHClient_Ordinal_5(double seconds, const char16_t* mode) {
    Record(5, Number(seconds) + "," + Text(mode));
}

RECORDER_EXPORT void ZEPHClient_Ordinal_6(double seconds, const char16_t* mode, double number,
                                          const char16_t* reason) {
    Record(6, Number(seconds) + "," + Text(mode) + "," + Number(number) + "," + Text(reason));
}

RECORDER_EXPORT void ZEPHClient_Ordinal_7(double seconds, const char16_t* first, const char16_t* second) {
    Record(7, Number(seconds) + "," + Text(first) + "," + Text(second));
}

RECORDER_EXPORT void ZEPHClient_Ordinal_8(double seconds, const char16_t* first, const char16_t* second,
                                          double number, const char16_t* result) {
    Record(8, Number(seconds) + "," + Text(first) + "," + Text(second) + "," + Number(number) + "," + Text(result));
}

#if RECORDER_ITEMS
RECORDER_EXPORT void ZEPHClient_Ordinal_9(double seconds, const char16_t* name) {
    Record(9, Number(seconds) + "," + Text(name));
}
#endif

RECORDER_EXPORT void ZEPHClient_Ordinal_10(double seconds, const char16_t* name, const char16_t* value, int last) {
    Record(10, Number(seconds) + "," + Text(name) + "," + Text(value) + "," + std::to_string(last));
}

RECORDER_EXPORT void ZEPHClient_Ordinal_13(double seconds, const char16_t* key, const char16_t* name,
                                           const char16_t* detail, int last) {
    RecordCounted(13, seconds, key, name, Text(detail), last);
}

RECORDER_EXPORT void ZEPHClient_Ordinal_14(double seconds, const char16_t* key, const char16_t* name,
                                           const char16_t* detail, int last) {
    RecordCounted(14, seconds, key, name, Text(detail), last);
}

RECORDER_EXPORT void ZEPHClient_Ordinal_16(double seconds, const char16_t* key, const char16_t* name,
                                           const char16_t* detail, int last) {
    RecordCounted(16, seconds, key, name, Text(detail), last);
}

RECORDER_EXPORT void ZEPHClient_Ordinal_17(double seconds, const char16_t* key, const char16_t* name, double value,
                                           int last) {
    RecordCounted(17, seconds, key, name, Number(value), last);
}

RECORDER_EXPORT void ZEPHClient_Ordinal_19(const char16_t* group, double seconds, const char16_t* const* keys,
                                           const char* const* values, int count, int last) {
    std::string pairs;
    // Each pair brings its own leading comma, so a count of zero adds nothing. Pairs a=1 and b=2
    // in group "g" at 2 seconds, with last 0, give "19(g,2,a=1,b=2,2,0)". A null key is written as
    // a word, but a value must not be null.
    for (int i = 0; i < count; ++i) pairs += "," + Text(keys[i]) + "=" + values[i];
    Record(19, Text(group) + "," + Number(seconds) + pairs + "," + std::to_string(count) + "," + std::to_string(last));
}

RECORDER_EXPORT void ZEPHClient_Ordinal_22(const char16_t* const* names, const int32_t* numbers, int count) {
    std::string pairs;
    // Here the comma follows each pair, since the count comes after them: "22(a=1,b=2,2)", or
    // "22(0)" for none.
    for (int i = 0; i < count; ++i) pairs += Text(names[i]) + "=" + std::to_string(numbers[i]) + ",";
    Record(22, pairs + std::to_string(count));
}

RECORDER_EXPORT void ZEPHClient_Ordinal_27() { Record(27, ""); }

// For the tests: what was received so far, and forgetting it.
RECORDER_EXPORT const char* UsageRecorder_Log() { return g_log.c_str(); }
// Points at the live array, so a later initialisation or clearing shows through the same pointer.
RECORDER_EXPORT const unsigned char* UsageRecorder_Block() { return g_block; }
// A pointer from UsageRecorder_Log must be fetched again after this, as after any recorded call,
// because changing the string can invalidate it.
RECORDER_EXPORT void UsageRecorder_Clear() {
    g_log.clear();
    std::memset(g_block, 0, sizeof(g_block));
}
