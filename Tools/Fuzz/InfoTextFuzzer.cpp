// Feeds arbitrary text as the bundle's "Info.txt": every file must answer
// its keys or none, never crash or read out of bounds.

#include <cstddef>
#include <cstdint>

#include "Platform/Host/BundleInfo.h"
#include "Tools/Fuzz/FuzzInputFile.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = WriteFuzzInput(PlatformHost::kBundleInfoFileName, data, size);
    PlatformHost::UseBundleInfoFile(path.c_str());
    for (const char* key : {"FenraSelectedRenderingAPI", "CFBundleShortVersionString", "", "#"})
        PlatformHost::GetBundleInfoValue(key);
    PlatformHost::UseBundleInfoFile(nullptr);
    return 0;
}
