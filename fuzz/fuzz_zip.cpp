// Indexes the input as a mounted archive and opens every entry through the
// file system, as the engine reads its data: no input may crash, hang or
// allocate without bound.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/ZipSource.h"

using namespace TarnEngine;

namespace {

// Archives are opened below the working folder: the input goes to a file of
// this run's own there, removed at exit. (Changing the working folder would
// lose libFuzzer's relative corpus paths.)
const WString& ArchiveName() {
    static WString name;
    if (name.empty()) {
        name = FromUtf8("quarnel-fuzz-zip-" + std::to_string(std::random_device()()) + ".dat");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(ToUtf8(ArchiveName()), ignored);
        });
    }
    return name;
}

void ReadWhole(const Ref<StreamSourceCounted>& stream) {
    if (!stream || !stream->IsOpen()) return;
    std::vector<uint8_t> bytes(stream->GetSize());
    stream->ReadAt(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->GetMemoryRegion();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(ToUtf8(ArchiveName()), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FileSystemManager files;
    auto* archive = new FSCompressedSource(ArchiveName(), u"Fuzz");
    files.AddSource(archive);
    files.AddSource(new FSSingleFileCompressedSource(ArchiveName(), u"Fuzz"));
    std::vector<WString> names, folders;
    files.List(u"*", &names, &folders);
    files.List(u"*/*", &names, &folders);
    for (const WString& name : archive->GetEntryNames()) {
        files.Exists(name);
        ReadWhole(files.Open(name));
    }
    for (const WString& name : names) ReadWhole(files.Open(name));
    return 0;
}
