// Replays fuzz corpora without libFuzzer: every file named on the command
// line, or found in a folder named there, is fed to the target once.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Gives a fuzz target an ordinary main; the function declared here must be linked in. Folders are
// expanded recursively, and RunFile loads one file whole and passes it on. The target's return
// value is ignored, so a finding shows as an abort or crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            std::vector<std::filesystem::path> entries;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) entries.push_back(entry.path());
            // Directory order is unspecified; sorting makes runs repeatable.
            std::sort(entries.begin(), entries.end());
            for (const auto& path : entries) {
                if (!RunFile(path)) return 1;
                ++files;
            }
        } else {
            if (!RunFile(arg)) return 1;
            ++files;
        }
    }
    std::printf("replayed %d inputs\n", files);
    // Replaying nothing counts as failure, so an empty folder cannot pass unnoticed.
    return files > 0 ? 0 : 1;
}
