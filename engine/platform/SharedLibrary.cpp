/*
 * Wraps one dlopen handle: an object exists only after a successful open, so Find and the
 * destructor can rely on the handle.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace TarnEngine::Platform {

std::unique_ptr<SharedLibrary> SharedLibrary::OpenInFolder(const std::string& folder, const std::string& fileName) {
    if (folder.empty() || folder[0] != '/' || fileName.empty() || fileName.find('/') != std::string::npos) return nullptr;
    const std::string path = folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the open
    // and not a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary() { dlclose(m_handle); }

ExportedFunction SharedLibrary::Find(const char* name) const {
    return reinterpret_cast<ExportedFunction>(dlsym(m_handle, name));
}

}  // namespace TarnEngine::Platform
