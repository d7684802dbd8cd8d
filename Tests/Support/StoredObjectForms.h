#pragma once

// The stored forms of engine objects and test records, as serialized files
// keep them: the type tree under "Base" and the stream bytes, read back by
// the stream read or the converting read.

#include <gtest/gtest.h>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// An object's (or a test record's) type tree and stream bytes, as a serialized file keeps them.
struct StoredForm
{
    TypeTree tree{kMemTest};
    dynamic_array<uint8_t> bytes{kMemTest};
};

// The stored form of an engine object: its type-tree transfer under "Base", its stream write.
StoredForm StoreObject(Object& object);
// Stream read of the bytes into the object; answers where the reader ended.
uint64_t StreamReadObject(const StoredForm& stored, Object& object);
// Converting read of the stored form into the object.
void ConvertingReadObject(const StoredForm& stored, Object& object);

// The stored form of a record with a Transfer template, under "Base" of the given type.
template<typename T>
StoredForm StoreRecord(T& record, const char* typeName)
{
    StoredForm stored;
    TypeTreeBuildTransfer build(stored.tree);
    build.BeginTransfer("Base", typeName, &record, 0);
    record.Transfer(build);
    build.EndTransfer();
    MemoryCacheWriter sink(stored.bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    record.Transfer(write);
    EXPECT_TRUE(write.GetCachedWriter().CompleteWriting());
    return stored;
}

// Stream read of the bytes into a record with a Transfer template; answers where the reader ended.
template<typename T>
uint64_t StreamReadRecord(const StoredForm& stored, T& record)
{
    MemoryCacheReader source(stored.bytes);
    StreamReadTransfer read(kNoTransferInstructionFlags, kMemTest);
    read.GetCachedReader().InitRead(source, 0, stored.bytes.size());
    record.Transfer(read);
    return read.GetCachedReader().End();
}

// Converting read of the stored form into a record with a Transfer template.
template<typename T>
void ConvertingReadRecord(const StoredForm& stored, T& record, const char* typeName)
{
    MemoryCacheReader source(stored.bytes);
    ConvertingReadTransfer read(kNoTransferInstructionFlags, kMemTest);
    read.InitRead(stored.tree.Root(), 0, stored.bytes.size()).InitRead(source, 0, stored.bytes.size());
    read.BeginTransfer("Base", typeName, nullptr, true);
    record.Transfer(read);
    read.EndTransfer();
    read.GetCachedReader().End();
}
