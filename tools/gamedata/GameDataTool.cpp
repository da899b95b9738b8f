// The game data tool: writes "leveldata.bin" and "gamedata.bin" from their
// readable XML form, and reads them back into that form.
//
//   gamedata_tool pack   leveldata|gamedata <source.xml> <out.bin>
//   gamedata_tool unpack leveldata|gamedata <in.bin> <out.xml>
//
// Packing also checks the rules the game relies on (stage indexes within
// their kind's list) and refuses data that breaks them.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/Paths.h"
#include "engine/core/fs/Stream.h"
#include "game/core/data/GameDataFiles.h"
#include "tools/gamedata/GameDataCheck.h"
#include "tools/gamedata/GameDataXml.h"

using namespace TarnEngine;

namespace {

// Fails on a short read as well as on a file that does not open, so true means the whole file is
// in bytes.
bool ReadBytes(const char* path, std::vector<uint8_t>& bytes) {
    FileSource file(FromUtf8(path), false, false);
    if (!file.IsOpen()) return false;
    bytes.resize(file.GetSize());
    uint32_t read = 0;
    return file.ReadAt(0, bytes.data(), static_cast<uint32_t>(bytes.size()), &read) && read == bytes.size();
}

bool WriteBytes(const char* path, const std::vector<uint8_t>& bytes) {
    FileSystemManager files;
    const WString target = FromUtf8(path);
    // A target that is not yet a disk path is made absolute before it is handed to WriteReplacing.
    return files.WriteReplacing(IsDiskPath(target) ? target : MakeAbsolutePath(target), bytes.data(), bytes.size());
}

// Reads, parses, converts, checks and writes in that order and returns 1 at the first step that
// fails, so the output is not touched unless the data passed all the steps before.
template <class T>
int Pack(const char* source, const char* out) {
    std::vector<uint8_t> text;
    XmlNode root;
    T data;
    if (!ReadBytes(source, text) || !root.Parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), false)) {
        std::fprintf(stderr, "gamedata_tool: %s is not readable game data\n", source);
        return 1;
    }
    std::string fault;
    if (!GameDataTool::FromXml(root, data, fault)) {
        std::fprintf(stderr, "gamedata_tool: %s: %s\n", source, fault.c_str());
        return 1;
    }
    // Prints every broken rule, not just the first, so one run shows them all; the second call
    // only decides whether to stop.
    for (const std::string& fault : GameDataTool::CheckData(data)) std::fprintf(stderr, "gamedata_tool: %s: %s\n", source, fault.c_str());
    if (!GameDataTool::CheckData(data).empty()) return 1;
    if (!WriteBytes(out, GameDataTool::ToBinary(data))) {
        std::fprintf(stderr, "gamedata_tool: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

// Reads the record, then requires that it used up the file exactly: running out of data and having
// bytes left over both fail. Nothing is written before that test.
template <class T>
int Unpack(const char* in, const char* out) {
    std::vector<uint8_t> bytes;
    T data;
    if (!ReadBytes(in, bytes)) {
        std::fprintf(stderr, "gamedata_tool: cannot read %s\n", in);
        return 1;
    }
    KV::CMemoryInputStream stream(std::move(bytes));
    KV::ReadRecord(stream, data);
    if (stream.HasEnded() || stream.GetRemaining() != 0) {
        // The stream's own fault text goes first; the two general messages serve only when it is
        // not corrupt.
        const char* fault = stream.IsCorrupt() ? stream.GetFault() : stream.HasEnded() ? "the data ends early" : "bytes after the data";
        std::fprintf(stderr, "gamedata_tool: %s: %s\n", in, fault);
        return 1;
    }
    const AString text = ToUtf8(GameDataTool::ToXml(data)->ToString());
    return WriteBytes(out, std::vector<uint8_t>(text.begin(), text.end())) ? 0 : 1;
}

// Exit code 2 marks a wrong command line, apart from 1 for files or data that fail.
int Usage() {
    std::fprintf(stderr, "usage: gamedata_tool pack|unpack leveldata|gamedata <in> <out>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The program name and the four arguments make 5.
    if (argc != 5) return Usage();
    const bool pack = std::strcmp(argv[1], "pack") == 0;
    if (!pack && std::strcmp(argv[1], "unpack") != 0) return Usage();
    // The second argument picks the record type and the first the direction; an unknown type name
    // falls through to the usage text.
    if (std::strcmp(argv[2], "leveldata") == 0) return pack ? Pack<SLevelData>(argv[3], argv[4]) : Unpack<SLevelData>(argv[3], argv[4]);
    if (std::strcmp(argv[2], "gamedata") == 0) return pack ? Pack<SGameData>(argv[3], argv[4]) : Unpack<SGameData>(argv[3], argv[4]);
    return Usage();
}
