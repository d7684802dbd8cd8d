#pragma once

// FenraEngine.ManagedStreamHelpers: how native loading code reads a managed
// stream. Native code calls the three stream operations by name; each writes
// its result at the address it is given and lets the stream's exceptions
// through to its native caller.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Stream.h"

namespace FenraEngine
{
class ManagedStreamHelpers : public orrery::Object
{
public:
    // ArgumentNullException for null, ArgumentException for a stream that cannot read or seek.
    static void ValidateLoadFromStream(orrery::Stream* stream);
    // Writes the 32-bit count of bytes read.
    static void ManagedStreamRead(orrery::ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count, orrery::Stream* stream,
                                  void* returnValueAddress);
    // Writes the new 64-bit position; origin as SeekOrigin.
    static void ManagedStreamSeek(int64_t offset, uint32_t origin, orrery::Stream* stream, void* returnValueAddress);
    // Writes the 64-bit length.
    static void ManagedStreamLength(orrery::Stream* stream, void* returnValueAddress);
};
}
