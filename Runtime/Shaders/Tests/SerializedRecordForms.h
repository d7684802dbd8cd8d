#pragma once

// Stored forms of serialized records for the shader tests: the stream bytes
// alone, or the type tree with its stream bytes (as a serialized file keeps
// a record inside its object), read back by the stream or converting read;
// and the same data in the other byte order.

#include <algorithm>
#include <cstring>

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Tests/Support/StoredObjectForms.h"

template<typename T>
dynamic_array<uint8_t> StreamWriteRecord(T& record)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    record.TransferStreamWrite(write);
    EXPECT_TRUE(write.GetCachedWriter().CompleteWriting());
    return bytes;
}

// Answers whether the reader stayed inside the bytes and reached their end.
template<typename T>
bool StreamReadRecord(const dynamic_array<uint8_t>& bytes, T& record)
{
    MemoryCacheReader source(bytes);
    StreamReadTransfer read(kNoTransferInstructionFlags, kMemTest);
    read.GetCachedReader().InitRead(source, 0, bytes.size());
    record.TransferStreamRead(read);
    const bool whole = !read.GetCachedReader().HasFailed() && read.GetCachedReader().GetPosition() == bytes.size();
    read.GetCachedReader().End();
    return whole;
}

template<typename T>
void ConvertingReadRecord(const StoredForm& stored, T& record, uint32_t flags = kNoTransferInstructionFlags)
{
    MemoryCacheReader source(stored.bytes);
    ConvertingReadTransfer read(flags, kMemTest);
    read.InitRead(stored.tree.Root(), 0, stored.bytes.size()).InitRead(source, 0, stored.bytes.size());
    read.BeginTransfer("Base", stored.tree.Root().TypeName(), nullptr, true);
    record.TransferConvertingRead(read);
    read.EndTransfer();
    read.GetCachedReader().End();
}

// Reverses every 2-, 4- and 8-byte value of the stored data, walking its
// type tree; 1-byte values stay.
inline uint64_t SwapStoredNode(const TypeTreeCursor& node, dynamic_array<uint8_t>& bytes, uint64_t position)
{
    if (node.Node().isArray)
    {
        int32_t count = 0;
        std::memcpy(&count, bytes.data() + position, 4);
        std::reverse(bytes.begin() + position, bytes.begin() + position + 4);
        position += 4;
        const TypeTreeCursor element = node.FirstChild().NextSibling();
        for (int32_t k = 0; k < count; ++k)
            position = SwapStoredNode(element, bytes, position);
    }
    else if (node.FirstChild().IsEmpty())
    {
        const int32_t size = node.Node().byteSize;
        std::reverse(bytes.begin() + position, bytes.begin() + position + size);
        position += static_cast<uint64_t>(size);
    }
    else
    {
        for (TypeTreeCursor child = node.FirstChild(); !child.IsEmpty(); child = child.NextSibling())
            position = SwapStoredNode(child, bytes, position);
    }
    if (node.Node().metaFlags & kAlignBytesFlag)
        position = (position + 3) & ~uint64_t(3);
    return position;
}

inline StoredForm SwappedForm(const StoredForm& stored)
{
    StoredForm swapped;
    swapped.tree.CopyFrom(stored.tree);
    swapped.bytes = stored.bytes;
    EXPECT_EQ(SwapStoredNode(swapped.tree.Root(), swapped.bytes, 0), swapped.bytes.size());
    return swapped;
}
