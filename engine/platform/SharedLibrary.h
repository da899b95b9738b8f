#pragma once
// Loading a shared library by its full path and looking up its exports.

#include <memory>
#include <string>

namespace TarnEngine::Platform {

// An exported function as an untyped pointer; the caller casts it to its type.
using ExportedFunction = void (*)();

class SharedLibrary {
public:
    // Loads `fileName` from `folder` only: the folder must be an absolute path
    // and the name a plain file name, so no search path is ever consulted.
    // Null when the file is missing or cannot be loaded.
    static std::unique_ptr<SharedLibrary> OpenInFolder(const std::string& folder, const std::string& fileName);

    // Unloads the library (it stays mapped while other handles hold it).
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The exported function of that name, or null.
    ExportedFunction Find(const char* name) const;

private:
    explicit SharedLibrary(void* handle) : m_handle(handle) {}
    void* m_handle;
};

}  // namespace TarnEngine::Platform
