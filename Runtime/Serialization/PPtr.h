#pragma once

// A reference to an object: its instance id in memory (0: no object). In a
// stream it is "m_FileID" (int32) followed by "m_PathID" (int64), 12 bytes
// with no padding. With kTransferFileReferences the pair is the object's
// place in the serialized files, converted through the persistent manager;
// otherwise the instance id travels in "m_FileID" and "m_PathID" is 0.
// Its type name is "PPtr<" + class name + ">".

#include <cstdio>
#include <type_traits>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferTypeName.h"

class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuildTransfer;
class ConvertingReadTransfer;

template<typename T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int GetInstanceID() const { return m_InstanceID; }
    // The id in place, for the transfers that read, remap or locate it.
    int& GetInstanceIDRef() { return m_InstanceID; }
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
void TransferPPtrTypeTree(int& instanceID, TypeTreeBuildTransfer& transfer);
void TransferPPtrConvertingRead(int& instanceID, ConvertingReadTransfer& transfer);

// "PPtr<ClassName>", made once per referenced class without allocating.
struct PPtrTypeName
{
    explicit PPtrTypeName(const char* className) { std::snprintf(text, sizeof(text), "PPtr<%s>", className); }
    char text[128];
};

template<typename T>
struct TransferTypeName<PPtr<T>>
{
    static const char* Get()
    {
        static const PPtrTypeName name(T::s_ClassTypeRecord.className);
        return name.text;
    }
};

template<typename T>
struct SerializeTraits<PPtr<T>>
{
    static constexpr uint64_t kMinimumStoredSize = 12;

    static void Transfer(PPtr<T>& data, StreamWriteTransfer& transfer) { TransferPPtrStreamWrite(data.GetInstanceID(), transfer); }
    static void Transfer(PPtr<T>& data, StreamReadTransfer& transfer)
    {
        TransferPPtrStreamRead(data.GetInstanceIDRef(), transfer);
    }
    static void Transfer(PPtr<T>& data, TypeTreeBuildTransfer& transfer)
    {
        TransferPPtrTypeTree(data.GetInstanceIDRef(), transfer);
    }
    static void Transfer(PPtr<T>& data, ConvertingReadTransfer& transfer)
    {
        TransferPPtrConvertingRead(data.GetInstanceIDRef(), transfer);
    }
    static void Transfer(PPtr<T>& data, PPtrRemapTransfer& transfer) { transfer.TransferInstanceID(data.GetInstanceIDRef()); }
};

// The object of a reference read from data: null unless it is a T. With
// kTransferPersistentManagerLoad it is found or produced for the loading thread.
template<typename T>
T* ResolveReferenceOfClass(int instanceID, uint32_t transferFlags)
{
    Object* object = FindObjectForReferenceRead(instanceID, (transferFlags & kTransferPersistentManagerLoad) != 0);
    return object != nullptr && object->IsDerivedFrom(T::s_ClassTypeRecord) ? static_cast<T*>(object) : nullptr;
}

// Whether the transfer hands references back to the fields: the reads, and
// the remap with write back.
template<typename TransferFunction>
bool TransfersReferencesBack(const TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return transfer.IsWritingBack();
    else
        return TransferFunction::IsReading();
}

// A field that holds a pointer to a T, transferred as a PPtr<T>. What comes
// back is kept only when it is a T; a converting read that finds no such
// field leaves the pointer as it is.
template<typename T, typename TransferFunction>
void TransferObjectPointer(T*& pointer, const char* name, uint32_t metaFlags, TransferFunction& transfer)
{
    PPtr<T> reference(pointer);
    transfer.Transfer(reference, name, metaFlags);
    if (TransfersReferencesBack(transfer))
        pointer = ResolveReferenceOfClass<T>(reference.GetInstanceID(), transfer.GetFlags());
}

// An array of such pointers, transferred as a "vector" of PPtr<T>.
template<typename T, typename TransferFunction>
void TransferObjectPointerArray(dynamic_array<T*>& pointers, const char* name, uint32_t metaFlags,
                                TransferFunction& transfer)
{
    dynamic_array<PPtr<T>> references(kMemTempAlloc);
    references.reserve(pointers.size());
    for (const T* pointer : pointers)
        references.push_back(PPtr<T>(pointer));
    transfer.Transfer(references, name, metaFlags);
    if (!TransfersReferencesBack(transfer))
        return;
    pointers.resize_fill(references.size(), nullptr);
    for (size_t i = 0; i < references.size(); ++i)
        pointers[i] = ResolveReferenceOfClass<T>(references[i].GetInstanceID(), transfer.GetFlags());
}
// An array of references: its int32 count and its elements, each a PPtr (the
// converting read finds them as "data" in the stored "Array"; elements that a
// read adds start as no object); the remap hands every element to the functor.
template<typename T>
using PPtrArray = dynamic_array<PPtr<T>>;

template<typename T, size_t Align>
struct SerializeTraits<dynamic_array<PPtr<T>, Align>>
{
    using value_type = PPtr<T>;
    static constexpr uint64_t kMinimumStoredSize = 4;

    template<typename TransferFunction>
    static void Transfer(dynamic_array<PPtr<T>, Align>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
    static void Transfer(dynamic_array<PPtr<T>, Align>& data, PPtrRemapTransfer& transfer)
    {
        transfer.TransferInstanceIDArray(data);
    }
    static void ResizeForRead(dynamic_array<PPtr<T>, Align>& data, size_t count) { data.resize_fill(count); }
};
