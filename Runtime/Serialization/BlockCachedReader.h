#pragma once

// The cursor through which every stream transfer reads. It owns no storage:
// it sees its data as a row of equal-sized blocks served by a CacheReaderBase,
// keeps exactly one block locked and moves a raw pointer through it. Reads
// that stay inside the locked block are done inline; crossing a block,
// leaving the readable range or reading large payloads goes out of line.
//
// The first access outside the range given to InitRead (or outside the
// file) is reported as a corrupted file and puts the reader into its failed
// state for good: slow reads then deliver zero bytes, so every transfer
// completes with zeros instead of stray data. A source that cannot deliver
// its bytes puts the reader into the same state.

#include <cstdint>
#include <cstring>

#include "Runtime/Serialization/ResourceImage.h"

class CacheReaderBase;

class BlockCachedReader
{
public:
    BlockCachedReader();
    BlockCachedReader(const BlockCachedReader&) = delete;
    BlockCachedReader& operator=(const BlockCachedReader&) = delete;

    // Binds the source, locks the block holding position and places the
    // cursor there; [position, position + size) is the readable range.
    void InitRead(CacheReaderBase& source, uint64_t position, uint64_t size);
    // Last bounds check; unlocks the block and returns the final absolute position.
    uint64_t End();

    void SetResourceImages(const ResourceImageGroup& group) { m_ResourceImages = group; }
    ResourceImage* GetResourceImage(ResourceImageKind kind) const { return m_ResourceImages.resourceImages[kind]; }

    uint64_t GetPosition() const
    {
        return static_cast<uint64_t>(m_Current - m_BlockStart) + static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
    }
    void SetPosition(uint64_t position);
    void Skip(uint64_t length)
    {
        if (m_Current <= m_BlockEnd && length <= static_cast<uint64_t>(m_BlockEnd - m_Current))
            m_Current += length;
        else
            SkipSlow(length);
    }
    // Moves the cursor to the next multiple of 4 (cache sizes are multiples of 4).
    void Align() { m_Current = m_BlockStart + ((m_Current - m_BlockStart + 3) & ~static_cast<intptr_t>(3)); }

    // Cursor read of one value.
    template<typename T>
    void Read(T& out)
    {
        if (m_Current + sizeof(T) <= m_BlockEnd) [[likely]]
        {
            std::memcpy(&out, m_Current, sizeof(T));
            m_Current += sizeof(T);
            return;
        }
        Read(&out, sizeof(T));
    }
    void ReadUInt8(uint8_t& out) { Read(out); }

    // Cursor read of length bytes that may cross blocks.
    void Read(void* destination, uint64_t length);
    // Read of any length; whole blocks go straight from the source into the
    // destination, past the cache.
    void ReadDirect(void* destination, uint64_t length)
    {
        if (m_Current <= m_BlockEnd && length <= static_cast<uint64_t>(m_BlockEnd - m_Current)) [[likely]]
        {
            std::memcpy(destination, m_Current, length);
            m_Current += length;
            return;
        }
        ReadDirectSlow(destination, length);
    }

    // Reads at an absolute position; the cursor ends after the value.
    template<typename T>
    void ReadAt(T& out, uint64_t position)
    {
        uint64_t blockBase = static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
        if (position >= blockBase && position - blockBase + sizeof(T) <= static_cast<uint64_t>(m_BlockEnd - m_BlockStart))
            [[likely]]
        {
            m_Current = m_BlockStart + (position - blockBase);
            std::memcpy(&out, m_Current, sizeof(T));
            m_Current += sizeof(T);
            return;
        }
        ReadAtSlow(&out, sizeof(T), position);
    }
    void ReadUInt8At(uint8_t& out, uint64_t position) { ReadAt(out, position); }
    void ReadUInt16At(uint16_t& out, uint64_t position) { ReadAt(out, position); }
    void ReadInt16At(int16_t& out, uint64_t position) { ReadAt(out, position); }
    void ReadInt32At(int32_t& out, uint64_t position) { ReadAt(out, position); }
    void ReadInt64At(int64_t& out, uint64_t position) { ReadAt(out, position); }

    // False when [position, position + length) leaves the file or the
    // readable range (reported, and the reader fails) or the reader has
    // already failed (nothing more is reported).
    bool CheckBounds(uint64_t position, uint64_t length);
    bool HasFailed() const { return m_Failed; }

    CacheReaderBase* GetSource() const { return m_Source; }
    int32_t GetBlockIndex() const { return m_BlockIndex; }

private:
    void LockBlock();
    void SkipSlow(uint64_t length);
    void ReadDirectSlow(void* destination, uint64_t length);
    void ReadAtSlow(void* destination, uint64_t length, uint64_t position);
    void ReportOutOfBounds();

    const uint8_t* m_Current;
    const uint8_t* m_BlockStart;
    const uint8_t* m_BlockEnd;
    CacheReaderBase* m_Source;
    int32_t m_BlockIndex;
    uint64_t m_BlockSize;
    uint64_t m_RangeStart;
    uint64_t m_RangeEnd;
    bool m_Failed;
    ResourceImageGroup m_ResourceImages;
};
