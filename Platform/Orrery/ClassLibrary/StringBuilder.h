#pragma once

// System.Text.StringBuilder: a growable run of UTF-16 code units that text
// is appended to and read out as one string.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace orrery
{
class StringBuilder : public Object
{
public:
    static StringBuilder* New(int32_t capacity = 16);

    int32_t get_Length() const { return m_Length; }
    // Shortening drops the tail; lengthening pads with U+0000. ArgumentOutOfRangeException below 0.
    void set_Length(int32_t length);
    // A null string appends nothing.
    StringBuilder* Append(String* value);
    StringBuilder* Append(char16_t value);
    // In the invariant culture.
    StringBuilder* Append(int32_t value);
    StringBuilder* Append(int64_t value);
    StringBuilder* AppendUtf16(const char16_t* units, int32_t count);
    StringBuilder* AppendAscii(const char* text);
    StringBuilder* Clear()
    {
        m_Length = 0;
        return this;
    }
    String* ToString() override;

    ArrayOf<char16_t>* m_Chars;
    int32_t m_Length;

private:
    void Reserve(int64_t count);
};
}
