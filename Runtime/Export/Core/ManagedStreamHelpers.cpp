/*
 * Lets native code read, seek and measure a managed stream, with the outcome written to an address
 * it supplies. Each operation checks that address, then validates the stream, and only then calls
 * it. A failed check throws before anything is written.
 */
#include "Runtime/Export/Core/ManagedStreamHelpers.h"

#include <cstring>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Runtime/Export/Core/ApiTexts.h"

namespace FenraEngine
{
namespace
{
// Checked before the stream is touched.
void CheckResultAddress(void* returnValueAddress)
{
    if (returnValueAddress == nullptr)
        orrery::Throw(orrery::MakeArgumentException(texts::kStreamResultAddressZero, "returnValueAddress"));
}

template<class T>
void WriteResult(void* returnValueAddress, T value)
{
    // T sets how many bytes are written: 4 for a read, 8 for a seek or length. Copying bytes puts
    // no alignment demand on the address.
    std::memcpy(returnValueAddress, &value, sizeof value);
}
}

void ManagedStreamHelpers::ValidateLoadFromStream(orrery::Stream* stream)
{
    // Null is tested first because the next checks call through the stream.
    if (stream == nullptr)
        orrery::Throw(orrery::MakeArgumentNullException("stream"));
    if (!stream->get_CanRead())
        orrery::Throw(orrery::MakeArgumentException(texts::kStreamCannotRead, "stream"));
    if (!stream->get_CanSeek())
        orrery::Throw(orrery::MakeArgumentException(texts::kStreamCannotSeek, "stream"));
}

void ManagedStreamHelpers::ManagedStreamRead(orrery::ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count,
                                             orrery::Stream* stream, void* returnValueAddress)
{
    CheckResultAddress(returnValueAddress);
    ValidateLoadFromStream(stream);
    // Writes the count Read returns, which can be smaller than the count requested.
    WriteResult<int32_t>(returnValueAddress, stream->Read(buffer, offset, count));
}

void ManagedStreamHelpers::ManagedStreamSeek(int64_t offset, uint32_t origin, orrery::Stream* stream, void* returnValueAddress)
{
    CheckResultAddress(returnValueAddress);
    ValidateLoadFromStream(stream);
    // Writes the new position: offset -4 from the end of a 100-byte stream gives 96.
    WriteResult<int64_t>(returnValueAddress, stream->Seek(offset, static_cast<orrery::SeekOrigin>(origin)));
}

void ManagedStreamHelpers::ManagedStreamLength(orrery::Stream* stream, void* returnValueAddress)
{
    CheckResultAddress(returnValueAddress);
    ValidateLoadFromStream(stream);
    WriteResult<int64_t>(returnValueAddress, stream->get_Length());
}
}
