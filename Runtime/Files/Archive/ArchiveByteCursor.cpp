#include "Runtime/Files/Archive/ArchiveByteCursor.h"

#include <algorithm>
#include <cstring>

bool MemoryArchiveByteSource::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = position < m_Size ? std::min(size, m_Size - position) : 0;
    if (bytesRead != 0)
        std::memcpy(buffer, m_Data + position, bytesRead);
    return true;
}

void ArchiveByteCursor::Seek(uint64_t position)
{
    m_Position = position;
}

// Makes the buffer hold the byte at the position; false at the source's end.
bool ArchiveByteCursor::Fill()
{
    if (m_Failed)
        return false;
    if (m_Position >= m_BufferStart && m_Position < m_BufferStart + m_BufferLength)
        return true;
    uint64_t read = 0;
    if (!m_Source.ReadAt(m_Position, kBufferSize, m_Buffer, read) || read == 0)
    {
        m_Failed = true;
        return false;
    }
    m_BufferStart = m_Position;
    m_BufferLength = static_cast<uint32_t>(read);
    return true;
}

bool ArchiveByteCursor::Read(void* destination, uint64_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (size > 0)
    {
        if (!Fill())
            return false;
        uint64_t offset = m_Position - m_BufferStart;
        uint64_t count = std::min<uint64_t>(size, m_BufferLength - offset);
        std::memcpy(out, m_Buffer + offset, count);
        out += count;
        size -= count;
        m_Position += count;
    }
    return true;
}

bool ArchiveByteCursor::Skip(uint64_t size)
{
    uint8_t scratch[64];
    while (size > 0)
    {
        uint64_t count = std::min<uint64_t>(size, sizeof(scratch));
        if (!Read(scratch, count))
            return false;
        size -= count;
    }
    return true;
}

bool ArchiveByteCursor::ReadU16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!Read(bytes, 2))
        return false;
    value = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
    return true;
}

bool ArchiveByteCursor::ReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!Read(bytes, 4))
        return false;
    value = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
            static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    return true;
}

bool ArchiveByteCursor::ReadU64(uint64_t& value)
{
    uint32_t high, low;
    if (!ReadU32(high) || !ReadU32(low))
        return false;
    value = static_cast<uint64_t>(high) << 32 | low;
    return true;
}

bool ArchiveByteCursor::ReadString(core::string& value)
{
    value.clear();
    for (;;)
    {
        if (!Fill())
            return false;
        const uint8_t* start = m_Buffer + (m_Position - m_BufferStart);
        const uint8_t* end = m_Buffer + m_BufferLength;
        const uint8_t* terminator = static_cast<const uint8_t*>(std::memchr(start, 0, static_cast<size_t>(end - start)));
        const uint8_t* stop = terminator != nullptr ? terminator : end;
        value.append(reinterpret_cast<const char*>(start), static_cast<size_t>(stop - start));
        m_Position += static_cast<uint64_t>(stop - start);
        if (terminator != nullptr)
        {
            m_Position += 1;
            return true;
        }
    }
}

bool ReadArchiveNodeRows(ArchiveByteCursor& cursor, uint32_t count, dynamic_array<ArchiveStorageNode>& directory)
{
    directory.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveStorageNode& node = directory.emplace_back();
        if (!cursor.ReadU64(node.offset) || !cursor.ReadU64(node.size) || !cursor.ReadU32(node.flags) ||
            !cursor.ReadString(node.path))
            return false;
    }
    return true;
}
