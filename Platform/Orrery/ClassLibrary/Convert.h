#pragma once

// System.Convert's Base64 text: the standard alphabet ("A-Z a-z 0-9 + /")
// with "=" padding and no line breaks.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace orrery
{
class Convert : public Object
{
public:
    // ArgumentNullException for null.
    static String* ToBase64String(ArrayOf<uint8_t>* bytes);
    // White space between the characters is skipped. FormatException when the
    // rest is not whole groups of four alphabet characters with at most two
    // "=" at the end; ArgumentNullException for null.
    static ArrayOf<uint8_t>* FromBase64String(String* text);
};
}
