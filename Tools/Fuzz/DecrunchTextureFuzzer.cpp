// Feeds arbitrary bytes to the crunch container's decrunching as the texture
// loaders call it: the first bytes give the caller's sides, mip count and
// face count (mostly those the container's own record states), the rest is
// the container. Every input must decrunch or fail with its message.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/Image/DecrunchTexture.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
uint32_t RecordField(const uint8_t* container, size_t size, int index)
{
    uint32_t value = 0;
    if (size >= size_t(index + 1) * 4)
        std::memcpy(&value, container + index * 4, 4);
    return value;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = (InitializeQuietRuntime(), true);
    (void)initialized;
    if (size < 2)
        return 0;
    const uint8_t* container = data + 2;
    const size_t containerSize = size - 2;
    const bool trustRecord = (data[0] & 3) != 0;
    const int width = trustRecord ? int(RecordField(container, containerSize, 1)) : 1 + data[1] % 64;
    const int height = trustRecord ? int(RecordField(container, containerSize, 2)) : 1 + data[1] / 4;
    const int mips = trustRecord ? int(RecordField(container, containerSize, 3)) : 1 + data[0] % 8;
    const int faces = trustRecord ? int(RecordField(container, containerSize, 4)) : 1 + data[0] / 64;
    uint32_t bytes = uint32_t(containerSize);
    TextureFormat format = (data[0] & 4) ? kTexFormatDXT1Crunched : kTexFormatETC2_RGBA8Crunched;
    uint8_t* decrunched = DecrunchTexture(container, bytes, format, mips, width, height, faces, kMemTempAlloc);
    if (decrunched != nullptr)
        FENRA_FREE(kMemTempAlloc, decrunched);
    return 0;
}
