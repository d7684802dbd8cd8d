/*
 * Collects UTF-16 text in an array that may be larger than the text, with m_Length marking the
 * part in use. The Append overloads end in AppendUtf16, which calls Reserve for room before it
 * copies. Reserve may replace m_Chars, so a pointer into the array must not be kept across an
 * append.
 */
#include "Platform/Orrery/ClassLibrary/StringBuilder.h"

#include <charconv>
#include <cstring>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace orrery
{
StringBuilder* StringBuilder::New(int32_t capacity)
{
    auto* builder = orrery::New<StringBuilder>();
    builder->m_Chars = ArrayOf<char16_t>::New(capacity > 0 ? capacity : 16);
    return builder;
}

void StringBuilder::set_Length(int32_t length)
{
    if (length < 0)
        ThrowNew<ArgumentOutOfRangeException>("Length cannot be less than zero.");
    Reserve(length);
    // The padding is written out because the array can still hold old characters past m_Length
    // after a shortening or Clear.
    for (int32_t i = m_Length; i < length; ++i)
        m_Chars->Data()[i] = u'\0';
    m_Length = length;
}

void StringBuilder::Reserve(int64_t count)
{
    const int32_t capacity = m_Chars != nullptr ? m_Chars->GetLength() : 0;
    if (count <= capacity)
        return;
    if (count > INT32_MAX)
        ThrowNew<ArgumentOutOfRangeException>("The builder's capacity would pass its maximum.");
    // Doubling keeps repeated appends cheap: from capacity 16, a count of 17 gives 32, while a
    // count of 100 gives exactly 100. The 64-bit type lets the doubling pass INT32_MAX before it
    // is cut back.
    int64_t grown = capacity < 8 ? 16 : static_cast<int64_t>(capacity) * 2;
    if (grown < count)
        grown = count;
    if (grown > INT32_MAX)
        grown = INT32_MAX;
    ArrayOf<char16_t>* chars = ArrayOf<char16_t>::New(static_cast<int32_t>(grown));
    if (m_Length > 0)
        std::memcpy(chars->Data(), m_Chars->Data(), static_cast<size_t>(m_Length) * sizeof(char16_t));
    m_Chars = chars;
}

StringBuilder* StringBuilder::AppendUtf16(const char16_t* units, int32_t count)
{
    if (count <= 0)
        return this;
    Reserve(static_cast<int64_t>(m_Length) + count);
    std::memcpy(m_Chars->Data() + m_Length, units, static_cast<size_t>(count) * sizeof(char16_t));
    m_Length += count;
    return this;
}

StringBuilder* StringBuilder::Append(String* value)
{
    return value != nullptr ? AppendUtf16(value->GetChars(), value->GetLength()) : this;
}

StringBuilder* StringBuilder::Append(char16_t value)
{
    return AppendUtf16(&value, 1);
}

StringBuilder* StringBuilder::AppendAscii(const char* text)
{
    // The step through unsigned char keeps a byte above 0x7F from being sign-extended.
    for (; *text != '\0'; ++text)
        Append(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return this;
}

StringBuilder* StringBuilder::Append(int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the terminator fits too.
    char digits[24];
    *std::to_chars(digits, digits + sizeof digits - 1, value).ptr = '\0';
    return AppendAscii(digits);
}

StringBuilder* StringBuilder::Append(int32_t value)
{
    return Append(static_cast<int64_t>(value));
}

String* StringBuilder::ToString()
{
    return String::NewUtf16(m_Chars != nullptr ? m_Chars->Data() : nullptr, m_Length);
}
}
