/*
 * Holds the non-template helpers for value types: a range error and a one-decimal text form, where
 * 1 and 2.5 give "(1.0, 2.5)".
 */
#include "Runtime/Export/Core/ValueTypeSupport.h"

#include <cstdio>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace FenraEngine
{
void ThrowIndexOutOfRange()
{
    orrery::ThrowNew<orrery::IndexOutOfRangeException>("Index out of range.");
}

orrery::String* FormatComponents(const float* components, int count)
{
    // Room for 16 components: the longest finite float takes 42 characters with %.1f, plus two for
    // the separator, so 16 need at most 704 of the 768 bytes before the brackets.
    char text[16 * 48];
    size_t used = 0;
    text[used++] = '(';
    for (int i = 0; i < count; ++i)
        used += static_cast<size_t>(std::snprintf(text + used, sizeof(text) - used, i == 0 ? "%.1f" : ", %.1f",
                                                  static_cast<double>(components[i])));
    std::snprintf(text + used, sizeof(text) - used, ")");
    return orrery::String::New(text);
}
}
