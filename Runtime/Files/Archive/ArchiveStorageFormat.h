#pragma once

// The archive file format: one file holding named files as one data stream
// cut into blocks, each stored raw or compressed, with a block table and a
// directory. "FenraFS" is the current layout; "FenraWeb", "FenraRaw" and
// "FenraArchive" are older ones read into the same records. All integers are
// big-endian, strings NUL-terminated.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

inline constexpr char kArchiveSignature[] = "FenraFS";
inline constexpr char kArchiveWebSignature[] = "FenraWeb";
inline constexpr char kArchiveRawSignature[] = "FenraRaw";
inline constexpr char kArchiveLegacySignature[] = "FenraArchive";
inline constexpr uint32_t kArchiveFormatVersion = 6;
inline constexpr char kArchivePlayerVersion[] = "5.x.x";

// Results of the archive reading functions.
enum ArchiveResult : int32_t
{
    kArchiveOk = 0,
    kArchiveInvalid = -1,
    kArchiveTruncated = 1,  // truncated or unreadable
};

enum ArchiveHeaderFlags : uint32_t
{
    kArchiveBlockInfoCompressionMask = 0x3F,
    // The block-info section also holds the directory.
    kArchiveBlockInfoHasDirectory = 0x40,
    kArchiveBlockInfoAtEnd = 0x80,
    // The header was a converted "FenraWeb" one: its size counts that signature.
    kArchiveConvertedWebHeader = 0x100,
};

enum ArchiveBlockFlags : uint16_t
{
    kArchiveBlockCompressionMask = 0x3F,
    // Decoded piece by piece rather than as one unit.
    kArchiveBlockStreamed = 0x40,
};

enum ArchiveNodeFlags : uint32_t
{
    kArchiveNodeDirectory = 1,
    kArchiveNodeSerializedFile = 4,
};

// Bytes of the block-info section before the block table, kept unread.
inline constexpr uint32_t kArchiveBlockInfoReservedSize = 16;
// Stored size of one block-table row: uncompressed size, compressed size, flags.
inline constexpr uint32_t kArchiveBlockRowSize = 10;
// Stored size of a directory row without its path: offset, size, flags.
inline constexpr uint32_t kArchiveNodeRowSize = 20;

class ArchiveByteCursor;

struct ArchiveStorageHeader
{
    ArchiveStorageHeader();

    // Bytes from the archive start to the end of the header fields.
    uint64_t HeaderSize() const;
    // Where the block-info section starts; -1 when it is at the end of an
    // archive of unknown size.
    int64_t BlockInfoOffset() const;
    // Where the blocks' stored bytes start, for the "FenraFS" layout.
    uint64_t DataOffset() const;

    // Reads the signature and readies the header for its layout: a "FenraWeb"
    // header of the current version becomes "FenraFS"; an unknown one is invalid.
    ArchiveResult ReadSignature(ArchiveByteCursor& cursor);
    // The "FenraFS" fields after the signature.
    ArchiveResult ReadRest(ArchiveByteCursor& cursor);

    core::string signature;
    uint32_t formatVersion;
    core::string playerVersion;
    core::string engineVersion;
    int64_t totalSize;
    uint32_t compressedBlockInfoSize;
    uint32_t uncompressedBlockInfoSize;
    uint32_t flags;
};

struct ArchiveStorageBlock
{
    int32_t CompressionType() const { return flags & kArchiveBlockCompressionMask; }
    bool IsStreamed() const { return (flags & kArchiveBlockStreamed) != 0; }
    // A block whose sizes are equal is stored, whatever its compression type.
    bool IsStored() const { return CompressionType() == 0 || compressedSize == uncompressedSize; }

    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;
};

struct ArchiveStorageNode
{
    ArchiveStorageNode() : offset(0), size(0), flags(0), path(kMemFile) {}

    uint64_t offset;  // in the uncompressed data stream
    uint64_t size;
    uint32_t flags;
    core::string path;
};

// Where the parser reads the archive's bytes from: a file or memory.
class ArchiveByteSource
{
public:
    virtual ~ArchiveByteSource() = default;
    // Reads up to size bytes at position; false when the read fails.
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
};

class MemoryArchiveByteSource final : public ArchiveByteSource
{
public:
    MemoryArchiveByteSource(const void* data, uint64_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
};

// Everything the header, block table and directory of an archive tell.
struct ArchiveStorageInfo
{
    ArchiveStorageInfo() : blocks(kMemFile), directory(kMemFile), directoryRead(false), skipLzmaLength(false), dataStart(0) {}

    ArchiveStorageHeader header;
    uint8_t blockInfoReserved[kArchiveBlockInfoReservedSize] = {};
    dynamic_array<ArchiveStorageBlock> blocks;
    dynamic_array<ArchiveStorageNode> directory;
    // False for "FenraWeb" archives until the directory at the start of the
    // data stream has been parsed.
    bool directoryRead;
    // "FenraWeb": stream bytes 5 to 12 (the stored length) are not block data.
    bool skipLzmaLength;
    // Source position of data-stream position 0.
    uint64_t dataStart;
};

// Reads the header, block table and (where the layout has it there) the
// directory of the archive that starts at archiveStart in the source.
ArchiveResult ReadArchiveHeaderAndDirectory(ArchiveByteSource& source, uint64_t archiveStart, ArchiveStorageInfo& info);

