/*
 * Turns the three older archive layouts into the blocks, directory and data start that the current
 * layout also fills. ReadLegacyArchive picks a reader by the signature already in the header, and
 * the cursor carries on from just behind that signature. The two stream layouts share one header
 * reader and end up with a single block, while the third has a real block table whose cumulative
 * offsets become sizes. A stored stream gets its directory parsed at once; for an LZMA stream it
 * stays marked as not read. The first failed read or check ends the parse, and info may then be
 * partly filled.
 */
#include "Runtime/Files/Archive/ArchiveLegacyFormats.h"

#include "Runtime/Files/Archive/ArchiveByteCursor.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// The only format version the block-table layout accepts; the two stream layouts branch on theirs
// instead.
constexpr uint32_t kLegacyArchiveVersion = 5;
// A "FenraWeb" stream stores its uncompressed length after the LZMA properties.
constexpr uint32_t kWebStoredLengthSize = 8;
// The whole stream is one block, so it is marked streamed to be decoded in pieces rather than as
// one unit.
constexpr uint16_t kLzmaStreamedBlock = kArchiveBlockStreamed | static_cast<uint16_t>(kCompressionLzma);
constexpr uint16_t kStoredStreamedBlock = kArchiveBlockStreamed;

// Serialized files carry no extension or "assets" / "sharedAssets".
uint32_t LegacyNodeFlags(const core::string& path)
{
    // The rows of ReadLegacyArchiveDirectory store no flags, so they are derived from the path:
    // "level0" has no extension and counts as a serialized file, "movie.resource" gets 0.
    core::string extension = GetPathNameExtension(path);
    if (extension.empty() || extension == "assets" || extension == "sharedAssets")
        return kArchiveNodeSerializedFile;
    return 0;
}

// The header of "FenraWeb" and "FenraRaw", from the format version on. The
// whole stream becomes one block described by the last level.
ArchiveResult ReadWebOrRawHeader(ArchiveByteCursor& cursor, ArchiveStorageInfo& info, uint16_t blockFlags, uint32_t& headerSize)
{
    ArchiveStorageHeader& header = info.header;
    if (!cursor.ReadU32(header.formatVersion) || !cursor.ReadString(header.playerVersion) ||
        !cursor.ReadString(header.engineVersion))
        return kArchiveTruncated;
    // The layout grows with the version: 20 bytes here from version 4, the complete size from 2
    // and four more bytes from 3. A wrong step would shift the fields read after it.
    if (header.formatVersion >= 4 && !cursor.Skip(20))
        return kArchiveTruncated;
    uint32_t levelsToDownload = 0, levelCount = 0;
    if (!cursor.Skip(4) || !cursor.ReadU32(headerSize) || !cursor.ReadU32(levelsToDownload) || !cursor.ReadU32(levelCount))
        return kArchiveTruncated;
    if (levelsToDownload > levelCount)
        return kArchiveTruncated;
    uint32_t compressedEnd = 0, uncompressedEnd = 0;
    // Each pass overwrites the pair, so only the last level survives. Levels of (100, 300) and
    // (250, 700) give one block with 250 compressed and 700 uncompressed bytes; no levels give an
    // empty block. An inflated count ends at the first failed read.
    for (uint32_t level = 0; level < levelCount; ++level)
        if (!cursor.ReadU32(compressedEnd) || !cursor.ReadU32(uncompressedEnd))
            return kArchiveTruncated;
    // Stays 0 for version 1, and the header treats a total size of 0 as unknown.
    uint32_t completeSize = 0;
    if (header.formatVersion >= 2 && !cursor.ReadU32(completeSize))
        return kArchiveTruncated;
    if (header.formatVersion >= 3 && !cursor.Skip(4))
        return kArchiveTruncated;

    header.totalSize = completeSize;
    header.compressedBlockInfoSize = headerSize;
    header.uncompressedBlockInfoSize = headerSize;
    // Drops the directory flag that ReadSignature set for "FenraRaw"; ReadRaw sets it again after
    // this returns.
    header.flags = 0;
    info.blocks.clear();
    info.blocks.push_back(ArchiveStorageBlock{uncompressedEnd, compressedEnd, blockFlags});
    return kArchiveOk;
}

ArchiveResult ReadWeb(uint64_t archiveStart, ArchiveByteCursor& cursor, ArchiveStorageInfo& info)
{
    uint32_t headerSize = 0;
    ArchiveResult result = ReadWebOrRawHeader(cursor, info, kLzmaStreamedBlock, headerSize);
    if (result != kArchiveOk)
        return result;
    // A reference, because the size is adjusted in place: a stream of 1000 bytes is recorded as
    // 992 once the stored length is left out.
    ArchiveStorageBlock& block = info.blocks[0];
    // Long enough to hold the stored length: the reads step over it.
    if (block.compressedSize >= 9)
    {
        info.skipLzmaLength = true;
        block.compressedSize -= kWebStoredLengthSize;
    }
    // The directory is the start of the decoded stream: read with the data.
    info.directoryRead = false;
    info.dataStart = archiveStart + headerSize;
    return kArchiveOk;
}

ArchiveResult ReadRaw(ArchiveByteSource& source, uint64_t archiveStart, ArchiveByteCursor& cursor, ArchiveStorageInfo& info)
{
    uint32_t headerSize = 0;
    ArchiveResult result = ReadWebOrRawHeader(cursor, info, kStoredStreamedBlock, headerSize);
    if (result != kArchiveOk)
        return result;
    // Must follow the shared header reader, which resets the flags to 0.
    info.header.flags = kArchiveBlockInfoHasDirectory;
    info.dataStart = archiveStart + headerSize;
    // The data is stored, so the directory is the first thing in it.
    result = ReadLegacyArchiveDirectory(source, info.dataStart, info.directory);
    // Set from the result, so a failed directory read never leaves the directory marked as read.
    info.directoryRead = result == kArchiveOk;
    return result;
}

