#pragma once

// The links inside a runtime constant: an offset pointer holds the distance
// from its own address to its target (0 for null), so that a constant can be
// laid out anywhere; an array is a count and an offset pointer to its
// elements. Their transfers follow one rule for every constant: the owning
// asset puts its allocator into the transfer's user data, readers take new
// storage from it in place (the old storage stays until the allocator is
// reset), and a null pointer gets a default target before it is read or
// written. Inline arrays hold their elements; pointer arrays hold one offset
// pointer per element, each to a structure of its own.

#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferTypeName.h"

template<typename T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    // The distance depends on where the pointer lies: it moves only with its target.
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        return m_Offset == 0 ? nullptr
                             : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + static_cast<intptr_t>(m_Offset));
    }
    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0 : int64_t(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this));
    }
    bool IsNull() const { return m_Offset == 0; }
    int64_t GetOffset() const { return m_Offset; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](size_t index) const { return Get()[index]; }

private:
    int64_t m_Offset = 0;
};

namespace kinetra
{
template<typename TransferFunction>
memory::Allocator& TransferAllocator(TransferFunction& transfer)
{
    return *static_cast<memory::Allocator*>(transfer.GetUserData());
}

// The type-tree build: the kind that declares fields rather than moving them.
template<typename TransferFunction>
inline constexpr bool kIsDeclaringTransfer = requires(TransferFunction& transfer) { transfer.SetObjectRange(nullptr, 0); };

template<typename TransferFunction>
inline constexpr bool kIsMovingTransfer = TransferFunction::IsReading() || TransferFunction::IsWriting();

// Storage for count default elements (zero for numbers, null for slots); null for 0.
template<typename T>
T* NewBlobElements(uint32_t count, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * uint64_t(count), alignof(T)));
    for (uint32_t i = 0; elements != nullptr && i < count; ++i)
        new (&elements[i]) T();
    return elements;
}

// The node "OffsetPtr" whose child "data" is the target; a null pointer gets
// its default target only when the node is really read or written (a
// converting read of data without the member leaves it null).
template<typename T>
struct OffsetPtrNode
{
    OffsetPtr<T>* pointer;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (kIsMovingTransfer<TransferFunction>)
        {
            if (pointer->IsNull())
                pointer->Set(TransferAllocator(transfer).template Construct<T>());
            transfer.Transfer(*pointer->Get(), "data");
        }
        else if constexpr (kIsDeclaringTransfer<TransferFunction>)
        {
            // The tree is declared from a default target.
            T declared;
            transfer.Transfer(declared, "data");
        }
    }
};

// An offset-pointer member.
template<typename T, typename TransferFunction>
void TransferOffsetPtr(OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer,
                       uint32_t metaFlags = kNoTransferMetaFlags)
{
    if constexpr (kIsMovingTransfer<TransferFunction> || kIsDeclaringTransfer<TransferFunction>)
    {
        OffsetPtrNode<T> node{&pointer};
        transfer.Transfer(node, name, metaFlags);
    }
}

// An array member seen as a container over its blob storage: reading resizes
// it to new storage from the allocator, so elements are read in place.
template<typename T>
struct BlobArrayView
{
    uint32_t* count;
    OffsetPtr<T>* elements;
    memory::Allocator* allocator;

    size_t size() const { return *count; }
    bool empty() const { return *count == 0; }
    T* data() const { return elements->Get(); }
    T* begin() const { return data(); }
    T* end() const { return data() + *count; }
    T& operator[](size_t index) const { return data()[index]; }
};

// Declares an array member: "vector", its "Array" with "size" and one "data" element.
template<typename Element, typename TransferFunction>
void DeclareBlobArray(const char* name, TransferFunction& transfer, uint32_t metaFlags)
{
    transfer.BeginTransfer(name, "vector", nullptr, metaFlags & ~uint32_t(kAlignBytesFlag));
    transfer.BeginArrayTransfer("Array", "Array", nullptr, kNoTransferMetaFlags);
    if constexpr (requires { typename Element::SlotTarget; })
    {
        typename Element::SlotTarget declared;
        Element slot;
        slot.Set(&declared);
        transfer.Transfer(slot, "data");
    }
    else
    {
        Element declared{};
        transfer.Transfer(declared, "data");
    }
    transfer.EndArrayTransfer();
    transfer.EndTransfer();
    if (metaFlags & kAlignBytesFlag)
        transfer.Align();
}

