/*
 * Draws 16 bytes from the Linux getrandom call, marks them as a random UUID and packs them into
 * words; GUIDToString prints those words nibble by nibble.
 */
#include "Runtime/Utilities/GUID.h"

#include <cerrno>
#include <sys/random.h>

void CreateGUID(GUID& guid)
{
    uint8_t bytes[16] = {};
    size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from filled.
    while (filled < sizeof(bytes))
    {
        ssize_t count = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (count > 0)
            filled += static_cast<size_t>(count);
        else if (errno != EINTR)
            break;
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    for (int word = 0; word < 4; ++word)
    {
        const uint8_t* b = bytes + word * 4;
        guid.data[word] = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
}

core::string GUIDToString(const GUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    char text[32];
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = guid.data[word];
        // Lowest nibble first: 0x1234abcd is written as dcba4321.
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kDigits[(value >> (nibble * 4)) & 0xF];
    }
    return core::string(text, sizeof(text), kMemString);
}
