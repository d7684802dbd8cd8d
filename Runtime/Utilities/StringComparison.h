#pragma once

// Byte-wise comparisons of zero-terminated text. The case-insensitive forms
// fold only the ASCII capitals A-Z; every other byte stands for itself.

#include <cstddef>

// Difference of the first differing bytes (as unsigned), 0 when equal.
int StrCmp(const char* a, const char* b);
// The same over at most n bytes, stopping after a zero in a.
int StrNCmp(const char* a, const char* b, size_t n);
int StrICmp(const char* a, const char* b);
int StrNICmp(const char* a, const char* b, size_t n);

bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);
bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength);

inline char ToLowerASCII(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}
