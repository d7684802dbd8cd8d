#include "Runtime/Serialization/PPtr.h"

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
constexpr uint32_t kReferenceFieldFlags = kObjectReferenceFieldFlag | kStringCharacterArrayFlag;
}

void TransferPPtrStreamWrite(int instanceID, StreamWriteTransfer& transfer)
{
    FileReference reference;
    if (transfer.GetFlags() & kTransferFileReferences)
        reference = InstanceIDToSerializedIdentifier(instanceID);
    else
        reference.fileID = instanceID;
    transfer.TransferBasicData(reference.fileID);
    transfer.TransferBasicData(reference.pathID);
}

void TransferPPtrStreamRead(int& instanceID, StreamReadTransfer& transfer)
{
    FileReference reference;
    transfer.TransferBasicData(reference.fileID);
    transfer.TransferBasicData(reference.pathID);
    if (transfer.GetFlags() & kTransferFileReferences)
        instanceID = SerializedIdentifierToInstanceID(reference);
    else
        instanceID = reference.fileID;
}

void TransferPPtrTypeTree(int& instanceID, TypeTreeBuildTransfer& transfer)
{
    // The id stands where "m_FileID" is, so the tree records the reference's place in the object.
    int32_t& fileID = instanceID;
    int64_t pathID = 0;
    transfer.Transfer(fileID, "m_FileID", kReferenceFieldFlags);
    transfer.Transfer(pathID, "m_PathID", kReferenceFieldFlags);
}

void TransferPPtrConvertingRead(int& instanceID, ConvertingReadTransfer& transfer)
{
    const bool fileReferences = (transfer.GetFlags() & kTransferFileReferences) != 0;
    FileReference reference;
    // Without file references an absent "m_FileID" leaves the id as it was.
    if (!fileReferences)
        reference.fileID = instanceID;
    transfer.Transfer(reference.fileID, "m_FileID");
    transfer.Transfer(reference.pathID, "m_PathID");
    instanceID = fileReferences ? SerializedIdentifierToInstanceID(reference) : reference.fileID;
}