// The difference of two cumulative offsets as a block size.
bool BlockSize(uint64_t start, uint64_t end, uint32_t& size)
{
    // The first test keeps the unsigned subtraction from wrapping, the second keeps the cast from
    // cutting bits off. Offsets 300 and 1000 give 700; equal offsets are allowed and give 0.
    if (end < start || end - start > UINT32_MAX)
        return false;
    size = static_cast<uint32_t>(end - start);
    return true;
}

ArchiveResult ReadLegacyArchiveLayout(uint64_t archiveStart, ArchiveByteCursor& cursor, ArchiveStorageInfo& info)
{
    ArchiveStorageHeader& header = info.header;
    uint64_t headerPosition = 0;
    if (!cursor.ReadU64(headerPosition))
        return kArchiveTruncated;
    cursor.Seek(headerPosition);
    if (!cursor.ReadU32(header.formatVersion))
        return kArchiveTruncated;
    if (header.formatVersion != kLegacyArchiveVersion)
        return kArchiveInvalid;
    uint32_t directoryOffset = 0, dataOffset = 0, nodeCount = 0;
    if (!cursor.ReadString(header.playerVersion) || !cursor.ReadString(header.engineVersion) || !cursor.Skip(24) ||
        !cursor.ReadU32(directoryOffset))
        return kArchiveTruncated;
    cursor.Seek(headerPosition + directoryOffset);
    if (!cursor.ReadU32(dataOffset) || !cursor.ReadU32(nodeCount))
        return kArchiveTruncated;

    if (!ReadArchiveNodeRows(cursor, nodeCount, info.directory))
        return kArchiveTruncated;

    uint32_t blockCount = 0;
    if (!cursor.ReadU32(blockCount))
        return kArchiveTruncated;
    info.blocks.clear();
    // Without blocks neither table is read, not even its base value.
    if (blockCount > 0)
    {
        // Cumulative ends: a base value, then one per block. The blocks are
        // made as the values arrive, so the count never outruns the data.
        uint64_t previous = 0;
        if (!cursor.ReadU64(previous))
            return kArchiveTruncated;
        for (uint32_t i = 0; i < blockCount; ++i)
        {
            uint64_t end = 0;
            ArchiveStorageBlock block{0, 0, 0};
            if (!cursor.ReadU64(end))
                return kArchiveTruncated;
            if (!BlockSize(previous, end, block.uncompressedSize))
                return kArchiveInvalid;
            // Only the uncompressed size is known yet; the compressed size and the flags are
            // filled in by the next loop.
            info.blocks.push_back(block);
            previous = end;
        }
        uint64_t previousEnd = 0;
        // This table has one row more than there are blocks. Row i brings the flags of block i,
        // but its offset closes block i - 1. With two blocks, offsets 0, 400 and 900 give
        // compressed sizes 400 and 500; the flags of the last row are dropped.
        for (uint32_t i = 0; i <= blockCount; ++i)
        {
            uint64_t compressedEnd = 0;
            uint32_t type = 0, streamed = 0;
            if (!cursor.ReadU64(compressedEnd) || !cursor.ReadU32(type) || !cursor.ReadU32(streamed))
                return kArchiveTruncated;
            if (i > 0 && !BlockSize(previousEnd, compressedEnd, info.blocks[i - 1].compressedSize))
                return kArchiveInvalid;
            if (i < blockCount)
                info.blocks[i].flags = static_cast<uint16_t>((type & kArchiveBlockCompressionMask) | (streamed & 1) << 6);
            previousEnd = compressedEnd;
        }
    }

    header.compressedBlockInfoSize = dataOffset;
    header.uncompressedBlockInfoSize = dataOffset;
    header.flags = kArchiveBlockInfoHasDirectory;
    info.directoryRead = true;
    info.dataStart = archiveStart + dataOffset;
    return kArchiveOk;
}
}

ArchiveResult ReadLegacyArchive(ArchiveByteSource& source, uint64_t archiveStart, ArchiveByteCursor& cursor,
                                ArchiveStorageInfo& info)
{
    // ReadSignature lets only known signatures through and the current layout is handled by the
    // caller, so whatever is left here is "FenraWeb".
    const core::string& signature = info.header.signature;
    if (signature == kArchiveLegacySignature)
        return ReadLegacyArchiveLayout(archiveStart, cursor, info);
    if (signature == kArchiveRawSignature)
        return ReadRaw(source, archiveStart, cursor, info);
    return ReadWeb(archiveStart, cursor, info);
}

ArchiveResult ReadLegacyArchiveDirectory(ArchiveByteSource& source, uint64_t position, dynamic_array<ArchiveStorageNode>& nodes)
{
    ArchiveByteCursor cursor(source, position);
    uint32_t nodeCount = 0;
    if (!cursor.ReadU32(nodeCount))
        return kArchiveTruncated;
    nodes.clear();
    // Nodes are added as rows arrive, so a false count ends at the first failed read instead of
    // reserving memory for it.
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        ArchiveStorageNode& node = nodes.emplace_back();
        uint32_t offset = 0, size = 0;
        if (!cursor.ReadString(node.path) || !cursor.ReadU32(offset) || !cursor.ReadU32(size))
        {
            // A cut directory leaves no nodes behind, whereas a failed read of the count above
            // leaves the old ones in place.
            nodes.clear();
            return kArchiveTruncated;
        }
        node.offset = offset;
        node.size = size;
        node.flags = LegacyNodeFlags(node.path);
    }
    return kArchiveOk;
}
