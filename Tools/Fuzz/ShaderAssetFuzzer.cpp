// Feeds arbitrary bytes to the stream read of a Shader object, which unpacks
// the program data of the stored platform, then walks its program blobs:
// every input must be read or refused, never crash, read or write outside
// the compressed block and the unpacked data, or allocate by a declared
// length that the block cannot yield (`make fuzz` runs it under a small
// malloc limit).

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made as the loading thread makes it: not numbered, not built.
    Shader* shader = FENRA_NEW(Shader, kMemShader)(kMemShader, kCreateObjectFromNonMainThread);
    MemoryCacheReader source(data, size);
    StreamReadTransfer transfer;
    transfer.GetCachedReader().InitRead(source, 0, size);
    shader->TransferStreamRead(transfer);
    transfer.GetCachedReader().End();

    uint32_t checksum = 0;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    for (uint32_t blob = 0; shader->GetProgramBlob(blob, bytes, length); ++blob)
    {
        for (uint32_t i = 0; i < length; ++i)
            checksum += bytes[i];
    }
    volatile uint32_t sink = checksum;
    (void)sink;
    DeleteObjectInPlace(shader);
    return 0;
}
