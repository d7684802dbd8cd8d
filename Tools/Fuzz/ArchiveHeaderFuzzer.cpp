// Feeds arbitrary bytes to the archive header, block-table and directory
// reader of every archive layout, and to the directory reader of the older
// layouts: every input must be accepted or refused, never crash or read out
// of bounds.

#include <cstddef>
#include <cstdint>

#include "Runtime/Files/Archive/ArchiveLegacyFormats.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Tools/Fuzz/FuzzSupport.h"

void FuzzTargetInitialize()
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryArchiveByteSource source(data, size);
    ArchiveStorageInfo info;
    ReadArchiveHeaderAndDirectory(source, 0, info);
    dynamic_array<ArchiveStorageNode> nodes(kMemFile);
    ReadLegacyArchiveDirectory(source, 0, nodes);
    return 0;
}
