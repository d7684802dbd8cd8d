/*
 * Parses an archive's header, block table and directory into one ArchiveStorageInfo.
 * ReadArchiveHeaderAndDirectory reads the signature first, since it decides whether the current
 * layout or an older one follows. For the current layout the remaining header fields come next,
 * because they tell where the block-info section lies and how it is compressed. That section is
 * read straight from the source or decoded into memory first, and both ways end in ReadBlockInfo.
 * The data start is set only after all of this has succeeded.
 */
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Version.h"
#include "Runtime/Files/Archive/ArchiveByteCursor.h"
#include "Runtime/Files/Archive/ArchiveLegacyFormats.h"
#include "Runtime/Utilities/Compression.h"

namespace
{
// Block-info sections that decode to more than this are refused: they would
// describe millions of blocks, and only a corrupt header asks for so much.
constexpr uint32_t kMaxDecodedBlockInfoSize = 64u << 20;
// Below this size block-info buffers live on the stack.
constexpr uint32_t kStackBlockInfoSize = 2000;

// A buffer for the block-info section: on the stack when small.
class BlockInfoBuffer
{
public:
    // A size of 1999 uses the member array, 2000 goes to the heap. The array is part of the object
    // either way, so each buffer takes about 2000 bytes of stack.
    explicit BlockInfoBuffer(uint32_t size)
        : m_Heap(size < kStackBlockInfoSize ? nullptr : static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, size)))
    {
    }
    ~BlockInfoBuffer()
    {
        if (m_Heap != nullptr)
            FENRA_FREE(kMemTempAlloc, m_Heap);
    }
    // A copy would own the same heap block and free it a second time.
    BlockInfoBuffer(const BlockInfoBuffer&) = delete;
    BlockInfoBuffer& operator=(const BlockInfoBuffer&) = delete;

    uint8_t* Data() { return m_Heap != nullptr ? m_Heap : m_Stack; }

private:
    uint8_t* m_Heap;
    uint8_t m_Stack[kStackBlockInfoSize];
};

// The 16 reserved bytes, the block table and, when the header says so, the directory.
ArchiveResult ReadBlockInfo(ArchiveByteSource& source, uint64_t position, uint32_t sectionSize, ArchiveStorageInfo& info)
{
    ArchiveByteCursor cursor(source, position);
    uint32_t blockCount = 0;
    if (!cursor.Read(info.blockInfoReserved, kArchiveBlockInfoReservedSize) || !cursor.ReadU32(blockCount))
        return kArchiveTruncated;
    // Computed in 64 bits so that a huge count cannot wrap past the check. Three blocks end at 16
    // + 4 + 3 * 10 = 50.
    uint64_t tableEnd = kArchiveBlockInfoReservedSize + 4 + static_cast<uint64_t>(blockCount) * kArchiveBlockRowSize;
    if (tableEnd > sectionSize)
        return kArchiveTruncated;
    // Rows are kept as they arrive, never reserved by the stored count: a
    // stored section may claim more than the file holds.
    info.blocks.clear();
    for (uint32_t i = 0; i < blockCount; ++i)
    {
        ArchiveStorageBlock block;
        if (!cursor.ReadU32(block.uncompressedSize) || !cursor.ReadU32(block.compressedSize) || !cursor.ReadU16(block.flags))
            return kArchiveTruncated;
        info.blocks.push_back(block);
    }
    // Without the flag the section ends after the block table, and directoryRead keeps its value.
    if ((info.header.flags & kArchiveBlockInfoHasDirectory) == 0)
        return kArchiveOk;

    uint32_t nodeCount = 0;
    if (!cursor.ReadU32(nodeCount))
        return kArchiveTruncated;
    // Each row takes its fixed fields and at least the path's NUL.
    if (tableEnd + 4 + static_cast<uint64_t>(nodeCount) * (kArchiveNodeRowSize + 1) > sectionSize)
        return kArchiveTruncated;
    if (!ReadArchiveNodeRows(cursor, nodeCount, info.directory))
        return kArchiveTruncated;
    // The check before the rows assumed the shortest paths. Longer ones can still run past the
    // section, since an uncompressed section is read from the whole source, which does not stop at
    // its end.
    if (cursor.Position() - position > sectionSize)
        return kArchiveTruncated;
    info.directoryRead = true;
    return kArchiveOk;
}

