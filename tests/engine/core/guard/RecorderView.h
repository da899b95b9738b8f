#pragma once
// A view into one of the recording stand-ins of the usage-report library,
// held open while the engine binds the same file, so what it received can be
// read back.

#include "engine/core/guard/UsageReport.h"

#include <algorithm>
#include <memory>
#include <string>

namespace TarnEngine {

class RecorderView {
public:
    // Opens the stand-in and forgets what it received so far.
    RecorderView(const std::string& folder, const char* fileName)
        : m_library(Platform::SharedLibrary::OpenInFolder(folder, fileName)) {
        if (!m_library) return;
        m_log = reinterpret_cast<const char* (*)()>(m_library->Find("UsageRecorder_Log"));
        m_block = reinterpret_cast<const unsigned char* (*)()>(m_library->Find("UsageRecorder_Block"));
        reinterpret_cast<void (*)()>(m_library->Find("UsageRecorder_Clear"))();
    }
    bool IsOpen() const { return m_library != nullptr; }
    // One line per report received: "<ordinal>(<arguments>)".
    std::string Log() const { return m_log(); }
    UsageReportParams Block() const {
        UsageReportParams block;
        std::copy(m_block(), m_block() + block.size(), block.begin());
        return block;
    }

private:
    std::unique_ptr<Platform::SharedLibrary> m_library;
    const char* (*m_log)() = nullptr;
    const unsigned char* (*m_block)() = nullptr;
};

}  // namespace TarnEngine
