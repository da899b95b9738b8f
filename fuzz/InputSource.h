/*
 * Answers any path with a fresh copy of one byte buffer, so a reader that follows file names found
 * in the input gets that same input again. Listing finds nothing.
 */
#pragma once
// A mounted source that serves the fuzz input as the file under every path.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/fs/FileSystem.h"

namespace TarnEngine::Fuzz {

class InputSource : public IFSSource {
public:
    // Keeps the pointer without copying, so the bytes must outlive this source.
    InputSource(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<uint32_t>(size)) {}

    Ref<StreamSourceCounted> Open(const WString& path) override {
        // Each stream owns its copy; empty input gives a null buffer with size 0.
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

}  // namespace TarnEngine::Fuzz
