#pragma once

// Bytes written and read as hexadecimal text, two digits per byte, high nibble first.

#include <cstddef>

#include "Runtime/Core/Containers/String.h"

struct Hash128;

// The digit's value, or -1 for anything that is not a hex digit.
int HexDigitValue(char c);

// Writes 2 x length lower-case digits to out; no terminator is written.
void BytesToHexString(const void* bytes, size_t length, char* out);
// Reads 2 x byteCount digits (either case) into out. Text holding anything but
// hex digits there is refused with a logged error; out is then left as it was.
bool HexStringToBytes(const char* text, size_t byteCount, void* out);
// The 16 bytes in memory order as 32 lower-case digits.
core::string Hash128ToHexString(const Hash128& hash);
