// Hands the input to the file system as a file of a mounted source, so its
// trailer is read and, when it marks the file sealed, its body checked and
// deciphered.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/fs/FileSystem.h"

using namespace TarnEngine;

namespace {

// A source that serves one file from memory.
class InputSource : public IFSSource {
public:
    InputSource(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<uint32_t>(size)) {}

    Ref<StreamSourceCounted> Open(const WString& path) override {
        std::unique_ptr<uint8_t[]> bytes(m_size ? new uint8_t[m_size] : nullptr);
        if (m_size) std::memcpy(bytes.get(), m_data, m_size);
        return Ref<StreamSourceCounted>(new MemorySource(std::move(bytes), m_size, path, this));
    }
    const WString& GetRoot() const override { return m_name; }
    bool Exists(const WString&) override { return true; }
    const WString& GetName() const override { return m_name; }
    int List(const WString&, std::vector<WString>*, std::vector<WString>*) override { return 0; }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    WString m_name = u"Fuzz";
};

}  // namespace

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
