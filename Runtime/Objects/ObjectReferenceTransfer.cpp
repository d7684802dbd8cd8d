#include "Runtime/Objects/ObjectReferenceTransfer.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

void WriteObjectReference(StreamWriteTransfer& transfer, int instanceID)
{
    FileReference reference{instanceID, 0};
    if (transfer.GetFlags() & kTransferFileReferences)
        reference = InstanceIDToSerializedIdentifier(instanceID);
    transfer.TransferBasicData(reference.fileID);
    transfer.TransferBasicData(reference.pathID);
}

int ReadObjectReference(StreamReadTransfer& transfer)
{
    FileReference reference;
    transfer.TransferBasicData(reference.fileID);
    transfer.TransferBasicData(reference.pathID);
    if (transfer.GetFlags() & kTransferFileReferences)
        return SerializedIdentifierToInstanceID(reference);
    return reference.fileID;
}

Object* ReadAndResolveObjectReference(StreamReadTransfer& transfer)
{
    int instanceID = ReadObjectReference(transfer);
    return FindObjectForReferenceRead(instanceID, (transfer.GetFlags() & kTransferPersistentManagerLoad) != 0);
}
