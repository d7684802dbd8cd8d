/*
 * Copies strings and buffers across the native boundary with malloc and free, and assembles
 * numbers from the bytes that came back.
 */
#include "Game/Services/NativeBoundary.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Game
{
NativeUtf8::NativeUtf8(orrery::String* text)
{
    if (text == nullptr)
        return;
    const std::string utf8 = text->ToUtf8();
    // The extra byte holds the terminator. If malloc fails, get() returns null, just as it does
    // for null text.
    m_Copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (m_Copy != nullptr)
        std::memcpy(m_Copy, utf8.c_str(), utf8.size() + 1);
}

NativeUtf8::~NativeUtf8()
{
    std::free(m_Copy);
}

orrery::ArrayOf<uint8_t>* TakeNativeBuffer(uint8_t* buffer, int32_t length)
{
    if (length <= 0 || buffer == nullptr)
        return nullptr;
    orrery::ArrayOf<uint8_t>* bytes = orrery::ArrayOf<uint8_t>::New(length);
    // The copy must come before the free; afterwards the caller's pointer is dangling.
    std::memcpy(bytes->Data(), buffer, static_cast<size_t>(length));
    std::free(buffer);
    return bytes;
}

namespace
{
uint32_t ReadBits(const orrery::ArrayOf<uint8_t>* bytes, int32_t offset, int size)
{
    uint32_t value = 0;
    // Starts at the highest byte, so 34 12 (hex) gives 12, then 1234, whatever the host's byte
    // order.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | (*bytes)[offset + i];
    return value;
}
}

int16_t ReadInt16(const orrery::ArrayOf<uint8_t>* bytes, int32_t offset)
{
    // The cast restores the sign: FF FF reads as 65535 and becomes -1.
    return static_cast<int16_t>(ReadBits(bytes, offset, 2));
}

int32_t ReadInt32(const orrery::ArrayOf<uint8_t>* bytes, int32_t offset)
{
    return static_cast<int32_t>(ReadBits(bytes, offset, 4));
}

float ReadSingle(const orrery::ArrayOf<uint8_t>* bytes, int32_t offset)
{
    const uint32_t bits = ReadBits(bytes, offset, 4);
    float value;
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
}
