// Base64 text to and from bytes.
#include "Platform/Orrery/ClassLibrary/Convert.h"

#include <algorithm>
#include <vector>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"

namespace orrery
{
namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr const char* kNotBase64 =
    "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
    "characters, or an illegal character among the padding characters.";
constexpr const char* kBadLength = "Invalid length for a Base-64 char array or string.";

// Inverse of kAlphabet: the ranges must follow its order, so 'a' gives 26 and '0' gives 52. Any
// character outside it gives -1.
int SextetOf(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

bool IsSkippedSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
}

String* Convert::ToBase64String(ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        Throw(MakeArgumentNullException("inArray"));
    const int64_t count = bytes->GetLength();
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8,
    // and an empty array gives 0.
    String* text = String::Allocate(static_cast<int32_t>((count + 2) / 3 * 4));
    if (text == nullptr)
        ThrowNew<OutOfMemoryException>(nullptr);
    char16_t* out = text->GetChars();
    const uint8_t* in = bytes->Data();
    for (int64_t at = 0; at < count; at += 3)
    {
        const int64_t left = count - at;
        // Bytes past the end count as zero. The two bytes 0x4D 0x61 make 0x4D6100, whose sextets
        // 19, 22 and 4 are written as "TWE", and "=" stands for the absent third byte.
        const uint32_t group = (uint32_t{in[at]} << 16) | (left > 1 ? uint32_t{in[at + 1]} << 8 : 0u) |
                               (left > 2 ? uint32_t{in[at + 2]} : 0u);
        *out++ = static_cast<char16_t>(kAlphabet[(group >> 18) & 63]);
        *out++ = static_cast<char16_t>(kAlphabet[(group >> 12) & 63]);
        *out++ = left > 1 ? static_cast<char16_t>(kAlphabet[(group >> 6) & 63]) : u'=';
        *out++ = left > 2 ? static_cast<char16_t>(kAlphabet[group & 63]) : u'=';
    }
    return text;
}

ArrayOf<uint8_t>* Convert::FromBase64String(String* text)
{
    if (text == nullptr)
        Throw(MakeArgumentNullException("s"));
    std::vector<char16_t> characters;
    characters.reserve(text->GetLength());
    for (int32_t i = 0; i < text->GetLength(); ++i)
        if (!IsSkippedSpace(text->GetChars()[i]))
            characters.push_back(text->GetChars()[i]);
    // Spaces are already gone, so "TW E=" counts as four characters here.
    if (characters.size() % 4 != 0)
        ThrowNew<FormatException>(kBadLength);

    size_t padding = 0;
    // The size test must come before the index: for empty text, size() - 1 would wrap around.
    while (padding < 2 && padding < characters.size() && characters[characters.size() - 1 - padding] == u'=')
        ++padding;
    const size_t dataCharacters = characters.size() - padding;
    // Any "=" left in the data (three at the end, or one inside) is refused by SextetOf.
    std::vector<uint8_t> decoded;
    decoded.reserve(characters.size() / 4 * 3);
    uint32_t bits = 0;
    int bitCount = 0;
    for (size_t i = 0; i < dataCharacters; ++i)
    {
        const int sextet = SextetOf(characters[i]);
        if (sextet < 0)
            ThrowNew<FormatException>(kNotBase64);
        // For "TWE=", 19 and 22 make 1238 in 12 bits: 1238 >> 4 gives byte 77 and leaves 6. Then 4
        // makes 388 in 10 bits: 388 >> 2 gives byte 97. The mask below keeps just the bits not yet
        // written, so the value never outgrows its type.
        bits = (bits << 6) | static_cast<uint32_t>(sextet);
        bitCount += 6;
        if (bitCount >= 8)
        {
            bitCount -= 8;
            decoded.push_back(static_cast<uint8_t>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    // One padded group holds 2 or 3 characters of data; a lone character cannot hold a byte.
    if (dataCharacters % 4 == 1)
        ThrowNew<FormatException>(kNotBase64);

    // The managed array is made last, when the exact size is known; bad input has thrown before
    // this point.
    auto* bytes = ArrayOf<uint8_t>::New(static_cast<int32_t>(decoded.size()));
    std::copy(decoded.begin(), decoded.end(), bytes->Data());
    return bytes;
}
}
