// Feeds arbitrary bytes to the program blob reader: every input must be
// read or refused, never crash, read out of bounds or allocate by a count
// that the bytes left cannot hold.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Shaders/Runtime/ProgramBlob.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedSubProgram.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PeekProgramBlobType(data, data + size);
    SerializedSubProgram* record = ParseProgramBlob(data, data + size);
    FENRA_DELETE(record, kMemShader);
    // Blobs register their keyword names: a fresh registry per input keeps it from filling up.
    ShaderKeywordRegistry::Cleanup();
    ShaderKeywordRegistry::Initialize();
    return 0;
}
