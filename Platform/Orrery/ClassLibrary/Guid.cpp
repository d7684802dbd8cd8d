// System.Guid's text forms.
#include <cstdio>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"

namespace orrery
{
namespace
{
constexpr const char* kUnrecognizedFormat = "Unrecognized Guid format.";

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
}

// Accepts 32 hexadecimal digits, or the 36-character grouped form, which may stand in braces or
// parentheses. White space around the whole is ignored. Anything else throws FormatException, and
// null throws ArgumentNullException.
Guid Guid::Parse(String* input)
{
    if (input == nullptr)
        Throw(MakeArgumentNullException("input"));
    const char16_t* begin = input->GetChars();
    const char16_t* end = begin + input->GetLength();
    while (begin != end && IsWhiteSpace(*begin))
        ++begin;
    while (end != begin && IsWhiteSpace(end[-1]))
        --end;
    const int64_t length = end - begin;
    // 38 is the grouped form plus two brackets, so brackets around the 32-digit form (34
    // characters) fail the length check below. The two brackets must be of the same kind.
    if (length == 38 && ((begin[0] == u'{' && end[-1] == u'}') || (begin[0] == u'(' && end[-1] == u')')))
    {
        ++begin;
        --end;
    }
    const bool grouped = end - begin == 36;
    if (!grouped && end - begin != 32)
        ThrowNew<FormatException>(kUnrecognizedFormat);

    // The 16 bytes in text order; the grouped form has its hyphens at 8, 13, 18 and 23.
    uint8_t bytes[16];
    int digits = 0;
    // Both forms hold 32 digits, the grouped one being 36 characters less 4 hyphens, so a
    // completed loop has filled all 16 bytes.
    for (int64_t i = 0; i < end - begin; ++i)
    {
        if (grouped && (i == 8 || i == 13 || i == 18 || i == 23))
        {
            if (begin[i] != u'-')
                ThrowNew<FormatException>(kUnrecognizedFormat);
            continue;
        }
        const int value = HexDigitValue(begin[i]);
        if (value < 0)
            ThrowNew<FormatException>(kUnrecognizedFormat);
        // The first digit of a pair sets the whole byte and the second fills its low half: "3f"
        // gives 0x30, then 0x30 | 0x0F = 0x3F.
        bytes[digits / 2] = uint8_t(digits % 2 == 0 ? value << 4 : bytes[digits / 2] | value);
        ++digits;
    }
    Guid guid;
    // The first three fields are put together with the leading text byte highest, whatever the
    // machine's byte order. The bytes are widened to unsigned first, so that a top byte of 0x80 or
    // more is not shifted into a sign bit.
    guid.m_A = int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]);
    guid.m_B = int16_t(bytes[4] << 8 | bytes[5]);
    guid.m_C = int16_t(bytes[6] << 8 | bytes[7]);
    uint8_t* tail[8] = {&guid.m_D, &guid.m_E, &guid.m_F, &guid.m_G, &guid.m_H, &guid.m_I, &guid.m_J, &guid.m_K};
    for (int i = 0; i < 8; ++i)
        *tail[i] = bytes[8 + i];
    return guid;
}

String* Guid::ToString() const
{
    // 32 digits, 4 hyphens and the terminator.
    char text[37];
    // The 16-bit fields go through uint16_t before they are widened. Otherwise a negative one
    // would be sign-extended and -1 would print as ffffffff instead of ffff.
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", uint32_t(m_A),
                  unsigned(uint16_t(m_B)), unsigned(uint16_t(m_C)), m_D, m_E, m_F, m_G, m_H, m_I, m_J, m_K);
    return String::New(text);
}
}
