/*
 * Converts between bytes and hexadecimal text. HexDigitValue is the one place that recognises
 * digits, and HexStringToBytes uses it twice: once to check the text, once to combine digit pairs.
 * Hash128ToHexString sizes a string and lets BytesToHexString fill it.
 */
#include "Runtime/Utilities/HexString.h"

#include <cstdint>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/StringFormat.h"

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace
{
const char kHexDigits[] = "0123456789abcdef";
}

void BytesToHexString(const void* bytes, size_t length, char* out)
{
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
    {
        out[2 * i] = kHexDigits[source[i] >> 4];
        out[2 * i + 1] = kHexDigits[source[i] & 0xf];
    }
}

// Pairs are combined high digit first, so "7f" gives 0x7F. Characters after the first 2 *
// byteCount are not looked at.
bool HexStringToBytes(const char* text, size_t byteCount, void* out)
{
    // The whole text is checked first, so that a refused text changes nothing.
    for (size_t i = 0; i < 2 * byteCount; ++i)
    {
        // A terminator is no digit either, so the check stops there and does not read beyond a
        // short text.
        if (HexDigitValue(text[i]) < 0)
        {
            if (text[i] == 0)
                ErrorString(FormatString("Invalid hexadecimal text: %zu hex digits expected, the text ends after %zu",
                                         2 * byteCount, i));
            else
                ErrorString(FormatString("Invalid hexadecimal text: '%c' at position %zu is not a hex digit", text[i], i));
            return false;
        }
    }

    uint8_t* destination = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < byteCount; ++i)
        destination[i] = static_cast<uint8_t>((HexDigitValue(text[2 * i]) << 4) | HexDigitValue(text[2 * i + 1]));
    return true;
}

core::string Hash128ToHexString(const Hash128& hash)
{
    core::string result;
    // Sized to 32 characters first, because BytesToHexString writes into existing storage.
    result.resize(2 * sizeof(hash.bytes));
    BytesToHexString(hash.bytes, sizeof(hash.bytes), result.data());
    return result;
}
