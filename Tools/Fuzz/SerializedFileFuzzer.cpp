// Feeds arbitrary bytes to the serialized-file header and metadata reader:
// every input must be accepted or refused, never crash or read out of bounds.

#include <cstddef>
#include <cstdint>

#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SerializedFileHeader header;
    SerializedFileMetadata metadata;
    ReadSerializedFileInfo(data, size, 0, header, metadata);
    return 0;
}
