/*
 * Runs an engine object's own transfer methods against memory buffers in place of a file.
 * StoreObject fills a type tree and a byte array; the stream read is given just the bytes, so it
 * relies on the object's present layout, while the converting read gets the stored tree as well.
 */
#include "Tests/Support/StoredObjectForms.h"

StoredForm StoreObject(Object& object)
{
    StoredForm stored;
    TypeTreeBuildTransfer build(stored.tree);
    build.BeginTransfer("Base", object.GetClassTypeRecord()->className, &object, 0);
    object.TransferTypeTree(build);
    build.EndTransfer();

    MemoryCacheWriter sink(stored.bytes);
    StreamWriteTransfer write;
    write.GetCachedWriter().InitWrite(sink);
    object.TransferStreamWrite(write);
    EXPECT_TRUE(write.GetCachedWriter().CompleteWriting());
    return stored;
}

uint64_t StreamReadObject(const StoredForm& stored, Object& object)
{
    MemoryCacheReader source(stored.bytes);
    StreamReadTransfer read(kNoTransferInstructionFlags, kMemTest);
    read.GetCachedReader().InitRead(source, 0, stored.bytes.size());
    object.TransferStreamRead(read);
    return read.GetCachedReader().End();
}

void ConvertingReadObject(const StoredForm& stored, Object& object)
{
    MemoryCacheReader source(stored.bytes);
    ConvertingReadTransfer read(kNoTransferInstructionFlags, kMemTest);
    // The first InitRead takes the stored tree and hands back the reader, whose own InitRead then
    // takes the bytes; both cover the range from 0 to the stored size.
    read.InitRead(stored.tree.Root(), 0, stored.bytes.size()).InitRead(source, 0, stored.bytes.size());
    read.BeginTransfer("Base", object.GetClassTypeRecord()->className, nullptr, true);
    object.TransferConvertingRead(read);
    read.EndTransfer();
    read.GetCachedReader().End();
}
