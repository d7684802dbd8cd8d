/*
 * Turns stored lengths into counts that the rest of the reader can allocate for: the typeless
 * header goes through the same bounds check as arrays, and the data call then consumes the length
 * the header returned.
 */
#include "Runtime/Serialization/StreamReadTransfer.h"

uint32_t StreamReadTransfer::ReadArrayCount(uint64_t minimumElementSize)
{
    int32_t stored = 0;
    TransferBasicData(stored);
    // A stored -1 becomes 4294967295, and the product below is taken in 64 bits, so 4-byte
    // elements would need about 16 GiB left.
    uint32_t count = static_cast<uint32_t>(stored);
    if (!m_Reader.CheckBounds(m_Reader.GetPosition(), count * minimumElementSize))
        return 0;
    return count;
}

void StreamReadTransfer::TransferTypelessDataHeader(int32_t& length, const char* /*name*/, uint32_t /*metaFlags*/)
{
    length = static_cast<int32_t>(ReadArrayCount(1));
}

void StreamReadTransfer::TransferTypelessData(int32_t length, void* destination)
{
    if (length <= 0)
    {
        // The writer pads after the length even when there are no bytes.
        Align();
        return;
    }
    if (destination != nullptr)
        m_Reader.ReadDirect(destination, static_cast<uint64_t>(length));
    else
        m_Reader.Skip(static_cast<uint64_t>(length));
    Align();
}

void StreamReadTransfer::TransferStreamingInfo(const char* /*name*/, StreamingInfo& info)
{
    TransferBasicData(info.offset);
    TransferBasicData(info.size);
    Transfer(info.path, "path");
    Align();
}
