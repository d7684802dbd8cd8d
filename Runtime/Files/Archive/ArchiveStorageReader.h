#pragma once

// One opened archive: reads its header, block table and directory once, then
// serves reads of any byte range of its uncompressed data stream. Stored
// blocks are read straight from the file; compressed blocks are decoded into
// a bounded cache shared by every thread reading the archive, so that
// neighbouring and concurrent reads decode a block once; a read that covers a
// whole block not in the cache decodes it straight into its destination.
// Streamed blocks are decoded in 64 KB windows.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"

class IDecompressor;
struct ArchiveCachedBlock;

// At most this many decoded blocks are kept. A reader that finds every kept
// block in use decodes into a passing entry, shared while it is read and
// freed with its last reader.
inline constexpr uint32_t kArchiveMaxCachedBlocks = 8;
// Window of a streamed block, and the largest piece of its input read at once.
inline constexpr uint32_t kArchiveStreamWindowSize = 65536;

class ArchiveStorageReader
{
public:
    explicit ArchiveStorageReader(MemLabelId label);
    virtual ~ArchiveStorageReader();
    ArchiveStorageReader(const ArchiveStorageReader&) = delete;
    ArchiveStorageReader& operator=(const ArchiveStorageReader&) = delete;

    // Opens the archive and reads its header and directory. Leaves the file
    // open on success: the caller closes it with CloseIfIdle.
    ArchiveResult Initialize(const FileSystemEntry& archive, uint64_t archiveStart, bool closeWhenIdle);

    // Counts one more user of the archive file and opens it for the first.
    // A failed open is reported and counts nothing.
    bool OpenFile();
    // Counts one user less; the last closes the file and drops the decoded blocks.
    void CloseIfIdle();

    // Reads from the data stream. False when the position is not inside the
    // stream or a block could not be read; fewer bytes when a block gave none.
    bool ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead);

    // References: the last release destroys the reader with its label.
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    const ArchiveStorageHeader& GetHeader() const { return m_Info.header; }
    const dynamic_array<ArchiveStorageBlock>& GetBlocks() const { return m_Info.blocks; }
    const dynamic_array<ArchiveStorageNode>& GetDirectory() const { return m_Info.directory; }
    bool IsDirectoryRead() const { return m_Info.directoryRead; }
    uint64_t GetDataStreamSize() const { return m_UncompressedStarts.empty() ? 0 : m_UncompressedStarts.back(); }
    const char* GetArchivePath() const { return m_ArchiveEntry.Path(); }

    // Text before every directory path when the archive is mounted, and the
    // folder of the archive file under which its files are addressed.
    const core::string& GetPrefix() const { return m_Prefix; }
    void SetPrefix(const char* prefix) { m_Prefix = prefix != nullptr ? prefix : ""; }
    const core::string& GetBasePath() const { return m_BasePath; }
    void SetBasePath(const core::string& basePath) { m_BasePath = basePath; }

    // Decoded blocks kept now; for tests and statistics.
    uint32_t GetCachedBlockCount();
    // Whole blocks decoded so far; for tests and statistics.
    uint32_t GetDecodedBlockCount() const { return m_DecodedBlocks.load(std::memory_order_relaxed); }

private:
    bool ReadFromBlock(uint32_t blockIndex, uint64_t offset, uint64_t length, uint8_t* destination, uint64_t& bytesRead);
    ArchiveResult ReadHeaderAndDirectory(uint64_t archiveStart);
    ArchiveCachedBlock* AcquireCachedBlock(uint32_t blockIndex, uint64_t offset);
    ArchiveCachedBlock* LoadCachedBlock(uint32_t blockIndex, int32_t& result);
    void ResetCachedBlock(ArchiveCachedBlock& entry, int32_t blockIndex);
    void DestroyCachedBlock(ArchiveCachedBlock* entry);
    void ReleaseCachedBlock(ArchiveCachedBlock* entry);
    void DropUse(ArchiveCachedBlock* entry);
    void DropCachedBlocks();
    int32_t DecodeWholeBlock(ArchiveCachedBlock& entry);
    // Reads a block's compressed bytes into input and decodes them into destination.
    int32_t DecodeBlockInto(uint32_t index, dynamic_array<uint8_t>& input, uint8_t* destination);
    int32_t DecodeNextWindow(ArchiveCachedBlock& entry);
    IDecompressor* GetDecompressor(int32_t compressionType);
    // Reads stored bytes at a data-stream-relative position; the bytes read
    // may be fewer at the file's end.
    bool RawRead(uint64_t position, uint64_t size, void* destination, uint64_t& bytesRead);
    bool BlockEndsWithinFile(uint32_t index);
    bool ReadFromFile(uint64_t position, uint64_t size, uint8_t* destination, uint64_t& bytesRead);
    void ParseDirectoryFromData(uint64_t position, const uint8_t* bytes, uint64_t size);
    void ReadDirectoryFromData();

    MemLabelId m_Label;
    std::atomic<int32_t> m_References;
    ArchiveStorageInfo m_Info;
    dynamic_array<uint64_t> m_UncompressedStarts;
    dynamic_array<uint64_t> m_CompressedStarts;
    // Collects the first data-stream bytes until a "FenraWeb" directory parses.
    dynamic_array<uint8_t> m_DirectoryBytes;
    // Set while the directory is still to be parsed from the data.
    std::atomic<bool> m_DirectoryPending;

    FileSystemEntry m_ArchiveEntry;
    FileAccessor* m_Accessor;
    bool m_CloseWhenIdle;
    int32_t m_OpenCount;
    Mutex m_FileLock;  // the accessor, the open count and the directory

    core::string m_Prefix;
    core::string m_BasePath;

    dynamic_array<ArchiveCachedBlock*> m_Cache;
    int32_t m_StampCounter;
    Mutex m_CacheLock;  // the cache array, the stamps and the decompressors
    IDecompressor* m_Decompressors[5];
    std::atomic<uint32_t> m_DecodedBlocks;
};
