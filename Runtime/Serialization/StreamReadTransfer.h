#pragma once

// Reads fields in stream layout: each value in its width, in transfer order,
// with no padding except where a field asks to be aligned. With
// kTransferSwapBytes every multi-byte value is byte-swapped as it is read.
//
//     StreamReadTransfer transfer(options, label);
//     transfer.GetCachedReader().InitRead(source, position, size);
//     transfer.Transfer(value, "value");
//     uint64_t end = transfer.GetCachedReader().End();

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Serialization/BlockCachedReader.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferFlags.h"

class StreamReadTransfer : public TransferBase
{
public:
    // label: the memory label of the object being read.
    explicit StreamReadTransfer(uint32_t flags = kNoTransferInstructionFlags, MemLabelId label = kMemSerialization)
        : TransferBase(flags), m_MemLabel(label)
    {
    }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    bool IsSwappingBytes() const { return (GetFlags() & kTransferSwapBytes) != 0; }
    MemLabelId GetMemoryLabel() const { return m_MemLabel; }
    BlockCachedReader& GetCachedReader() { return m_Reader; }

    template<typename T>
    void Transfer(T& data, const char* /*name*/, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags & kAlignBytesFlag)
            Align();
    }

    template<typename T>
    void TransferBasicData(T& data)
    {
        m_Reader.Read(data);
        if constexpr (sizeof(T) > 1)
        {
            if (IsSwappingBytes())
                SwapEndianBytes(data);
        }
    }
    // Any non-zero byte reads as true, so a corrupt byte never makes an invalid bool.
    void TransferBasicData(bool& data)
    {
        uint8_t byte;
        m_Reader.Read(byte);
        data = byte != 0;
    }

    template<typename TContainer>
    void TransferSTLStyleArray(TContainer& data, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        using Traits = SerializeTraits<TContainer>;
        using Element = typename Traits::value_type;
        uint32_t count = ReadArrayCount(SerializeTraits<Element>::kMinimumStoredSize);
        Traits::ResizeForRead(data, count);
        if constexpr (kIsRawStreamElement<Element>)
        {
            // An empty container may have no storage at all.
            if (count > 0)
                m_Reader.ReadDirect(data.data(), uint64_t(count) * sizeof(Element));
            if constexpr (sizeof(Element) > 1)
            {
                if (IsSwappingBytes())
                {
                    for (Element& element : data)
                        SwapEndianBytes(element);
                }
            }
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
        if (metaFlags & kAlignBytesFlag)
            Align();
    }

    // Raw bytes, never swapped.
    void ReadDirect(void* destination, uint64_t length) { m_Reader.ReadDirect(destination, length); }
    void Align() { m_Reader.Align(); }

    // Typeless data: the header reads the stored length (0 when it exceeds
    // the bytes left), the data call reads or, with a null destination,
    // skips that many bytes and the padding after them.
    void TransferTypelessDataHeader(int32_t& length, const char* name, uint32_t metaFlags = kNoTransferMetaFlags);
    void TransferTypelessData(int32_t length, void* destination);
    void TransferStreamingInfo(const char* name, StreamingInfo& info);

private:
    // Reads an element count; a count whose elements cannot fit in the bytes
    // left is reported as out of bounds and read as 0, before anything is allocated.
    uint32_t ReadArrayCount(uint64_t minimumElementSize);

    MemLabelId m_MemLabel;
    BlockCachedReader m_Reader;
};
