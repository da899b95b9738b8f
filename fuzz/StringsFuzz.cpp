// Outside text through the string conversions, number readers, Split and the
// formatter (as a format, with typed arguments): no crash, no hang, the UTF
// conversions round-trip whatever they accept, and system bytes always
// round-trip.
#include "engine/core/base/StringT.h"

#include <cstdlib>
#include <vector>

using namespace TarnEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const WString decoded = FromUtf8(bytes);
    if (!decoded.empty() && ToUtf8(decoded) != bytes) std::abort();
    if (ToSystemBytes(FromSystemBytes(bytes)) != bytes) std::abort();

    WString units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    const AString encoded = ToUtf8(units);
    if (!encoded.empty() && FromUtf8(encoded) != units) std::abort();
    ToSystemBytes(units);

    WStringToInt(units);
    WStringToUInt(units);
    WStringToFloat(units);
    std::vector<WString> parts;
    units.Split(parts, size ? char16_t(data[0]) : u',', size > 1 && (data[1] & 1), size > 2 ? int(data[2] % 5) - 1 : -1);

    const WString format(units.c_str());
    WString::Format(format.c_str(), 42, -7LL, 3.5, u"wide", "narrow", nullptr, 'c');
    const AString narrowFormat(bytes.substr(0, bytes.find('\0')));
    AString::Format(narrowFormat.c_str(), 42, -7LL, 3.5, u"wide", "narrow", nullptr, 'c');
    return 0;
}
