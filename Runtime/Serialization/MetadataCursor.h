#pragma once

// A bounds-checked cursor over the metadata block of a serialized file. Every
// read that would leave the block fails and leaves the cursor failed for good;
// multi-byte values are byte-swapped when the file has the other byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialization/SwapEndianBytes.h"

class MetadataCursor
{
public:
    MetadataCursor(const uint8_t* begin, const uint8_t* end, bool swapBytes)
        : m_Begin(begin), m_Current(begin), m_End(end), m_SwapBytes(swapBytes), m_Failed(false)
    {
    }

    template<typename T>
    bool Read(T& out)
    {
        if (m_Failed || Remaining() < sizeof(T))
            return Fail();
        std::memcpy(&out, m_Current, sizeof(T));
        m_Current += sizeof(T);
        if constexpr (sizeof(T) > 1)
        {
            if (m_SwapBytes)
                SwapEndianBytes(out);
        }
        return true;
    }

    // Raw bytes, never swapped.
    bool ReadBytes(void* destination, size_t length)
    {
        if (m_Failed || Remaining() < length)
            return Fail();
        if (length == 0)
            return true;
        std::memcpy(destination, m_Current, length);
        m_Current += length;
        return true;
    }

    bool Skip(size_t length)
    {
        if (m_Failed || Remaining() < length)
            return Fail();
        m_Current += length;
        return true;
    }

    // A NUL-terminated string; text points at it inside the block. A string
    // that runs to the block's end without its NUL fails.
    bool ReadString(const char*& text, size_t& length)
    {
        if (m_Failed)
            return false;
        // An empty (or absent) block has no room for the NUL.
        if (Remaining() == 0)
            return Fail();
        const void* nul = std::memchr(m_Current, 0, Remaining());
        if (nul == nullptr)
            return Fail();
        text = reinterpret_cast<const char*>(m_Current);
        length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - m_Current);
        m_Current += length + 1;
        return true;
    }

    // Moves to the next multiple of 4 from the block's start.
    bool AlignTo4()
    {
        size_t offset = static_cast<size_t>(m_Current - m_Begin);
        return Skip(((offset + 3) & ~size_t(3)) - offset);
    }

    size_t Remaining() const { return static_cast<size_t>(m_End - m_Current); }
    size_t Position() const { return static_cast<size_t>(m_Current - m_Begin); }
    bool AtEnd() const { return !m_Failed && m_Current == m_End; }
    bool HasFailed() const { return m_Failed; }
    bool IsSwappingBytes() const { return m_SwapBytes; }
    const uint8_t* Current() const { return m_Current; }

    bool Fail()
    {
        m_Failed = true;
        return false;
    }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Current;
    const uint8_t* m_End;
    bool m_SwapBytes;
    bool m_Failed;
};
