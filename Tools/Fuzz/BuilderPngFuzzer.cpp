// Feeds arbitrary bytes to the data builder as the PNG file of a texture
// ("png" key): every file must be decoded into the texture or fail the
// object with a logged error, never crash or read out of bounds.

#include <cstddef>
#include <cstdint>

#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/Fuzz/FuzzInputFile.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzInput("input.png", data, size);
    dynamic_array<uint8_t> file(kMemTempAlloc);
    BuildSerializedFileFromJson("fuzz.json", R"({"objects": [{"class": "Texture2D", "id": 1, "png": "input.png"}]})",
                                file, FuzzInputFolder().c_str());
    return 0;
}
