// Feeds arbitrary bytes to the stored form of VertexData: the stream read in
// native and swapped byte order, and the converting read under the type tree
// the engine writes. Every input must be read or refused, never crash, read
// out of bounds or trust a channel table the bytes do not back; what was read
// is then reshaped and converted to exercise the layout it claims.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tools/Fuzz/FuzzSupport.h"

namespace
{
TypeTree* s_Tree = nullptr;

// Reshapes what was read into another stream assignment and formats, converting every channel.
void Exercise(VertexData& data)
{
    if (data.GetVertexCount() > 4096)
        return;
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    formats.channels[kShaderChannelNormal] = {kChannelFormatSNorm8, 4};
    formats.channels[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 2};
    data.SwapByteOrder();
    data.Resize(data.GetVertexCount() + 1, data.GetChannelMask(), 0, kVertexStreamsSplit, formats);
    VertexData copy(data, kAllShaderChannelsMask);
    copy.ClearNewVertices(0, 1, kAllShaderChannelsMask);
}

void StreamRead(const uint8_t* bytes, size_t size, uint32_t flags)
{
    VertexData data;
    MemoryCacheReader source(bytes, size);
    StreamReadTransfer transfer(flags);
    transfer.GetCachedReader().InitRead(source, 0, size);
    data.Transfer(transfer);
    transfer.GetCachedReader().End();
    Exercise(data);
}

void ConvertingRead(const uint8_t* bytes, size_t size)
{
    VertexData data;
    MemoryCacheReader source(bytes, size);
    ConvertingReadTransfer transfer;
    transfer.InitRead(s_Tree->Root(), 0, size).InitRead(source, 0, size);
    transfer.BeginTransfer("Base", "VertexData", nullptr, true);
    data.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
    Exercise(data);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeQuietRuntime();
    s_Tree = new TypeTree(kMemSerialization);
    VertexData empty;
    TypeTreeBuildTransfer build(*s_Tree);
    build.BeginTransfer("Base", "VertexData", &empty, 0);
    empty.Transfer(build);
    build.EndTransfer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StreamRead(data, size, kNoTransferInstructionFlags);
    StreamRead(data, size, kTransferSwapBytes);
    ConvertingRead(data, size);
    return 0;
}
