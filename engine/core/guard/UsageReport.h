#pragma once
// Binding to the optional usage-reporting library ZEPHClient.
//
// The library is looked for in one folder only (the program's), as
// "ZEPHClientD.so" and then "ZEPHClient.so", and is never searched for along
// a library path. It offers 27 operations; the one with ordinal n is the
// exported C function "ZEPHClient_Ordinal_<n>". Texts cross as NUL-terminated
// UTF-16 strings (char16_t), numbers as double and int32_t, truth values as
// C++ bool. The signatures the engine uses:
//
//   1  bool (const void* parameters)            56-byte block, see MakeUsageReportParams
//   4  void (const char16_t* text)
//   5  void (double seconds, const char16_t* mode)
//   6  void (double seconds, const char16_t* mode, double number, const char16_t* reason)
//   7  void (double seconds, const char16_t* first, const char16_t* second)
//   8  void (double seconds, const char16_t* first, const char16_t* second, double number,
//            const char16_t* result)
//   9  void (double seconds, const char16_t* name)
//   10 void (double seconds, const char16_t* name, const char16_t* value, int32_t last)
//   13, 14, 16
//      void (double seconds, const char16_t* key, const char16_t* name, const char16_t* detail,
//            int32_t last)
//   17 void (double seconds, const char16_t* key, const char16_t* name, double value, int32_t last)
//   19 void (const char16_t* group, double seconds, const char16_t* const* keys,
//            const char* const* values, int32_t count, int32_t last)
//   22 void (const char16_t* const* names, const int32_t* numbers, int32_t count)
//   27 void ()
//
// Ordinals 2, 24 and 26 are bool (); the others (3, 11, 12, 15, 18, 20, 21,
// 23, 25) void (). They are bound but never called. `last` is always -1.
// An operation the library does not export does nothing.

#include "engine/platform/SharedLibrary.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace TarnEngine {

constexpr int kUsageReportSlotCount = 27;

// The block handed to ordinal 1: fourteen little-endian 32-bit words, zero
// except 0x0001000C at byte 8 and the build number at byte 32.
using UsageReportParams = std::array<unsigned char, 56>;
UsageReportParams MakeUsageReportParams(uint16_t buildNumber);

class UsageReport {
public:
    // Unbound: every operation does nothing and the initialisation answers false.
    UsageReport();
    ~UsageReport();
    UsageReport(const UsageReport&) = delete;
    UsageReport& operator=(const UsageReport&) = delete;

    // Loads the library from `folder` (an absolute path), binds every ordinal
    // it exports and calls ordinal 1 with the block. Returns that answer;
    // false as well when no library is there. The bound operations are used
    // whatever the answer. Call once.
    bool Bind(const std::string& folder, uint16_t buildNumber);

    // The end of the session (ordinal 4).
    void Shutdown(const char16_t* text);
    void ModeStart(double seconds, const char16_t* mode);
    void ModeEnd(double seconds, const char16_t* mode, double number, const char16_t* reason);
    void StageStart(double seconds, const char16_t* first, const char16_t* second);
    void StageEnd(double seconds, const char16_t* first, const char16_t* second, double number,
                  const char16_t* result);
    void Item(double seconds, const char16_t* name);
    void Value(double seconds, const char16_t* name, const char16_t* value);
    // The counted reports first send `number` as the named value "num", then
    // the event under the key "p0".
    void CountedAction(double seconds, const char16_t* name, const char16_t* detail, int32_t number);
    void CountedSkip(double seconds, const char16_t* name, const char16_t* detail, int32_t number);
    void CountedTip(double seconds, const char16_t* name, const char16_t* detail, int32_t number);
    void CountedResource(double seconds, const char16_t* name, double value, int32_t number);
    // The display options: "FullScreen", "SoftwareMode", "ForcedSoftware", "16Bit".
    void Options(double seconds, bool fullScreen, bool sixteenBit);
    // After every frame the device presented.
    void FramePresented();

private:
    template <int Ordinal, class... Args>
    auto Call(Args... args) const;
    void SetNumber(int32_t number) const;

    std::array<Platform::ExportedFunction, kUsageReportSlotCount> m_slots;
    std::unique_ptr<Platform::SharedLibrary> m_library;
};

}  // namespace TarnEngine
