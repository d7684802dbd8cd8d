#pragma once

// The links inside a runtime constant: an offset pointer holds the distance
// from its own address to its target (0 for null), so that a constant can be
// laid out anywhere; an array is a count and an offset pointer to its
// elements. Their transfers follow one rule for every constant: the owning
// asset puts its allocator into the transfer's user data, readers take new
// storage from it (the old storage stays until the allocator is reset), and a
// null pointer gets a default target before it is read or written.

#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Director/KinetraMemory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"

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

// The node "OffsetPtr" whose child "data" is the target.
template<typename T>
struct OffsetPtrNode
{
    T* target;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(*target, "data");
    }
};

// An offset-pointer member; a null pointer first gets a default target from the transfer's allocator.
template<typename T, typename TransferFunction>
void TransferOffsetPtr(OffsetPtr<T>& pointer, const char* name, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
    {
        if (pointer.IsNull())
            pointer.Set(TransferAllocator(transfer).template Construct<T>());
        OffsetPtrNode<T> node{pointer.Get()};
        transfer.Transfer(node, name);
    }
    else if constexpr (requires { transfer.SetObjectRange(nullptr, 0); })
    {
        // The type tree is declared from a default target.
        T target;
        OffsetPtrNode<T> node{&target};
        transfer.Transfer(node, name);
    }
}

// An inline array member (count, offset pointer to the elements) as a "vector".
template<typename T, typename TransferFunction>
void TransferBlobArray(uint32_t& count, OffsetPtr<T>& elements, const char* name, TransferFunction& transfer,
                       uint32_t metaFlags = kNoTransferMetaFlags)
{
    dynamic_array<T> values(kMemTempAlloc);
    if constexpr (TransferFunction::IsWriting())
        values.assign(elements.Get(), elements.Get() + count);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting() ||
                  requires { transfer.SetObjectRange(nullptr, 0); })
        transfer.Transfer(values, name, metaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        if constexpr (requires { transfer.DidReadLastField(); })
            if (!transfer.DidReadLastField())
                return;
        count = uint32_t(values.size());
        T* storage = nullptr;
        if (count != 0)
        {
            storage = static_cast<T*>(TransferAllocator(transfer).Allocate(sizeof(T) * count, alignof(T)));
            std::memcpy(static_cast<void*>(storage), values.data(), sizeof(T) * count);
        }
        elements.Set(storage);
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
