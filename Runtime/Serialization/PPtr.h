#pragma once

// A reference to an object: its instance id in memory (0: no object). In a
// stream it is "m_FileID" (int32) followed by "m_PathID" (int64), 12 bytes
// with no padding. With kTransferFileReferences the pair is the object's
// place in the serialized files, converted through the persistent manager;
// otherwise the instance id travels in "m_FileID" and "m_PathID" is 0.

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/SerializeTraits.h"

class PPtrRemapTransfer;
class StreamReadTransfer;
class StreamWriteTransfer;

template<typename T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // The object, loaded when it is not live yet; null when there is none or
    // it is not a T.
    T* Resolve() const
    {
        Object* object = ResolvePPtr(m_InstanceID);
        return object != nullptr && object->IsDerivedFrom(T::s_ClassTypeRecord) ? static_cast<T*>(object) : nullptr;
    }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }

private:
    int m_InstanceID;
};

void TransferPPtrStreamWrite(int instanceID, StreamWriteTransfer& transfer);
void TransferPPtrStreamRead(int& instanceID, StreamReadTransfer& transfer);
void TransferPPtrRemap(int& instanceID, PPtrRemapTransfer& transfer);

template<typename T>
struct SerializeTraits<PPtr<T>>
{
    static constexpr uint64_t kMinimumStoredSize = 12;

    static void Transfer(PPtr<T>& data, StreamWriteTransfer& transfer) { TransferPPtrStreamWrite(data.GetInstanceID(), transfer); }
    static void Transfer(PPtr<T>& data, StreamReadTransfer& transfer)
    {
        int instanceID = data.GetInstanceID();
        TransferPPtrStreamRead(instanceID, transfer);
        data.SetInstanceID(instanceID);
    }
    static void Transfer(PPtr<T>& data, PPtrRemapTransfer& transfer)
    {
        int instanceID = data.GetInstanceID();
        TransferPPtrRemap(instanceID, transfer);
        data.SetInstanceID(instanceID);
    }
};