template<typename Element, typename TransferFunction>
void TransferBlobArrayOf(uint32_t& count, OffsetPtr<Element>& elements, const char* name, TransferFunction& transfer,
                         uint32_t metaFlags)
{
    if constexpr (kIsDeclaringTransfer<TransferFunction>)
    {
        DeclareBlobArray<Element>(name, transfer, metaFlags);
    }
    else if constexpr (kIsMovingTransfer<TransferFunction>)
    {
        BlobArrayView<Element> view{&count, &elements, &TransferAllocator(transfer)};
        if constexpr (TransferFunction::IsWriting())
        {
            // A written array always has storage behind its count.
            if (count != 0 && elements.IsNull())
                count = 0;
        }
        transfer.Transfer(view, name, metaFlags);
    }
}

// An inline array member (count, offset pointer to the elements).
template<typename T, typename TransferFunction>
void TransferBlobArray(uint32_t& count, OffsetPtr<T>& elements, const char* name, TransferFunction& transfer,
                       uint32_t metaFlags = kNoTransferMetaFlags)
{
    TransferBlobArrayOf(count, elements, name, transfer, metaFlags);
}

// A pointer array member: one slot per element, each an offset pointer to a structure of its own.
template<typename T>
struct BlobSlot : OffsetPtr<T>
{
    using SlotTarget = T;
};

template<typename T, typename TransferFunction>
void TransferBlobPointerArray(uint32_t& count, OffsetPtr<BlobSlot<T>>& slots, const char* name, TransferFunction& transfer)
{
    TransferBlobArrayOf(count, slots, name, transfer, kNoTransferMetaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        // Elements a converting read could not read still get their default structure.
        for (uint32_t i = 0; i < count; ++i)
            if (slots[i].IsNull())
                slots[i].Set(TransferAllocator(transfer).template Construct<T>());
    }
}

// A fixed-capacity array ("staticvector"): the count, then the elements; a
// reader takes at most the capacity and leaves the rest as it was.
template<typename T, size_t Capacity>
struct StaticVector
{
    T* elements;
    // Where a reader leaves the stored count, when given.
    size_t* storedCount = nullptr;
    static const char* GetTypeString() { return "staticvector"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        dynamic_array<T> values(kMemTempAlloc);
        if constexpr (!TransferFunction::IsReading())
            values.assign(elements, elements + Capacity);
        transfer.TransferSTLStyleArray(values);
        if constexpr (TransferFunction::IsReading())
        {
            for (size_t i = 0; i < values.size() && i < Capacity; ++i)
                elements[i] = values[i];
            if (storedCount != nullptr)
                *storedCount = values.size();
        }
    }
};

// False when a converting read found no stored field; the stored count in storedCount when given.
template<size_t Capacity, typename T, typename TransferFunction>
bool TransferStaticArray(T (&array)[Capacity], const char* name, TransferFunction& transfer, size_t* storedCount = nullptr)
{
    StaticVector<T, Capacity> node{array, storedCount};
    transfer.Transfer(node, name);
    if constexpr (requires { transfer.DidReadLastField(); })
        return transfer.DidReadLastField();
    return true;
}
}

template<typename T>
struct TransferTypeName<kinetra::BlobArrayView<T>>
{
    static const char* Get() { return "vector"; }
};

template<typename T>
struct TransferTypeName<kinetra::BlobSlot<T>>
{
    static const char* Get() { return "OffsetPtr"; }
};

template<typename T>
struct SerializeTraits<kinetra::BlobArrayView<T>>
{
    using value_type = T;
    static constexpr uint64_t kMinimumStoredSize = 4;

    template<typename TransferFunction>
    static void Transfer(kinetra::BlobArrayView<T>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
    // New storage of exactly count elements; the old storage stays in the allocator.
    static void ResizeForRead(kinetra::BlobArrayView<T>& data, size_t count)
    {
        T* storage = kinetra::NewBlobElements<T>(uint32_t(count), *data.allocator);
        data.elements->Set(storage);
        *data.count = storage != nullptr ? uint32_t(count) : 0;
    }
};

// A slot of a pointer array: its target read or written in place, a default one made first for a null slot.
template<typename T>
struct SerializeTraits<kinetra::BlobSlot<T>>
{
    static constexpr uint64_t kMinimumStoredSize = 1;

    template<typename TransferFunction>
    static void Transfer(kinetra::BlobSlot<T>& slot, TransferFunction& transfer)
    {
        if constexpr (kinetra::kIsMovingTransfer<TransferFunction>)
        {
            if (slot.IsNull())
                slot.Set(kinetra::TransferAllocator(transfer).template Construct<T>());
        }
        if (!slot.IsNull())
            transfer.Transfer(*slot.Get(), "data");
    }
};
