#include "Runtime/Serialization/StreamReadTransfer.h"

uint32_t StreamReadTransfer::ReadArrayCount(uint64_t minimumElementSize)
{
    int32_t stored = 0;
    TransferBasicData(stored);
    uint32_t count = static_cast<uint32_t>(stored);
    if (!m_Reader.CheckBounds(m_Reader.GetPosition(), count * minimumElementSize))
        return 0;
    return count;
}
