// Reads the input as a preference file. Whatever loads must save and load
// again, protected and plain.
#include <cstdint>
#include <cstdlib>

#include "engine/core/config/PreferenceFileStore.h"

using namespace TarnEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PreferenceFileStore store(u"Quarnel", DerivePreferenceKey(u"Quarnel"));
    std::unique_ptr<XmlNode> root = store.Decode(data, size, u"fuzz input");
    if (!root) return 0;
    for (bool protect : {true, false}) {
        std::vector<uint8_t> file = store.Encode(*root, protect);
        if (!store.Decode(file.data(), file.size(), u"fuzz output")) std::abort();
    }
    return 0;
}
