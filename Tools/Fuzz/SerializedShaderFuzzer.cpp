// Feeds arbitrary bytes to the stream read of a shader's parsed form: every
// input must be read or refused, never crash, read out of bounds or allocate
// by a count that the bytes left cannot hold (`make fuzz` runs it under a
// small malloc limit).

#include <cstddef>
#include <cstdint>

#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SerializedShader shader;
    MemoryCacheReader source(data, size);
    StreamReadTransfer transfer;
    transfer.GetCachedReader().InitRead(source, 0, size);
    shader.TransferStreamRead(transfer);
    transfer.GetCachedReader().End();
    return 0;
}
