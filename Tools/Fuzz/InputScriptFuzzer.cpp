// Feeds arbitrary text to the input script reader of "-input-script": every
// text must be read or refused naming its line, never crash; a refused
// script holds no events.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Classes/InputScript.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputScript script;
    std::string error;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), error) && !script.Events().empty())
        std::abort();
    return 0;
}
