/*
 * Converts text between UTF-8 and UTF-16 in a single pass, checking it on the way. The UTF-8
 * reader leaves validation to DecodeCharacter and splits large code points into surrogates; the
 * UTF-16 reader joins them again and picks the byte count by range. Both write straight into the
 * caller's buffer without checking its size. On illegal input they stop with a count of 0, though
 * units or bytes already written remain there.
 */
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
    // Needs at least one available byte, which the caller's loop condition ensures.
    uint8_t lead = bytes[0];
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    int length;
    // The second byte's limits are narrowed below for four lead bytes, which rules out overlong
    // forms, surrogates and too large values before any decoding.
    uint8_t secondMin = 0x80, secondMax = 0xBF;
    // C0 and C1 are left out because they could only encode values below U+0080 in two bytes.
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

    // The length test comes first, so a character cut off at the end of the input is refused
    // without reading past it.
    if (available < length || bytes[1] < secondMin || bytes[1] > secondMax)
        return 0;
    for (int i = 1; i < length; ++i)
    {
        if (!IsContinuation(bytes[i]))
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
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
            // Leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, giving D83D and
            // DE00.
            codePoint -= 0x10000;
            units[written++] = static_cast<uint16_t>(0xD800 + (codePoint >> 10));
            units[written++] = static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF));
        }
    }
    unitCount = written;
    return true;
}

bool ConvertUTF16toUTF8(const uint16_t* units, int32_t unitCount, char* utf8, int32_t& byteCount)
{
    uint8_t* out = reinterpret_cast<uint8_t*>(utf8);
    int32_t position = 0;
    while (position < unitCount)
    {
        uint32_t unit = units[position];
        if (unit < 0x80)
        {
            *out++ = static_cast<uint8_t>(unit);
            ++position;
            // Runs of ASCII, the common case, four units at a time.
            while (position + 4 <= unitCount &&
                   ((units[position] | units[position + 1] | units[position + 2] | units[position + 3]) & 0xFF80) == 0)
            {
                out[0] = static_cast<uint8_t>(units[position]);
                out[1] = static_cast<uint8_t>(units[position + 1]);
                out[2] = static_cast<uint8_t>(units[position + 2]);
                out[3] = static_cast<uint8_t>(units[position + 3]);
                out += 4;
                position += 4;
            }
            continue;
        }
        // Advanced before the surrogate test, so that position names the unit after this one.
        ++position;
        if (unit < 0x800)
        {
            *out++ = static_cast<uint8_t>(0xC0 | (unit >> 6));
            *out++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            // At the end of the input 0 stands in for the missing unit and fails the range test
            // below.
            uint32_t low = position < unitCount ? units[position] : 0;
            // A unit above 0xDBFF is a low surrogate with no high one before it.
            if (unit > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
            {
                byteCount = 0;
                return false;
            }
            ++position;
            // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as
            // F0 9F 98 80.
            uint32_t codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            *out++ = static_cast<uint8_t>(0xF0 | (codePoint >> 18));
            *out++ = static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
            continue;
        }
        *out++ = static_cast<uint8_t>(0xE0 | (unit >> 12));
        *out++ = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
        *out++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    }
    byteCount = static_cast<int32_t>(out - reinterpret_cast<uint8_t*>(utf8));
    return true;
}
