#include "Runtime/Serialization/ObjectWritable.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

int32_t ObjectWritable::GetPersistentClassID() const
{
    return m_Object.GetClassTypeRecord()->persistentTypeID;
}

void ObjectWritable::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    transfer.BeginTransfer("Base", m_Object.GetClassTypeRecord()->className, &m_Object, kNoTransferMetaFlags);
    m_Object.TransferTypeTree(transfer);
    transfer.EndTransfer();
}

void ObjectWritable::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    m_Object.TransferStreamWrite(transfer);
}
