#include "Runtime/Serialization/BlockCachedReader.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/CacheReaderBase.h"

namespace
{
// Stands in for a block that has no bytes (past the data, or unreadable), so
// that the cursor always points somewhere and the fast paths simply fail.
const uint8_t kEmptyBlock[1] = {};

uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}
}

BlockCachedReader::BlockCachedReader()
    : m_Current(kEmptyBlock)
    , m_BlockStart(kEmptyBlock)
    , m_BlockEnd(kEmptyBlock)
    , m_Source(nullptr)
    , m_BlockIndex(-1)
    , m_BlockSize(0)
    , m_RangeStart(0)
    , m_RangeEnd(0)
    , m_Failed(false)
{
}

void BlockCachedReader::InitRead(CacheReaderBase& source, uint64_t position, uint64_t size)
{
    m_Source = &source;
    m_BlockSize = source.GetCacheSize();
    m_RangeStart = position;
    m_RangeEnd = SaturatingAdd(position, size);

    // A start outside the file locks block 0, so that the block index stays
    // meaningful; the bounds check below reports the start.
    m_BlockIndex = position <= source.GetFileLength() ? static_cast<int32_t>(position / m_BlockSize) : 0;
    LockBlock();
    m_Current = m_BlockStart;
    SetPosition(position);
}

uint64_t BlockCachedReader::End()
{
    uint64_t position = GetPosition();
    CheckBounds(position, 0);
    m_Source->UnlockCacheBlock(m_BlockIndex);
    m_BlockIndex = -1;
    m_Current = m_BlockStart = m_BlockEnd = kEmptyBlock;
    return position;
}

void BlockCachedReader::LockBlock()
{
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    if (!m_Source->LockCacheBlock(m_BlockIndex, &start, &end))
    {
        // The source reported why; the block's bytes are not there.
        m_Failed = true;
        start = end = nullptr;
    }
    if (start == nullptr)
        start = end = kEmptyBlock;

    // No byte at or past the range end is served from any block, so the
    // inline reads cannot run past the range either.
    uint64_t blockBase = static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
    uint64_t readable = m_RangeEnd > blockBase ? m_RangeEnd - blockBase : 0;
    if (static_cast<uint64_t>(end - start) > readable)
        end = start + readable;

    m_BlockStart = start;
    m_BlockEnd = end;
}

void BlockCachedReader::SetPosition(uint64_t position)
{
    CheckBounds(position, 0);
    if (m_Failed)
        return;

    int32_t block = static_cast<int32_t>(position / m_BlockSize);
    if (block != m_BlockIndex)
    {
        m_Source->UnlockCacheBlock(m_BlockIndex);
        m_BlockIndex = block;
        LockBlock();
        if (m_Failed)
        {
            m_Current = m_BlockStart;
            return;
        }
    }
    m_Current = m_BlockStart + (position - static_cast<uint64_t>(block) * m_BlockSize);
}

void BlockCachedReader::SkipSlow(uint64_t length)
{
    SetPosition(SaturatingAdd(GetPosition(), length));
}

bool BlockCachedReader::CheckBounds(uint64_t position, uint64_t length)
{
    if (m_Failed)
        return false;

    // Each test reports on its own.
    uint64_t end = SaturatingAdd(position, length);
    if (end > m_Source->GetFileLength())
        ReportOutOfBounds();
    if (end > m_RangeEnd)
        ReportOutOfBounds();
    if (position < m_RangeStart)
        ReportOutOfBounds();
    return !m_Failed;
}

void BlockCachedReader::ReportOutOfBounds()
{
    core::string message("The file '");
    message += m_Source->GetPathName();
    message += "' is corrupted! Remove it and launch fenra again!\n[Position out of bounds!]";
    ReportLogMessage(message.c_str(), 0, "", 0, kLogModeError | kLogModeFatal | kLogModeReportBug, 0);
    m_Failed = true;
}

void BlockCachedReader::Read(void* destination, uint64_t length)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetPosition();
    if (!CheckBounds(position, length))
    {
        std::memset(out, 0, length);
        return;
    }
    SetPosition(position);  // relocks when the cursor stood past its block

    while (!m_Failed)
    {
        uint64_t available = m_Current < m_BlockEnd ? static_cast<uint64_t>(m_BlockEnd - m_Current) : 0;
        uint64_t part = std::min(available, length);
        std::memcpy(out, m_Current, part);
        m_Current += part;
        out += part;
        length -= part;
        position += part;
        if (length == 0)
            return;

        // The bounds check passed, so the rest lies in the following blocks; a
        // block that ends early means its source cannot deliver the bytes.
        if (position / m_BlockSize == static_cast<uint64_t>(m_BlockIndex))
        {
            ReportOutOfBounds();
            break;
        }
        SetPosition(position);
    }
    std::memset(out, 0, length);
}

void BlockCachedReader::ReadDirectSlow(void* destination, uint64_t length)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetPosition();
    if (!CheckBounds(position, length))
    {
        std::memset(out, 0, length);
        return;
    }

    // Up to the next block boundary through the cache.
    uint64_t offsetInBlock = position % m_BlockSize;
    if (offsetInBlock != 0)
    {
        uint64_t head = std::min(m_BlockSize - offsetInBlock, length);
        Read(out, head);
        out += head;
        length -= head;
        position += head;
    }

    // Whole blocks past the cache. The cursor moves past the locked block's
    // end; the next slow access relocates it.
    uint64_t limit = std::min(m_Source->GetFileLength(), position + length);
    uint64_t wholeBytes = limit > position ? (limit - position) / m_BlockSize * m_BlockSize : 0;
    if (wholeBytes != 0 && !m_Failed)
    {
        if (!m_Source->DirectRead(out, position, wholeBytes))
        {
            m_Failed = true;
            std::memset(out, 0, length);
            return;
        }
        m_Current += wholeBytes;
        out += wholeBytes;
        length -= wholeBytes;
    }

    while (length != 0)
    {
        uint64_t part = std::min(m_BlockSize, length);
        Read(out, part);
        out += part;
        length -= part;
    }
}

void BlockCachedReader::ReadAtSlow(void* destination, uint64_t length, uint64_t position)
{
    if (!CheckBounds(position, length))
    {
        std::memset(destination, 0, length);
        return;
    }
    SetPosition(position);
    Read(destination, length);
}
