// Feeds arbitrary text to the data builder as one content document: every
// text must build or fail with a logged error, never crash (JSON nested past
// a hundred thousand levels once overflowed the stack).

#include <cstddef>
#include <cstdint>
#include <string>

#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string json(reinterpret_cast<const char*>(data), size);
    dynamic_array<uint8_t> file(kMemTempAlloc);
    BuildSerializedFileFromJson("fuzz.json", json.c_str(), file);
    core::string text;
    BuildBootConfigFromJson("boot.config.json", json.c_str(), text);
    return 0;
}
