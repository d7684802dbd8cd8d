#pragma once

// Reads big-endian fields and NUL-terminated strings in order from an
// archive byte source, through a small buffer. Any short read leaves the
// cursor failed, and every later read fails too.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

class ArchiveByteCursor
{
public:
    ArchiveByteCursor(ArchiveByteSource& source, uint64_t position) : m_Source(source), m_Position(position) {}

    uint64_t Position() const { return m_Position; }
    void Seek(uint64_t position);
    bool Failed() const { return m_Failed; }

    bool Read(void* destination, uint64_t size);
    bool Skip(uint64_t size);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadU64(uint64_t& value);
    // A string that runs into the end of the source fails.
    bool ReadString(core::string& value);

private:
    bool Fill();

    static constexpr uint32_t kBufferSize = 4096;

    ArchiveByteSource& m_Source;
    uint64_t m_Position;  // of the next byte to deliver
    uint64_t m_BufferStart = 0;
    uint32_t m_BufferLength = 0;
    bool m_Failed = false;
    uint8_t m_Buffer[kBufferSize];
};

// Replaces directory with count node rows (offset, size, flags, path); false
// when the rows run past the source.
bool ReadArchiveNodeRows(ArchiveByteCursor& cursor, uint32_t count, dynamic_array<ArchiveStorageNode>& directory);
