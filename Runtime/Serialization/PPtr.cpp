#include "Runtime/Serialization/PPtr.h"

#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"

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

void TransferPPtrRemap(int& instanceID, PPtrRemapTransfer& transfer)
{
    transfer.RemapInstanceID(instanceID);
}
