#pragma once
// Internal expectations that the debug build (liblumoD) reports on stderr
// when they break; the release build does not check them. A report never
// stops the host: several expectations concern what the service sends.

#ifdef LUMO_DEBUG_CHECKS
namespace lumo {
void ReportBrokenExpectation(const char* expectation, const char* file, int line);
}
#define LUMO_EXPECT(condition, message) \
    ((condition) ? void(0) : ::lumo::ReportBrokenExpectation(message, __FILE__, __LINE__))
#else
#define LUMO_EXPECT(condition, message) void(0)
#endif
