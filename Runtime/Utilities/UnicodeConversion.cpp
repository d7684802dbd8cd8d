#include "Runtime/Utilities/UnicodeConversion.h"

namespace
{
inline bool IsContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the character at bytes[0..available); 0 bytes used when illegal.
int DecodeCharacter(const uint8_t* bytes, int32_t available, uint32_t& codePoint)
{
    uint8_t lead = bytes[0];
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    int length;
    uint8_t secondMin = 0x80, secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        codePoint = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            secondMin = 0xA0;  // overlong below U+0800
        else if (lead == 0xED)
            secondMax = 0x9F;  // surrogates U+D800..U+DFFF
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            secondMin = 0x90;  // overlong below U+10000
        else if (lead == 0xF4)
            secondMax = 0x8F;  // above U+10FFFF
    }
    else
    {
        return 0;
    }

    if (available < length || bytes[1] < secondMin || bytes[1] > secondMax)
        return 0;
    for (int i = 1; i < length; ++i)
    {
        if (!IsContinuation(bytes[i]))
            return 0;
        codePoint = codePoint << 6 | (bytes[i] & 0x3F);
    }
    return length;
}
}

bool ConvertUTF8toUTF16(const char* utf8, int32_t byteLength, uint16_t* units, int32_t& unitCount)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(utf8);
    int32_t written = 0;
    for (int32_t position = 0; position < byteLength;)
    {
        uint32_t codePoint;
        int used = DecodeCharacter(bytes + position, byteLength - position, codePoint);
        if (used == 0)
        {
            unitCount = 0;
            return false;
        }
        position += used;
        if (codePoint < 0x10000)
        {
            units[written++] = static_cast<uint16_t>(codePoint);
        }
        else
        {
            codePoint -= 0x10000;
            units[written++] = static_cast<uint16_t>(0xD800 + (codePoint >> 10));
            units[written++] = static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF));
        }
    }
    unitCount = written;
    return true;
}
