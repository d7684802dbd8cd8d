// Feeds arbitrary bytes as a cached item's "__info" file: every file must be
// read or refused, never crash or read out of bounds.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "Runtime/Files/CachingManager.h"
#include "Tools/Fuzz/FuzzInputFile.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
    mkdir((FuzzInputFolder() + "/item").c_str(), 0700);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput("item/__info", data, size);
    const core::string folder((FuzzInputFolder() + "/item").c_str());
    int64_t time = 0;
    dynamic_array<core::string> files(kMemTempAlloc);
    ReadItemInfo(folder, &time, &files);
    ReadItemInfo(folder, &time, nullptr);
    return 0;
}
