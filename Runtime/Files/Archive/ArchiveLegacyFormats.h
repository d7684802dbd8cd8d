#pragma once

// The older archive layouts, read into the records of the current one:
// "FenraWeb" (one LZMA stream), "FenraRaw" (stored) and "FenraArchive"
// (block table with cumulative offsets).

#include <cstdint>

#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

class ArchiveByteCursor;

// The cursor stands after the signature, which info's header holds.
ArchiveResult ReadLegacyArchive(ArchiveByteSource& source, uint64_t archiveStart, ArchiveByteCursor& cursor,
                                ArchiveStorageInfo& info);

// The directory of "FenraWeb" and "FenraRaw": a count, then per node its
// path, offset and size (uint32 each). Replaces the nodes.
ArchiveResult ReadLegacyArchiveDirectory(ArchiveByteSource& source, uint64_t position, dynamic_array<ArchiveStorageNode>& nodes);
