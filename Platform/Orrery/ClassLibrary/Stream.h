#pragma once

// System.IO.Stream, as far as readers of managed streams need it: the
// capability queries, Read, Seek and Length. The base class can do nothing:
// its queries answer false and its operations raise NotSupportedException.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace orrery
{
enum class SeekOrigin : int32_t
{
    Begin = 0,
    Current = 1,
    End = 2,
};

class Stream : public Object
{
public:
    virtual bool get_CanRead() { return false; }
    virtual bool get_CanSeek() { return false; }
    // Up to count bytes into buffer from offset on; the number read, 0 at the end.
    virtual int32_t Read(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    // The new position.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin);
    virtual int64_t get_Length();
};
}
