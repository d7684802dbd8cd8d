#pragma once

// Composite formatting, as System.String.Format does it, in the invariant
// culture or a given one: "{index[,alignment][:format]}" items replaced by the formatted
// arguments, "{{" and "}}" standing for braces. Boxed numbers take the
// standard formats F, G, R, E, D and X with an optional precision; other
// arguments use their ToString (a boxed value type the ToString method its
// class registers), null gives the empty text.

#include "Platform/Orrery/Object.h"

namespace orrery
{
class CultureInfo;

// ArgumentNullException for a null format or argument array, FormatException
// for a malformed item or an index outside the arguments.
String* FormatComposite(String* format, ArrayOf<Object*>* arguments);
String* FormatComposite(const char* format, ArrayOf<Object*>* arguments);
// The same with the numbers written with the culture's separators (null: the invariant culture).
String* FormatComposite(const CultureInfo* culture, String* format, ArrayOf<Object*>* arguments);
String* FormatComposite(const CultureInfo* culture, const char* format, ArrayOf<Object*>* arguments);

// The value of a hexadecimal digit of either letter case; -1 for any other character.
inline int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
}
