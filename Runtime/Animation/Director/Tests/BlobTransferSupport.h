/*
 * Stores a record as a type tree plus stream bytes and reads it back in two ways. StoreBlob runs
 * the record's own Transfer twice, first to declare the tree and then to write the bytes.
 * StreamReadBlob hands over only the bytes, so the record must have the layout that was written,
 * while ConvertingReadBlob also passes the stored tree and so can read a record whose fields
 * differ.
 */
#pragma once

// The stored forms of runtime constants in the tests: a record's type tree
// and stream bytes, read back by the stream read or the converting read, each
// transfer carrying the allocator the record's arrays come from.

#include <gtest/gtest.h>

#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace kinetra_test
{
struct BlobForm
{
    TypeTree tree{kMemTempAlloc};
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
};

// The root is named "Base" here and in ConvertingReadBlob, and both have to use the same name and
// typeName for the stored root to be found.
template<typename T>
TypeTree& DeclareRecord(T& record, const char* typeName, TypeTree& tree)
{
    TypeTreeBuildTransfer build(tree);
    build.BeginTransfer("Base", typeName, &record, 0);
    record.Transfer(build);
    build.EndTransfer();
    return tree;
}

template<typename T>
BlobForm StoreBlob(T& record, const char* typeName, kinetra::memory::Allocator& allocator)
{
    BlobForm stored;
    DeclareRecord(record, typeName, stored.tree);
    MemoryCacheWriter sink(stored.bytes);
    StreamWriteTransfer write;
    write.SetUserData(&allocator);
    write.GetCachedWriter().InitWrite(sink);
    record.Transfer(write);
    EXPECT_TRUE(write.GetCachedWriter().CompleteWriting());
    return stored;
}

// Answers where the reader ended.
template<typename T>
uint64_t StreamReadBlob(const BlobForm& stored, T& record, kinetra::memory::Allocator& allocator)
{
    MemoryCacheReader source(stored.bytes);
    StreamReadTransfer read(kNoTransferInstructionFlags, kMemTempAlloc);
    read.SetUserData(&allocator);
    read.GetCachedReader().InitRead(source, 0, stored.bytes.size());
    record.Transfer(read);
    return read.GetCachedReader().End();
}

// The stored record may be another C++ type than T, as long as it was stored under the same
// typeName; the tests of older forms depend on that.
template<typename T>
void ConvertingReadBlob(const BlobForm& stored, T& record, const char* typeName, kinetra::memory::Allocator& allocator)
{
    MemoryCacheReader source(stored.bytes);
    ConvertingReadTransfer read(kNoTransferInstructionFlags, kMemTempAlloc);
    read.SetUserData(&allocator);
    read.InitRead(stored.tree.Root(), 0, stored.bytes.size()).InitRead(source, 0, stored.bytes.size());
    read.BeginTransfer("Base", typeName, nullptr, true);
    record.Transfer(read);
    read.EndTransfer();
    read.GetCachedReader().End();
}
}
