// Writes the seed corpus of fuzz_gpos into the folder named on the command
// line: small kerning fonts of both pair formats and the selection cases.
#include "tests/engine/render/text/GposTestFonts.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace TarnEngine::Testing;

// Builds two pair subtables and one lookup in memory, then wraps them into named seeds that range
// from complete fonts down to a bare table. The whole list exists before the loop starts writing
// it. The folder must already be there, because opening a file creates no folder. The exit code is
// 2 for a wrong argument count and 1 at the first file that fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const GposBytes format1 = PairPosFormat1(0x0004, 0x0001, {{10, 20, {0, {-50}}, {0, {3}}}, {11, 21, {0, {40}}, {0, {0}}}});
    const GposBytes format2 = PairPosFormat2(5, 9, {{5, 6, 1}}, {{30, 31, 1}}, 2, 2, {0, -10, -20, 15});
    // Type 2 is pair adjustment in OpenType GPOS, so one lookup can hold both subtable formats.
    const GposLookup lookup{2, {format1, format2}};
    const struct {
        const char* name;
        GposBytes bytes;
    } seeds[] = {
        {"format1.otf", KerningFont({format1})},
        {"format2.otf", KerningFont({format2})},
        {"two_subtables.otf", KerningFont({format1, format2})},
        {"latn_second.otf", OtfWithGpos(GposTable({{"cyrl", std::vector<uint16_t>{0}}, {"latn", std::vector<uint16_t>{1}}},
                                                  {{"kern", {0}}, {"kern", {1, 0}}}, {lookup, lookup}))},
        {"gpos_table_only.bin", GposTable({{"latn", std::vector<uint16_t>{0}}}, {{"kern", {0}}}, {lookup})},
        {"truetype_flavour.otf", OtfWithGpos(GposTable({{"latn", std::vector<uint16_t>{0}}}, {{"kern", {0}}}, {lookup}),
                                             0x00010000)},
    };
    for (const auto& seed : seeds) {
        // Binary mode keeps bytes that equal a newline from being translated.
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
