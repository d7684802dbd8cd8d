#pragma once

// Builds a relocatable blob: nested structures laid out one after another in
// one byte array, linked by offset pointers that hold the distance from the
// pointer's own position to its target, so that the blob can be copied and
// used in place.
//
// A structure is written through its Transfer function; the first value
// written after an offset pointer opens a block of its own at the pointer's
// target:
//
//     BlobWriter writer(bytes, options, targetPlatform);
//     writer.Transfer(root, "root");
//
// and the transfer function of an offset pointer to a T does
//
//     BlobWriter::OffsetPointerLocation location;
//     writer.WriteOffsetPointer(pointee != nullptr, &location, alignof(T));
//     if (pointee != nullptr)
//     {
//         writer.Transfer(*pointee, "data");
//         writer.ReduceCopy(location, alignof(T));
//     }

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/Serialization/TransferBase.h"

// Computes the blob size and alignment of a structure from its fields, as the
// compiler lays them out: each value at a multiple of its alignment, offset
// pointers taking 8 bytes, the whole padded to its alignment.
class BlobSizeTransfer : public TransferBase
{
public:
    BlobSizeTransfer() : TransferBase(kNoTransferInstructionFlags) {}

    template<typename T>
    void Transfer(T& data, const char* /*name*/, uint32_t /*metaFlags*/ = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template<typename T>
    void TransferBasicData(T&)
    {
        Add(sizeof(T), alignof(T));
    }
    void AddOffsetPointer() { Add(8, 8); }

    size_t GetSize() const { return (m_Size + m_Alignment - 1) & ~(m_Alignment - 1); }
    size_t GetAlignment() const { return m_Alignment; }

private:
    void Add(size_t size, size_t alignment);

    size_t m_Size = 0;
    size_t m_Alignment = 1;
};

class BlobWriter : public TransferBase
{
public:
    // Where an offset pointer and its target lie; all kNullLocation for a null pointer.
    struct OffsetPointerLocation
    {
        int64_t pointerPosition;
        int64_t targetPosition;
        // The output size before the target was written.
        int64_t outputSize;
    };
    static constexpr int64_t kNullLocation = 0xFFFFF;

    // The output is not owned; kTransferSwapBytes writes the other byte order.
    BlobWriter(dynamic_array<uint8_t>& output, uint32_t options, int32_t targetPlatform);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }

    // Identical pointees are written once and shared.
    void SetReduceCopies(bool reduce) { m_ReduceCopies = reduce; }
    // Offset pointers are 8 bytes for 64-bit targets, else 4.
    bool HasWideOffsets() const { return m_WideOffsets; }
    size_t GetOffsetPointerSize() const { return m_WideOffsets ? 8 : 4; }

    // Opens a block for a structure of the given size at the next multiple of
    // the alignment (a power of two) past the output; the new bytes are zero.
    void Push(size_t size, const void* source, size_t alignment);
    // Closes the innermost block.
    void Pop() { m_Blocks.pop_back(); }

    void WriteOffsetPointer(bool nonNull, OffsetPointerLocation* location, size_t alignment);
    // Shares the pointee just written with an identical earlier run of bytes.
    void ReduceCopy(const OffsetPointerLocation& location, size_t alignment);
    // An offset of the configured width at a position of the output.
    void StoreOffset(int64_t position, int64_t value);

    template<typename T>
    void Transfer(T& data, const char* /*name*/, uint32_t /*metaFlags*/ = kNoTransferMetaFlags)
    {
        const bool ownBlock = m_StartNewBlock;
        if (ownBlock)
        {
            BlobSizeTransfer size;
            size.Transfer(data, "data");
            Push(size.GetSize(), &data, size.GetAlignment());
        }
        SerializeTraits<T>::Transfer(data, *this);
        if (ownBlock)
            Pop();
    }

    template<typename T>
        requires std::is_arithmetic_v<T>
    void TransferBasicData(T& data)
    {
        T value = data;
        if constexpr (sizeof(T) > 1)
        {
            if (m_Swap)
                SwapEndianBytes(value);
        }
        WriteBytes(&value, sizeof(T), alignof(T));
    }

private:
    struct Block
    {
        int64_t position;
        int64_t cursor;
        const void* source;
        size_t size;
    };

    // Writes at the innermost block's cursor, first moved to the alignment.
    void WriteBytes(const void* bytes, size_t size, size_t alignment);

    dynamic_array<uint8_t>& m_Output;
    dynamic_array<Block> m_Blocks;
    int32_t m_TargetPlatform;
    bool m_StartNewBlock = true;
    bool m_ReduceCopies = false;
    bool m_WideOffsets;
    bool m_Swap;
};