ArchiveResult ReadCurrentLayout(ArchiveByteSource& source, uint64_t archiveStart, ArchiveByteCursor& cursor,
                                ArchiveStorageInfo& info)
{
    ArchiveStorageHeader& header = info.header;
    ArchiveResult result = header.ReadRest(cursor);
    if (result != kArchiveOk)
        return result;
    // Negative for an archive of unknown size with its block info at the end, and also when the
    // stored total size is smaller than the section.
    int64_t blockInfoOffset = header.BlockInfoOffset();
    if (blockInfoOffset < 0)
        return kArchiveTruncated;
    uint64_t blockInfoPosition = archiveStart + static_cast<uint64_t>(blockInfoOffset);
    int32_t compression = static_cast<int32_t>(header.flags & kArchiveBlockInfoCompressionMask);
    if (compression == kCompressionNone)
        result = ReadBlockInfo(source, blockInfoPosition, header.uncompressedBlockInfoSize, info);
    else
    {
        IDecompressor* decompressor = CreateDecompressor(compression, kMemTempAlloc);
        if (decompressor == nullptr)
            return kArchiveInvalid;
        // ReadRest has refused a compressed size above the uncompressed one, so this limit bounds
        // both buffers below.
        if (header.uncompressedBlockInfoSize > kMaxDecodedBlockInfoSize)
            result = kArchiveTruncated;
        else
        {
            BlockInfoBuffer compressed(header.compressedBlockInfoSize);
            BlockInfoBuffer decoded(header.uncompressedBlockInfoSize);
            cursor.Seek(blockInfoPosition);
            uint64_t compressedSize = header.compressedBlockInfoSize;
            // Starts as the room in the buffer and is compared with the header again after
            // decoding, so a section that decodes to fewer bytes is refused.
            uint64_t decodedSize = header.uncompressedBlockInfoSize;
            if (!cursor.Read(compressed.Data(), compressedSize))
                result = kArchiveTruncated;
            else if (!decompressor->Decompress(compressed.Data(), compressedSize, decoded.Data(), decodedSize) ||
                     decodedSize != header.uncompressedBlockInfoSize)
                result = kArchiveTruncated;
            else
            {
                // Reads from the decoded buffer without owning it, so both must stay in this
                // scope. Positions in this source start at 0, not at the archive's place in the
                // file.
                MemoryArchiveByteSource section(decoded.Data(), decodedSize);
                result = ReadBlockInfo(section, 0, header.uncompressedBlockInfoSize, info);
            }
        }
        // Failures inside this branch set result instead of returning, so that the decompressor is
        // released on each path.
        FENRA_DELETE(decompressor, kMemTempAlloc);
    }
    if (result != kArchiveOk)
        return result;
    info.dataStart = archiveStart + header.DataOffset();
    return kArchiveOk;
}
}

ArchiveResult ArchiveStorageHeader::ReadRest(ArchiveByteCursor& cursor)
{
    // Relies on ReadSignature having run: a "FenraWeb" header of the current version has been
    // renamed by then, an older one is refused here.
    if (signature != kArchiveSignature)
        return kArchiveInvalid;
    if (!cursor.ReadU32(formatVersion))
        return kArchiveTruncated;
    // Lower versions pass; only those above the current one are refused.
    if (formatVersion > kArchiveFormatVersion)
        return kArchiveInvalid;
    uint64_t storedTotalSize = 0;
    uint32_t storedFlags = 0;
    if (!cursor.ReadString(playerVersion) || !cursor.ReadString(engineVersion) ||
        !cursor.ReadU64(storedTotalSize) || !cursor.ReadU32(compressedBlockInfoSize) ||
        !cursor.ReadU32(uncompressedBlockInfoSize) || !cursor.ReadU32(storedFlags))
        return kArchiveTruncated;
    if (compressedBlockInfoSize > uncompressedBlockInfoSize)
        return kArchiveInvalid;
    totalSize = static_cast<int64_t>(storedTotalSize);
    // The stored flags replace the others, but a converted "FenraWeb" header
    // keeps the mark that its size counts the longer signature.
    flags = storedFlags | (flags & kArchiveConvertedWebHeader);
    return kArchiveOk;
}

