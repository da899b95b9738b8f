// Outside game data through the game's binary readers, the file chosen by
// FUZZ_GAME_DATA (0 "leveldata.bin", 1 "gamedata.bin", 2 the profile file
// "Setting"): no crash, no hang, no allocation beyond what the input's size
// allows. Whatever reads without fault must write and read back to the same
// bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/core/data/GameDataTypes.h"

namespace {

// The profile file: its version, then the player list.
struct ProfileFile {
    int32_t version = 0;
    SProfileList players;
    template <class V>
    void Visit(V& v) {
        v(u"version", version);
        v(u"players", players);
    }
};

#if FUZZ_GAME_DATA == 0
using Data = SLevelData;
#elif FUZZ_GAME_DATA == 1
using Data = SGameData;
#else
using Data = ProfileFile;
#endif

std::vector<uint8_t> Write(const Data& data) {
    KV::CMemoryOutputStream out;
    KV::WriteRecord(out, data);
    return out.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    KV::CMemoryInputStream in(std::vector<uint8_t>(bytes, bytes + size));
    Data data;
    KV::ReadRecord(in, data);
    if (in.IsCorrupt()) return 0;
    const std::vector<uint8_t> written = Write(data);
    KV::CMemoryInputStream again(written);
    Data reread;
    KV::ReadRecord(again, reread);
    if (again.IsCorrupt() || Write(reread) != written) std::abort();
    return 0;
}
