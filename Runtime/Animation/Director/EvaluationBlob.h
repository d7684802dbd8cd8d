#pragma once

// Evaluation records laid out as relocatable blobs by the BlobWriter: every
// field where it lies in memory (4-byte scalars at 4, offset pointers at 8,
// vectors at 16, bools at 1), and each non-null pointer's target appended to
// the end of the buffer when the pointer is written. The size pass
// (BlobSizeTransfer) walks the same fields. Records give these kinds their
// own field walk with the helpers below:
//
//     template<typename TransferFunction> void Transfer(TransferFunction& transfer)
//     {
//         if constexpr (kIsBlobTransfer<TransferFunction>)
//         {
//             BlobValue(m_Count, transfer);
//             BlobArray(m_Count, m_Values, transfer);
//         }
//     }

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Animation/Director/KinetraMath.h"
#include "Runtime/Animation/Director/OffsetPtr.h"
#include "Runtime/Serialization/BlobWriter.h"

namespace kinetra
{
template<typename TransferFunction>
inline constexpr bool kIsBlobSizePass = std::is_same_v<TransferFunction, BlobSizeTransfer>;
template<typename TransferFunction>
inline constexpr bool kIsBlobTransfer = kIsBlobSizePass<TransferFunction> || std::is_same_v<TransferFunction, BlobWriter>;

template<typename T>
inline constexpr bool kIsBlobVector = std::is_same_v<T, math::float3> || std::is_same_v<T, math::float4>;

// A scalar or bool in its width; a vector as its four components.
template<typename T, typename TransferFunction>
void BlobValue(T& value, TransferFunction& transfer)
{
    if constexpr (kIsBlobVector<T>)
    {
        if constexpr (kIsBlobSizePass<TransferFunction>)
        {
            transfer.TransferBasicData(value);
        }
        else
        {
            float* lanes = reinterpret_cast<float*>(&value);
            for (int i = 0; i < 4; ++i)
                transfer.TransferBasicData(lanes[i]);
        }
    }
    else if constexpr (std::is_same_v<T, math::xform>)
    {
        BlobValue(value.t, transfer);
        BlobValue(value.q, transfer);
        BlobValue(value.s, transfer);
    }
    else
    {
        transfer.TransferBasicData(value);
    }
}

// A pointer to one record, written at once after the pointer.
template<typename T, typename TransferFunction>
void BlobRecordPointer(OffsetPtr<T>& pointer, TransferFunction& transfer)
{
    if constexpr (kIsBlobSizePass<TransferFunction>)
    {
        transfer.AddOffsetPointer();
    }
    else
    {
        BlobWriter::OffsetPointerLocation location;
        transfer.WriteOffsetPointer(!pointer.IsNull(), &location, alignof(T));
        if (pointer.IsNull())
            return;
        transfer.Transfer(*pointer.Get(), "data");
        transfer.ReduceCopy(location, alignof(T));
    }
}

template<typename T, typename TransferFunction>
void BlobElement(T& element, TransferFunction& transfer)
{
    if constexpr (requires { typename T::SlotTarget; })
    {
        // A slot of a pointer array: its record follows at once.
        BlobWriter::OffsetPointerLocation location;
        transfer.WriteOffsetPointer(!element.IsNull(), &location, alignof(typename T::SlotTarget));
        if (!element.IsNull())
            transfer.Transfer(*element.Get(), "data");
    }
    else
    {
        BlobValue(element, transfer);
    }
}

// The pointer of an array whose count was written just before: non-null
// exactly when the count is not 0, the elements in a block of their own.
template<typename T, typename TransferFunction>
void BlobArray(uint32_t count, OffsetPtr<T>& elements, TransferFunction& transfer)
{
    if constexpr (kIsBlobSizePass<TransferFunction>)
    {
        transfer.AddOffsetPointer();
    }
    else
    {
        BlobWriter::OffsetPointerLocation location;
        transfer.WriteOffsetPointer(count > 0, &location, alignof(T));
        if (count == 0)
            return;
        transfer.Push(sizeof(T) * count, elements.Get(), alignof(T));
        for (uint32_t i = 0; i < count; ++i)
            BlobElement(elements[i], transfer);
        transfer.Pop();
        transfer.ReduceCopy(location, alignof(T));
    }
}

// A count and its array.
template<typename T, typename TransferFunction>
void BlobCountedArray(uint32_t& count, OffsetPtr<T>& elements, TransferFunction& transfer)
{
    BlobValue(count, transfer);
    BlobArray(count, elements, transfer);
}

// One allocation (16-byte aligned) holding the record and everything it
// points to, valid at any address; null when the allocator gives none.
template<typename Record>
void* CopyBlob(const Record& record, memory::Allocator& allocator, size_t& size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BlobWriter writer(bytes, 0, -2);
    writer.SetReduceCopies(false);
    writer.Transfer(const_cast<Record&>(record), "Base");
    size = 0;
    void* copy = allocator.Allocate(bytes.size(), 16);
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
    size = bytes.size();
    return copy;
}
}
