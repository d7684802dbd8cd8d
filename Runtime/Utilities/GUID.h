#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

// A 128-bit identifier as four 32-bit words.
struct GUID
{
    uint32_t data[4];

    bool operator==(const GUID& other) const = default;
};

// Fills the words with the 16 bytes of a fresh random (version 4) UUID, in
// byte order: word 0 holds bytes 0 to 3 in little-endian order.
void CreateGUID(GUID& guid);
// 32 lower-case hex digits, 8 per word in word order, each word's lowest nibble first.
core::string GUIDToString(const GUID& guid);
