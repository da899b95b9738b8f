/*
 * Forwards usage events to an optional shared library through a table of function pointers, one
 * slot per ordinal. The table starts out filled with functions that do nothing, so every reporting
 * method may be called whether or not a library was found. Bind loads the library, replaces the
 * slots whose exports exist and then calls ordinal 1 with a parameter block. Call casts a slot
 * back to the type that Slot gives for its ordinal and passes the arguments on.
 */
#include "engine/core/guard/UsageReport.h"

#include <string>
#include <utility>

namespace TarnEngine {

namespace {

using Wide = const char16_t*;

// The type of each ordinal's function; ordinals without their own entry are
// bound but never called.
template <int Ordinal>
struct Slot {
    using Type = void();
};
// These types must agree with the library's functions. The table stores untyped pointers, so the
// compiler cannot notice a wrong parameter list; it would show only as a bad call at run time.
template <> struct Slot<1> { using Type = bool(const void*); };
template <> struct Slot<2> { using Type = bool(); };
template <> struct Slot<4> { using Type = void(Wide); };
template <> struct Slot<5> { using Type = void(double, Wide); };
template <> struct Slot<6> { using Type = void(double, Wide, double, Wide); };
template <> struct Slot<7> { using Type = void(double, Wide, Wide); };
template <> struct Slot<8> { using Type = void(double, Wide, Wide, double, Wide); };
template <> struct Slot<9> { using Type = void(double, Wide); };
template <> struct Slot<10> { using Type = void(double, Wide, Wide, int32_t); };
template <> struct Slot<13> { using Type = void(double, Wide, Wide, Wide, int32_t); };
template <> struct Slot<14> { using Type = void(double, Wide, Wide, Wide, int32_t); };
template <> struct Slot<16> { using Type = void(double, Wide, Wide, Wide, int32_t); };
template <> struct Slot<17> { using Type = void(double, Wide, Wide, double, int32_t); };
template <> struct Slot<19> { using Type = void(Wide, double, const Wide*, const char* const*, int32_t, int32_t); };
template <> struct Slot<22> { using Type = void(const Wide*, const int32_t*, int32_t); };
template <> struct Slot<24> { using Type = bool(); };
template <> struct Slot<26> { using Type = bool(); };

// What an unbound slot does: nothing, answering false where an answer is due.
template <class Result, class... Args>
Result DoNothing(Args...) {
    // Value-initialisation gives false for bool and is also valid for void, so one template covers
    // both kinds of slot.
    return Result();
}

// The parameter serves only to deduce the result and argument types, which is why the caller can
// pass a null pointer.
template <class Result, class... Args>
Platform::ExportedFunction DefaultFor(Result (*)(Args...)) {
    return reinterpret_cast<Platform::ExportedFunction>(&DoNothing<Result, Args...>);
}

template <size_t... Index>
std::array<Platform::ExportedFunction, kUsageReportSlotCount> MakeDefaults(std::index_sequence<Index...>) {
    // Indices count from 0 and ordinals from 1, so element 0 is built from Slot<1>, the same shift
    // that Call and Bind use.
    return {DefaultFor(static_cast<typename Slot<Index + 1>::Type*>(nullptr))...};
}

const char* const kLibraryNames[] = {"ZEPHClientD.so", "ZEPHClient.so"};

// A negative count that tells the library the argument list ends here.
constexpr int32_t kLast = -1;

void PutWord(UsageReportParams& block, size_t offset, uint32_t value) {
    // Stores the low byte first whatever the host's byte order: 0x0001000C at offset 8 becomes 0C
    // 00 01 00 in bytes 8 to 11.
    for (size_t i = 0; i < 4; ++i) block[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

template <int Ordinal, class... Args>
auto UsageReport::Call(Args... args) const {
    using Type = typename Slot<Ordinal>::Type;
    // Type comes from the slot and not from the deduced Args, so arguments convert to the declared
    // parameter types as in an ordinary call.
    return reinterpret_cast<Type*>(m_slots[Ordinal - 1])(args...);
}

UsageReportParams MakeUsageReportParams(uint16_t buildNumber) {
    UsageReportParams block {};
    PutWord(block, 8, 0x0001000C);
    // The 16-bit build number is widened to a full word: 1226 is 0x04CA and is stored as CA 04 00
    // 00.
    PutWord(block, 32, buildNumber);
    return block;
}

UsageReport::UsageReport() : m_slots(MakeDefaults(std::make_index_sequence<kUsageReportSlotCount>())) {}

UsageReport::~UsageReport() = default;

bool UsageReport::Bind(const std::string& folder, uint16_t buildNumber) {
    const UsageReportParams block = MakeUsageReportParams(buildNumber);
    for (const char* name : kLibraryNames) {
        // The names are tried in order and the first library that opens is kept. It is held in a
        // member because the slots will point into its code.
        m_library = Platform::SharedLibrary::OpenInFolder(folder, name);
        if (m_library) break;
    }
    if (!m_library) return false;
    for (int ordinal = 1; ordinal <= kUsageReportSlotCount; ++ordinal) {
        const std::string exportName = "ZEPHClient_Ordinal_" + std::to_string(ordinal);
        // A missing export leaves the default in place, so a library with only some of the
        // ordinals still works.
        if (Platform::ExportedFunction found = m_library->Find(exportName.c_str())) m_slots[ordinal - 1] = found;
    }
    // The library's answer decides the result. If it lacks ordinal 1, the default answers false
    // and Bind reports failure, though the other slots found stay bound.
    return Call<1>(static_cast<const void*>(block.data()));
}

void UsageReport::Shutdown(const char16_t* text) { Call<4>(text); }

void UsageReport::ModeStart(double seconds, const char16_t* mode) { Call<5>(seconds, mode); }

void UsageReport::ModeEnd(double seconds, const char16_t* mode, double number, const char16_t* reason) {
    Call<6>(seconds, mode, number, reason);
}

void UsageReport::StageStart(double seconds, const char16_t* first, const char16_t* second) {
    Call<7>(seconds, first, second);
}

void UsageReport::StageEnd(double seconds, const char16_t* first, const char16_t* second, double number,
                           const char16_t* result) {
    Call<8>(seconds, first, second, number, result);
}

void UsageReport::Item(double seconds, const char16_t* name) { Call<9>(seconds, name); }

void UsageReport::Value(double seconds, const char16_t* name, const char16_t* value) {
    Call<10>(seconds, name, value, kLast);
}

void UsageReport::SetNumber(int32_t number) const {
    // Names and values travel as parallel arrays, with their length as the last argument; here it
    // is 1.
    const char16_t* const names[] = {u"num"};
    const int32_t numbers[] = {number};
    Call<22>(names, numbers, int32_t{1});
}

void UsageReport::CountedAction(double seconds, const char16_t* name, const char16_t* detail, int32_t number) {
    // The number goes ahead through ordinal 22, because the argument list of the call below has no
    // place for it. The other counted methods follow the same order.
    SetNumber(number);
    Call<13>(seconds, u"p0", name, detail, kLast);
}

void UsageReport::CountedSkip(double seconds, const char16_t* name, const char16_t* detail, int32_t number) {
    SetNumber(number);
    Call<14>(seconds, u"p0", name, detail, kLast);
}

void UsageReport::CountedTip(double seconds, const char16_t* name, const char16_t* detail, int32_t number) {
    SetNumber(number);
    Call<16>(seconds, u"p0", name, detail, kLast);
}

void UsageReport::CountedResource(double seconds, const char16_t* name, double value, int32_t number) {
    SetNumber(number);
    // Unlike the three methods above, this ordinal takes a double where they pass the detail text.
    Call<17>(seconds, u"p0", name, value, kLast);
}

void UsageReport::Options(double seconds, bool fullScreen, bool sixteenBit) {
    // Keys and values are matched by position, and the count of 4 passed below must change along
    // with both arrays. Keys are UTF-16 while values are plain char strings; the two software
    // entries are always "0".
    const char16_t* const keys[] = {u"FullScreen", u"SoftwareMode", u"ForcedSoftware", u"16Bit"};
    const char* const values[] = {fullScreen ? "1" : "0", "0", "0", sixteenBit ? "1" : "0"};
    Call<19>(u"Options", seconds, keys, values, int32_t{4}, kLast);
}

// Ordinal 27 has no Slot entry of its own, so the general type void() applies and nothing is
// passed.
void UsageReport::FramePresented() { Call<27>(); }

}  // namespace TarnEngine
