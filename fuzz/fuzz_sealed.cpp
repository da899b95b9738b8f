// Hands the input to the file system as a file of a mounted source, so its
// trailer is read and, when it marks the file sealed, its body checked and
// deciphered.
#include <cstdint>
#include <vector>

#include "InputSource.h"

using namespace TarnEngine;
using Fuzz::InputSource;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FileSystemManager files;
    files.AddSource(new InputSource(data, size));
    Ref<StreamSourceCounted> stream = files.Open(u"input.bin");
    if (stream && stream->IsOpen()) {
        std::vector<uint8_t> bytes(stream->GetSize());
        stream->ReadAt(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
        StreamCursor cursor(stream);
        cursor.ReadAll();
    }
    return 0;
}
