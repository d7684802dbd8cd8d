#pragma once

// Numbers read from plain text.

#include <cstdint>

// Decimal integer with optional sign and leading blanks, as the C library reads it.
long StringToLong(const char* text);
uint64_t StringToUInt64(const char* text);

// An optional sign, decimal digits and an optional "." with fraction digits;
// exponents are not read and no digits give 0. consumedLength (when given)
// receives the number of characters read.
float SimpleStringToFloat(const char* text, int* consumedLength = nullptr);
