#pragma once

#include <cstdint>

// Converts byteLength bytes of UTF-8 into UTF-16 code units; characters
// beyond U+FFFF become surrogate pairs. units needs room for byteLength code
// units (no character takes more units than bytes). Any code point in the
// Unicode range passes, noncharacters included. Overlong forms, encoded
// surrogates, code points above U+10FFFF, stray or missing continuation
// bytes are illegal: the result is false with unitCount 0.
bool ConvertUTF8toUTF16(const char* utf8, int32_t byteLength, uint16_t* units, int32_t& unitCount);
