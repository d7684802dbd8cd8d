#pragma once

#include <cstdint>

// Converts byteLength bytes of UTF-8 into UTF-16 code units; characters
// beyond U+FFFF become surrogate pairs. units needs room for byteLength code
// units (no character takes more units than bytes). Any code point in the
// Unicode range passes, noncharacters included. Overlong forms, encoded
// surrogates, code points above U+10FFFF, stray or missing continuation
// bytes are illegal: the result is false with unitCount 0.
bool ConvertUTF8toUTF16(const char* utf8, int32_t byteLength, uint16_t* units, int32_t& unitCount);

// Converts unitCount UTF-16 code units into UTF-8; utf8 needs room for 4
// bytes per unit. A surrogate pair becomes one 4-byte character; a lone
// surrogate is illegal: the result is false with byteCount 0.
bool ConvertUTF16toUTF8(const uint16_t* units, int32_t unitCount, char* utf8, int32_t& byteCount);
