/*
 * Runs the exact and the case-insensitive comparisons through two shared templates, which take the
 * per-character fold as a parameter: Same or ToLowerASCII. The unbounded forms pass the largest
 * size_t as the limit, so that a difference or the terminator ends the loop.
 */
#include "Runtime/Utilities/StringComparison.h"

#include <cstring>

namespace
{
int ByteDifference(char a, char b)
{
    // Byte 0xC3 against 'a' gives 195 - 97 = 98, whatever the sign of char.
    return static_cast<int>(static_cast<unsigned char>(a)) - static_cast<int>(static_cast<unsigned char>(b));
}

template<typename Fold>
int CompareUpTo(const char* a, const char* b, size_t n, Fold fold)
{
    for (size_t i = 0; i < n; ++i)
    {
        char left = fold(a[i]);
        char right = fold(b[i]);
        if (left != right)
            return ByteDifference(left, right);
        if (left == 0)
            return 0;
    }
    return 0;
}

template<typename Fold>
bool StartsWith(const char* text, const char* prefix, Fold fold)
{
    for (; *prefix != 0; ++text, ++prefix)
    {
        // A text shorter than the prefix fails here, since its terminator differs from the prefix
        // character, so nothing beyond it is read.
        if (fold(*text) != fold(*prefix))
            return false;
    }
    return true;
}

char Same(char c)
{
    return c;
}
}

int StrCmp(const char* a, const char* b)
{
    return CompareUpTo(a, b, static_cast<size_t>(-1), Same);
}

int StrNCmp(const char* a, const char* b, size_t n)
{
    return CompareUpTo(a, b, n, Same);
}

int StrICmp(const char* a, const char* b)
{
    return CompareUpTo(a, b, static_cast<size_t>(-1), ToLowerASCII);
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    return CompareUpTo(a, b, n, ToLowerASCII);
}

bool BeginsWith(const char* text, const char* prefix)
{
    return StartsWith(text, prefix, Same);
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    return StartsWith(text, prefix, ToLowerASCII);
}

bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    // The length test must come first: a longer suffix would make the subtraction wrap and point
    // outside the text.
    return textLength >= suffixLength && std::memcmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    return textLength >= suffixLength && StrNICmp(text + textLength - suffixLength, suffix, suffixLength) == 0;
}
