#pragma once

// The cursor through which every stream transfer writes: it locks one block of
// a CacheWriterBase at a time and moves a raw pointer through it. Writes that
// end strictly inside the locked block are done inline; a write that reaches
// the block's end goes out of line and leaves the cursor in the next block.

#include <cstdint>
#include <cstring>

class CacheWriterBase;

class BlockCachedWriter
{
public:
    BlockCachedWriter();
    BlockCachedWriter(const BlockCachedWriter&) = delete;
    BlockCachedWriter& operator=(const BlockCachedWriter&) = delete;

    // Locks block 0 and places the cursor at its start.
    void InitWrite(CacheWriterBase& sink);
    // Unlocks the block and tells the sink the final length; true when the
    // sink kept the data.
    bool CompleteWriting();

    template<typename T>
    void Write(const T& value)
    {
        if (m_Current + sizeof(T) < m_BlockEnd) [[likely]]
        {
            std::memcpy(m_Current, &value, sizeof(T));
            m_Current += sizeof(T);
            return;
        }
        Write(&value, sizeof(T));
    }
    void WriteUInt8(uint8_t value) { Write(value); }

    // Write of length bytes that may cross blocks.
    void Write(const void* source, uint64_t length);
    // Write of any length.
    void WriteLarge(const void* source, uint64_t length)
    {
        if (length == 0)
            return;
        if (length < static_cast<uint64_t>(m_BlockEnd - m_Current)) [[likely]]
        {
            std::memcpy(m_Current, source, length);
            m_Current += length;
            return;
        }
        Write(source, length);
    }
    // Writes zero bytes up to the next multiple of 4.
    void Align();

    uint64_t GetPosition() const;
    void SetPosition(uint64_t position);
    CacheWriterBase* GetSink() const { return m_Sink; }

private:
    uint8_t* m_Current;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    int32_t m_BlockIndex;
    CacheWriterBase* m_Sink;
};
