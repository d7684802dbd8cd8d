/*
 * Sorts single UTF-16 units into the character classes that a JsonDialect can point to for white
 * space and word ends; each answer depends on the argument alone.
 */
#include "Runtime/Export/JSON/MiniJson.h"

namespace FenraEngine
{
bool IsJsonStructural(char16_t c)
{
    return c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u',' || c == u':' || c == u'"';
}

bool IsJsonLineWhitespace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsJsonUnicodeWhitespace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
}
