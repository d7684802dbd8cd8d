#pragma once

// The managed side of the native plug-ins' boundary: a string goes in as a
// temporary NUL-terminated UTF-8 copy (null stays null) that is freed right
// after the call; a variable-length result comes back as a native buffer
// that is copied into a managed byte array and then freed with free.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class NativeUtf8
{
public:
    explicit NativeUtf8(orrery::String* text);
    ~NativeUtf8();
    NativeUtf8(const NativeUtf8&) = delete;
    NativeUtf8& operator=(const NativeUtf8&) = delete;
    const char* get() const { return m_Copy; }

private:
    char* m_Copy = nullptr;
};

// A buffer result: `length` bytes copied into a managed array, then the native
// pointer freed. Null (and nothing freed) when the length is 0 or less.
orrery::ArrayOf<uint8_t>* TakeNativeBuffer(uint8_t* buffer, int32_t length);

// Little-endian reads of a byte array at an offset.
int16_t ReadInt16(const orrery::ArrayOf<uint8_t>* bytes, int32_t offset);
int32_t ReadInt32(const orrery::ArrayOf<uint8_t>* bytes, int32_t offset);
float ReadSingle(const orrery::ArrayOf<uint8_t>* bytes, int32_t offset);
}
