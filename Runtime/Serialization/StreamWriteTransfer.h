#pragma once

// Writes fields in stream layout, in the machine's byte order: each value in
// its width, in transfer order, with zero padding where a field asks to be
// aligned.
//
//     StreamWriteTransfer transfer(options);
//     transfer.GetCachedWriter().InitWrite(sink);
//     transfer.Transfer(value, "value");
//     bool kept = transfer.GetCachedWriter().CompleteWriting();

#include <cstdint>

#include "Runtime/Serialization/BlockCachedWriter.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/StreamingInfo.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferFlags.h"

class StreamWriteTransfer : public TransferBase
{
public:
    explicit StreamWriteTransfer(uint32_t flags = kNoTransferInstructionFlags) : TransferBase(flags) {}

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    BlockCachedWriter& GetCachedWriter() { return m_Writer; }

    template<typename T>
    void Transfer(T& data, const char* /*name*/, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags & kAlignBytesFlag)
            Align();
    }

    template<typename T>
    void TransferBasicData(const T& data)
    {
        m_Writer.Write(data);
    }

    template<typename TContainer>
    void TransferSTLStyleArray(TContainer& data, uint32_t metaFlags = kNoTransferMetaFlags)
    {
        using Element = typename SerializeTraits<TContainer>::value_type;
        int32_t count = static_cast<int32_t>(data.size());
        m_Writer.Write(count);
        if constexpr (kIsRawStreamElement<Element>)
        {
            // An empty container may have no storage at all.
            if (count > 0)
                m_Writer.WriteLarge(static_cast<const TContainer&>(data).data(), uint64_t(count) * sizeof(Element));
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
        if (metaFlags & kAlignBytesFlag)
            Align();
    }

    void WriteDirect(const void* source, uint64_t length) { m_Writer.WriteLarge(source, length); }
    void Align() { m_Writer.Align(); }

    // Typeless data: the length, then the bytes padded to a multiple of 4.
    void TransferTypelessDataHeader(int32_t& length, const char* /*name*/, uint32_t /*metaFlags*/ = kNoTransferMetaFlags)
    {
        m_Writer.Write(length);
    }
    void TransferTypelessData(int32_t length, const void* source)
    {
        if (length > 0)
            m_Writer.WriteLarge(source, static_cast<uint64_t>(length));
        Align();
    }
    void TransferStreamingInfo(const char* /*name*/, StreamingInfo& info)
    {
        m_Writer.Write(info.offset);
        m_Writer.Write(info.size);
        Transfer(info.path, "path");
        Align();
    }

private:
    BlockCachedWriter m_Writer;
};
