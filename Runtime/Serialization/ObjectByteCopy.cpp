#include "Runtime/Serialization/ObjectByteCopy.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/MemoryCacheStreams.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
bool HaveSameLayout(Object& source, Object& destination)
{
    if (source.GetClassTypeRecord() != destination.GetClassTypeRecord())
        return false;
    if (!source.HasPerInstanceLayout())
        return true;
    TypeTree sourceTree;
    TypeTree destinationTree;
    GenerateTypeTree(source, sourceTree, kTransferObjectStateCopy);
    GenerateTypeTree(destination, destinationTree, kTransferObjectStateCopy);
    return TypeTreeNodesEqual(sourceTree.Root(), destinationTree.Root());
}
} // namespace

bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>& bytes, uint32_t options)
{
    bytes.clear();
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(options);
    transfer.GetCachedWriter().InitWrite(sink);
    object.TransferStreamWrite(transfer);
    uint64_t written = transfer.GetCachedWriter().GetPosition();
    bool completed = transfer.GetCachedWriter().CompleteWriting();
    if (!completed || written != bytes.size())
    {
        ErrorString("Error while writing serialized data.");
        return false;
    }
    return true;
}

bool ReadObjectFromVector(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t options)
{
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(options, object.GetMemoryLabel());
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    object.TransferStreamRead(transfer);
    BlockCachedReader& reader = transfer.GetCachedReader();
    bool failed = reader.HasFailed();
    if (reader.End() > bytes.size() || failed)
    {
        ErrorString("Error while reading serialized data.");
        return false;
    }
    return true;
}

bool CopySerialized(Object& source, Object& destination)
{
    if (!HaveSameLayout(source, destination))
    {
        ErrorString("Source and Destination Types do not match");
        return false;
    }
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bool copied = WriteObjectToVector(source, bytes, kTransferObjectStateCopy);
    copied = ReadObjectFromVector(destination, bytes, kTransferObjectStateCopy) && copied;
    destination.CheckConsistency();
    destination.AwakeAfterLoad(kAwakeAfterCreation);
    return copied;
}
