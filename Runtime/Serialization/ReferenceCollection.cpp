/*
 * Walks object references without recursion: each PPtrRemapTransfer visits one object and hands
 * its references back to GenerateInstanceID, which grows the worklist that the outermost call
 * drains.
 */
#include "Runtime/Serialization/ReferenceCollection.h"

#include "Runtime/Objects/BaseObject.h"

int IDCollectorFunctor::GenerateInstanceID(int instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kCollectReferencesFlag) == 0)
        return instanceID;
    Object* object = ResolvePPtr(instanceID);
    if (object == nullptr)
        return instanceID;
    // An id already in the set was visited or waits to be: cycles end here.
    if (!m_Collected.insert(instanceID).second)
        return instanceID;
    m_Pending.push_back(object);
    // A nested call, made from within TransferPPtrRemap below, only queues its object; the loop of
    // the outermost call visits it.
    if (m_Visiting)
        return instanceID;
    m_Visiting = true;
    while (!m_Pending.empty())
    {
        // Taken off before the transfer, which may push onto the same array.
        Object* next = m_Pending.back();
        m_Pending.pop_back();
        PPtrRemapTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.SetGenerateIDFunctor(this);
        next->TransferPPtrRemap(transfer);
    }
    m_Visiting = false;
    return instanceID;
}

void CollectReferencedObjects(Object& object, InstanceIDSet& collected)
{
    IDCollectorFunctor collector(collected);
    collector.GenerateInstanceID(object.GetInstanceID(), kCollectReferencesFlag);
}
