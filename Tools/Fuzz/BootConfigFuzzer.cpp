// Feeds arbitrary text to the boot configuration's parser ("boot.config"):
// every text must give some store, never crash or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Utilities/BootConfig.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    BootConfig::Data config;
    BootConfig::ParseText(config, nullptr, 0, text.c_str());
    BootConfig::GetValue(config, "gfx-enable-gfx-jobs");
    BootConfig::HasKey(config, "");
    return 0;
}