// The defaults describe an empty archive of the current layout; flags of 0 mean uncompressed block
// info right after the header, without a directory.
ArchiveStorageHeader::ArchiveStorageHeader()
    : signature(kArchiveSignature, kMemFile),
      formatVersion(kArchiveFormatVersion),
      playerVersion(kArchivePlayerVersion, kMemFile),
      engineVersion(FENRA_VERSION, kMemFile),
      totalSize(0),
      compressedBlockInfoSize(0),
      uncompressedBlockInfoSize(0),
      flags(0)
{
}

uint64_t ArchiveStorageHeader::HeaderSize() const
{
    uint64_t versions = playerVersion.size() + engineVersion.size();
    if ((flags & kArchiveConvertedWebHeader) != 0)
        return versions + 36;
    // The 27 bytes are three string terminators, the 4-byte version, the 8-byte total size and
    // three 4-byte fields. With "FenraFS" and version strings of 15 characters together the header
    // takes 15 + 7 + 27 = 49.
    return versions + signature.size() + 27;
}

int64_t ArchiveStorageHeader::BlockInfoOffset() const
{
    if ((flags & kArchiveBlockInfoAtEnd) == 0)
        return static_cast<int64_t>(HeaderSize());
    if (totalSize == 0)
        return -1;
    // With a total size of 1000 and 120 bytes of block info the section starts at 880.
    return totalSize - compressedBlockInfoSize;
}

uint64_t ArchiveStorageHeader::DataOffset() const
{
    // Block info at the end leaves the data right behind the header, at 49 for a 49-byte header;
    // otherwise 120 bytes of block info push it to 169.
    if ((flags & kArchiveBlockInfoAtEnd) != 0)
        return HeaderSize();
    return HeaderSize() + compressedBlockInfoSize;
}

ArchiveResult ArchiveStorageHeader::ReadSignature(ArchiveByteCursor& cursor)
{
    if (!cursor.ReadString(signature))
        return kArchiveTruncated;
    if (signature == kArchiveSignature)
        return kArchiveOk;
    if (signature == kArchiveRawSignature || signature == kArchiveLegacySignature)
    {
        // These layouts have no compressed block info, so the compression bits are cleared and the
        // directory flag is set.
        flags = (flags & ~(kArchiveBlockInfoCompressionMask | kArchiveBlockInfoHasDirectory)) | kArchiveBlockInfoHasDirectory;
        return kArchiveOk;
    }
    if (signature != kArchiveWebSignature)
        return kArchiveInvalid;
    // A "FenraWeb" header of the current format version is read as "FenraFS".
    uint64_t afterSignature = cursor.Position();
    uint32_t version = 0;
    if (!cursor.ReadU32(version))
        return kArchiveTruncated;
    // The version was only peeked at. Both ReadRest and the older reader expect to read it
    // themselves, so the cursor goes back.
    cursor.Seek(afterSignature);
    flags &= ~(kArchiveBlockInfoCompressionMask | kArchiveBlockInfoHasDirectory);
    if (version == kArchiveFormatVersion)
    {
        signature = kArchiveSignature;
        flags |= kArchiveConvertedWebHeader;
    }
    return kArchiveOk;
}

ArchiveResult ReadArchiveHeaderAndDirectory(ArchiveByteSource& source, uint64_t archiveStart, ArchiveStorageInfo& info)
{
    ArchiveByteCursor cursor(source, archiveStart);
    ArchiveResult result = info.header.ReadSignature(cursor);
    if (result != kArchiveOk)
        return result;
    // Tested after ReadSignature, which may have changed the signature, so converted "FenraWeb"
    // headers take this way too.
    if (info.header.signature == kArchiveSignature)
        return ReadCurrentLayout(source, archiveStart, cursor, info);
    return ReadLegacyArchive(source, archiveStart, cursor, info);
}
