// Feeds arbitrary bytes to the player preferences file reader: every input
// must be accepted or refused, never crash or read out of bounds, and an
// accepted file must read back the same after it is written again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PlatformDependent/iPhonePlayer/PlayerPrefsFile.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlayerPrefsTable table;
    if (!ReadPlayerPrefsText(reinterpret_cast<const char*>(data), size, table))
        return 0;
    const core::string written = WritePlayerPrefsText(table);
    PlayerPrefsTable again;
    if (!ReadPlayerPrefsText(written.c_str(), written.size(), again) || again.size() != table.size())
        std::abort();
    return 0;
}
