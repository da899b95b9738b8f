/*
 * Asks the dynamic loader which file holds this function's own address, and returns that file's
 * folder.
 */
#include "lumo/support/ModuleFolder.h"

#include <dlfcn.h>

#include <filesystem>

namespace lumo {

std::string ModuleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) == 0 || !info.dli_fname) return {};
    std::error_code error;
    // The loader may report a relative or linked path; canonical makes it absolute and follows
    // links, or sets the error.
    const std::filesystem::path module = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string() : module.parent_path().string();
}

}  // namespace lumo
