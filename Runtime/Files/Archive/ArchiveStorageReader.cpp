/*
 * Turns reads of an archive's uncompressed stream into file reads and block decodes. Initialize
 * opens the file, parses the header and builds the block start tables that later reads depend on.
 * ReadAt splits a range by block; ReadFromBlock then copies stored bytes, decodes straight into
 * the destination, or goes through a cache entry that is acquired or loaded, copied from and
 * released. The file lock covers the accessor and the directory, the cache lock the entries'
 * bookkeeping; decoding runs outside the cache lock. Reads need the file open, so they belong
 * between OpenFile and CloseIfIdle.
 */
#include "Runtime/Files/Archive/ArchiveStorageReader.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveLegacyFormats.h"
#include "Runtime/Utilities/Compression.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// "FenraWeb": the LZMA properties come first; the stored length after them
// is stepped over.
constexpr uint64_t kWebPropertiesSize = 5;
constexpr uint64_t kWebBlockLengthSize = 8;
// How much of a "FenraWeb" stream the mount decodes looking for its directory.
constexpr uint64_t kMaxDirectoryPreread = 1u << 20;
// The sign carries meaning: ReadFromBlock reports any result of zero or more as success, so a new
// failure code must be negative.
constexpr int32_t kDecodeOk = 0;
// The file or the stream held less than the block table claims. The caller gets fewer bytes, not
// an error.
constexpr int32_t kDecodeShort = 1;
constexpr int32_t kDecodeFailed = -1;
constexpr int32_t kDecodeReadFailed = -2;

// Reads until size bytes arrived or the file gives no more; false when
// nothing could be read at all.
bool ReadFileFully(FileAccessor* accessor, uint64_t position, uint64_t size, uint8_t* destination, uint64_t& bytesRead)
{
    bytesRead = 0;
    if (accessor == nullptr)
        return false;
    while (bytesRead < size)
    {
        uint64_t read = 0;
        // Once some bytes have arrived, a failing read still counts as success: if 100 bytes are
        // asked for and the file stops after 60, the result is true with bytesRead 60. Callers
        // that need the full size must compare the count.
        if (!accessor->ReadAt(position + bytesRead, size - bytesRead, destination + bytesRead, &read) || read == 0)
            return bytesRead > 0;
        bytesRead += read;
    }
    return true;
}

// The archive file as the header parser sees it.
class ArchiveFileByteSource final : public ArchiveByteSource
{
public:
    // The accessor is borrowed, not owned, and is used without locking here;
    // ReadHeaderAndDirectory holds the file lock for as long as this source lives.
    explicit ArchiveFileByteSource(FileAccessor* accessor) : m_Accessor(accessor) {}
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        // An empty read succeeds without touching the accessor.
        if (size == 0)
        {
            bytesRead = 0;
            return true;
        }
        return ReadFileFully(m_Accessor, position, size, static_cast<uint8_t*>(buffer), bytesRead);
    }

private:
    FileAccessor* m_Accessor;
};

void WaitUntilIdle(const std::atomic<int32_t>& busy)
{
    // The acquire load pairs with the release store that ends a decoding, so the decoded bytes are
    // visible once the wait is over. The first 1000 attempts sleep for zero time, the later ones
    // briefly, to keep a long decoding from burning a core.
    for (int attempt = 0; busy.load(std::memory_order_acquire) != 0; ++attempt)
        Thread::Sleep(attempt < 1000 ? 0.0 : 0.001);
}
}

// One decoded block, or the current window of a streamed one.
struct ArchiveCachedBlock
{
    // Block held by this entry, or -1 when it holds nothing usable, as after a failed decoding.
    int32_t blockIndex = -1;
    uint32_t windowStart = 0;  // block position of data[0]
    dynamic_array<uint8_t> data{kMemDynamicArray};
    // Readers holding the entry. While it is not zero, LoadCachedBlock will not recycle the entry,
    // so its data can be copied without the cache lock.
    std::atomic<int32_t> useCount{0};
    // Being filled, or held by the one reader of a streamed block.
    std::atomic<int32_t> busy{0};
    // Value of the stamp counter at the last use; the smallest one among the idle entries is
    // recycled first.
    int32_t lastUse = 0;
    // Owned decoder state of a streamed block. It must be released through the decompressor of
    // streamType, so the two fields change together.
    void* streamState = nullptr;
    int32_t streamType = 0;
    // Compressed bytes: the current piece of a streamed block, or the whole input of any other
    // block.
    dynamic_array<uint8_t> input{kMemDynamicArray};
    // How much of input the stream decoder has consumed.
    uint32_t inputPosition = 0;
    // How many of the block's compressed bytes have been taken from the file so far, consumed or
    // not.
    uint32_t compressedRead = 0;
    // False for an entry made while the kept ones were all in use: it leaves
    // the cache when its last reader is done.
    bool kept = true;
};

// The creator holds the first reference and gives it up with Release. The decompressor slots start
// null and are filled on first use by GetDecompressor.
ArchiveStorageReader::ArchiveStorageReader(MemLabelId label)
    : m_Label(label),
      m_References(1),
      m_UncompressedStarts(kMemFile),
      m_CompressedStarts(kMemFile),
      m_DirectoryBytes(kMemFile),
      m_DirectoryPending(false),
      m_Accessor(nullptr),
      m_CloseWhenIdle(true),
      m_OpenCount(0),
      m_Prefix(kMemFile),
      m_BasePath(kMemFile),
      m_Cache(kMemFile),
      m_StampCounter(0),
      m_Decompressors{},
      m_DecodedBlocks(0)
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    // The cached entries go first, because releasing their stream states needs the decompressors
    // deleted below.
    DropCachedBlocks();
    for (IDecompressor*& decompressor : m_Decompressors)
        if (decompressor != nullptr)
            FENRA_DELETE(decompressor, kMemFile);
    if (m_Accessor != nullptr)
        FENRA_DELETE(m_Accessor, kMemFile);
}

void ArchiveStorageReader::Release()
{
    // The release half publishes this thread's writes, and the acquire half lets the last owner
    // see those of all others before it destroys the object.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FENRA_DELETE(this, m_Label);
}

ArchiveResult ArchiveStorageReader::Initialize(const FileSystemEntry& archive, uint64_t archiveStart, bool closeWhenIdle)
{
    m_ArchiveEntry = archive;
    m_CloseWhenIdle = closeWhenIdle;
    if (!OpenFile())
        return kArchiveInvalid;

    ArchiveResult result = ReadHeaderAndDirectory(archiveStart);
    if (result == kArchiveInvalid)
        ErrorString(FormatString("Unable to read header from archive file: %s", m_ArchiveEntry.Path()));
    if (result != kArchiveOk)
    {
        // Gives back the use counted by OpenFile. With closeWhenIdle false this does nothing, and
        // the file stays open until the destructor.
        CloseIfIdle();
        return result;
    }

    size_t blockCount = m_Info.blocks.size();
    // One more entry than blocks: sizes 100 and 150 give the starts 0, 100, 250, where the last
    // entry is the stream's total size. With no blocks the single entry 0 remains and ReadAt
    // refuses every position.
    m_UncompressedStarts.resize_uninitialized(blockCount + 1);
    m_CompressedStarts.resize_uninitialized(blockCount + 1);
    m_UncompressedStarts[0] = 0;
    m_CompressedStarts[0] = 0;
    for (size_t i = 0; i < blockCount; ++i)
    {
        m_UncompressedStarts[i + 1] = m_UncompressedStarts[i] + m_Info.blocks[i].uncompressedSize;
        m_CompressedStarts[i + 1] = m_CompressedStarts[i] + m_Info.blocks[i].compressedSize;
    }
    if (!m_Info.directoryRead)
    {
        // The flag must be set and the start tables filled before the call below, since it goes
        // through ReadAt, which parses the directory only while the flag is up. If the directory
        // is not found yet, the mount still succeeds and later reads go on trying.
        m_DirectoryPending.store(true, std::memory_order_release);
        ReadDirectoryFromData();
    }
    return kArchiveOk;
}

ArchiveResult ArchiveStorageReader::ReadHeaderAndDirectory(uint64_t archiveStart)
{
    Mutex::AutoLock lock(m_FileLock);
    ArchiveFileByteSource source(m_Accessor);
    return ReadArchiveHeaderAndDirectory(source, archiveStart, m_Info);
}

bool ArchiveStorageReader::OpenFile()
{
    // The lock is held across the opening, so a second user cannot return before the accessor is
    // ready or the failure has been uncounted.
    Mutex::AutoLock lock(m_FileLock);
    if (m_OpenCount++ > 0)
        return true;
    m_Accessor = FENRA_NEW(FileAccessor, kMemFile)();
    if (m_Accessor->Open(m_ArchiveEntry.Path(), kFilePermissionRead))
        return true;
    FENRA_DELETE(m_Accessor, kMemFile);
    m_Accessor = nullptr;
    m_OpenCount--;
    ErrorString(FormatString("Unable to open archive file: %s", m_ArchiveEntry.Path()));
    return false;
}

void ArchiveStorageReader::CloseIfIdle()
{
    if (!m_CloseWhenIdle)
        return;
    Mutex::AutoLock lock(m_FileLock);
    // A call without a matching open is ignored, so the count cannot fall below zero.
    if (m_OpenCount == 0 || --m_OpenCount > 0)
        return;
    FENRA_DELETE(m_Accessor, kMemFile);
    m_Accessor = nullptr;
    // Takes the cache lock while the file lock is held. Code holding the cache lock must therefore
    // never take the file lock, or two threads could block each other.
    DropCachedBlocks();
}

uint32_t ArchiveStorageReader::GetCachedBlockCount()
{
    Mutex::AutoLock lock(m_CacheLock);
    return static_cast<uint32_t>(m_Cache.size());
}

bool ArchiveStorageReader::ReadAt(uint64_t position, uint64_t size, void* destination, uint64_t* bytesRead)
{
    *bytesRead = 0;
    size_t blockCount = m_Info.blocks.size();
    // A position below the stream size guarantees that the search finds a later start. With starts
    // 0, 100, 250, position 99 falls in block 0 and position 100 in block 1.
    if (blockCount == 0 || position >= GetDataStreamSize())
        return false;
    // The last block starting at or before the position.
    size_t block = static_cast<size_t>(
        std::upper_bound(m_UncompressedStarts.begin(), m_UncompressedStarts.end(), position) - m_UncompressedStarts.begin() - 1);

    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t total = 0;
    for (; total < size && block < blockCount; ++block)
    {
        // With blocks of 100 and 150 bytes, a read of 50 at position 90 takes 10 bytes at offset
        // 90 of block 0, then 40 at offset 0 of block 1.
        uint64_t offset = position + total - m_UncompressedStarts[block];
        uint64_t length = std::min<uint64_t>(size - total, m_Info.blocks[block].uncompressedSize - offset);
        // Blocks without any uncompressed bytes are passed over.
        if (length == 0)
            continue;
        uint64_t read = 0;
        if (!ReadFromBlock(static_cast<uint32_t>(block), offset, length, out + total, read))
        {
            *bytesRead = total;
            return false;
        }
        total += read;
        // A block that gave less ends the read: what follows would leave a gap.
        if (read < length)
            break;
    }
    if (total > 0 && m_DirectoryPending.load(std::memory_order_acquire))
        ParseDirectoryFromData(position, out, total);
    *bytesRead = total;
    return true;
}

bool ArchiveStorageReader::ReadFromBlock(uint32_t blockIndex, uint64_t offset, uint64_t length, uint8_t* destination,
                                         uint64_t& bytesRead)
{
    bytesRead = 0;
    const ArchiveStorageBlock& block = m_Info.blocks[blockIndex];
    // Stored bytes are the same in the file as in the stream, so the offset inside the block
    // applies unchanged.
    if (block.IsStored())
        return RawRead(m_CompressedStarts[blockIndex] + offset, length, destination, bytesRead);

    int32_t result = kDecodeOk;
    ArchiveCachedBlock* entry = AcquireCachedBlock(blockIndex, offset);
    if (entry == nullptr && !block.IsStreamed() && offset == 0 && length == block.uncompressedSize)
    {
        // A read of the whole block gains nothing from the cache: it is
        // decoded straight into the destination, and the kept blocks stay.
        dynamic_array<uint8_t> input(kMemTempAlloc);
        result = DecodeBlockInto(blockIndex, input, destination);
        bytesRead = result == kDecodeOk ? length : 0;
        return result >= 0;
    }
    if (entry == nullptr)
        entry = LoadCachedBlock(blockIndex, result);
    // A short block lands here with zero bytes read and counts as success; a failed decoding or
    // file read returns false.
    if (entry == nullptr)
        return result >= 0;

    bool moreWindows = true;
    while (bytesRead < length)
    {
        uint64_t wanted = offset + bytesRead;
        // Widened to 64 bits so that the sum cannot wrap.
        uint64_t windowEnd = entry->windowStart + static_cast<uint64_t>(entry->data.size());
        if (wanted >= entry->windowStart && wanted < windowEnd)
        {
            uint64_t count = std::min(length - bytesRead, windowEnd - wanted);
            // Copied without a lock: the use count keeps the entry from being recycled, and a
            // streamed entry is also held busy by this one reader.
            std::memcpy(destination + bytesRead, entry->data.data() + (wanted - entry->windowStart), count);
            bytesRead += count;
            continue;
        }
        // An entry of a block that is not streamed holds all of it, so there is nothing further to
        // decode. A streamed block stops after a window that came out short.
        if (!block.IsStreamed() || !moreWindows)
            break;
        int32_t windowResult = DecodeNextWindow(*entry);
        if (windowResult < 0)
        {
            // A broken stream is never resumed: the next reader starts over.
            Mutex::AutoLock lock(m_CacheLock);
            ResetCachedBlock(*entry, -1);
            break;
        }
        moreWindows = windowResult == kDecodeOk;
    }
    // A stream that breaks after its first window shows up as fewer bytes, not as false; ReadAt
    // then ends its read at this block.
    ReleaseCachedBlock(entry);
    return true;
}

// A usable entry of the block already in the cache, or null. An entry being
// decoded is waited for and then shared; a streamed one is taken whole.
ArchiveCachedBlock* ArchiveStorageReader::AcquireCachedBlock(uint32_t blockIndex, uint64_t offset)
{
    const bool streamed = m_Info.blocks[blockIndex].IsStreamed();
    const int32_t index = static_cast<int32_t>(blockIndex);

    Mutex::AutoLock lock(m_CacheLock);
    for (ArchiveCachedBlock* entry : m_Cache)
    {
        if (entry->blockIndex != index)
            continue;
        if (!streamed)
        {
            // Counted before the lock is left, so the entry cannot be recycled
            // while this reader waits for its decoding.
            entry->useCount.fetch_add(1, std::memory_order_relaxed);
            // Decoding may take long, and its failure path needs this lock, so it is let go during
            // the wait. Both ways out below return, so the loop never continues over an array that
            // changed meanwhile.
            m_CacheLock.Unlock();
            WaitUntilIdle(entry->busy);
            m_CacheLock.Lock();
            if (entry->blockIndex != index)
            {
                // Its decoding failed; this reader decodes it again.
                DropUse(entry);
                return nullptr;
            }
            entry->lastUse = m_StampCounter++;
            return entry;
        }
        int32_t idle = 0;
        if (entry->busy.compare_exchange_strong(idle, 1, std::memory_order_acquire))
        {
            // A stream only moves forward. A window covering 65536 to 131072 serves offsets from
            // 65536 up to and including 131072, where the next window begins, so a sequential
            // reader carries on. An earlier or farther offset is not served by this entry.
            if (entry->windowStart <= offset && offset <= entry->windowStart + entry->data.size())
            {
                entry->useCount.fetch_add(1, std::memory_order_relaxed);
                entry->lastUse = m_StampCounter++;
                return entry;
            }
            // Handed back untouched; the search goes on, as another entry may hold the same
            // streamed block at a fitting window.
            entry->busy.store(0, std::memory_order_release);
        }
    }
    return nullptr;
}

// Decodes the block (or a streamed block's first window) into the least
// recently used idle entry, a new one while fewer than the bound are kept,
// else a passing entry that leaves the cache with its last reader. The entry
// is in the cache before decoding starts, so that other readers of the block
// wait for this decoding and share it.
ArchiveCachedBlock* ArchiveStorageReader::LoadCachedBlock(uint32_t blockIndex, int32_t& result)
{
    const bool streamed = m_Info.blocks[blockIndex].IsStreamed();
    ArchiveCachedBlock* chosen = nullptr;
    {
        Mutex::AutoLock lock(m_CacheLock);
        uint32_t kept = 0;
        for (ArchiveCachedBlock* entry : m_Cache)
        {
            // Counted before the skip below, so kept entries in use count toward the bound.
            kept += entry->kept ? 1 : 0;
            int32_t idle = 0;
            // Acquire pairs with the release of the last use: the reader that
            // used the entry has finished copying out of it.
            if (entry->useCount.load(std::memory_order_acquire) != 0 ||
                !entry->busy.compare_exchange_strong(idle, 1, std::memory_order_acquire))
                continue;
            if (chosen == nullptr || entry->lastUse < chosen->lastUse)
            {
                // Setting busy claims a candidate; when an older one turns up, the previous claim
                // is given back, leaving exactly one entry claimed.
                if (chosen != nullptr)
                    chosen->busy.store(0, std::memory_order_release);
                chosen = entry;
            }
            else
                entry->busy.store(0, std::memory_order_release);
        }
        if (chosen == nullptr)
        {
            chosen = FENRA_NEW(ArchiveCachedBlock, kMemFile)();
            chosen->busy.store(1, std::memory_order_relaxed);
            // With eight kept entries all in use, the ninth is made as a passing one.
            chosen->kept = kept < kArchiveMaxCachedBlocks;
            m_Cache.push_back(chosen);
        }
        ResetCachedBlock(*chosen, static_cast<int32_t>(blockIndex));
        chosen->useCount.store(1, std::memory_order_relaxed);
    }

    result = streamed ? DecodeNextWindow(*chosen) : DecodeWholeBlock(*chosen);
    // A short first window is still worth keeping, because the bytes it did produce can be read.
    if (result == kDecodeOk || (streamed && result == kDecodeShort))
    {
        // Opens the entry to the readers waiting in AcquireCachedBlock. A streamed entry stays
        // busy until ReleaseCachedBlock, as its window and decoder position belong to one reader
        // at a time.
        if (!streamed)
            chosen->busy.store(0, std::memory_order_release);
        return chosen;
    }
    Mutex::AutoLock lock(m_CacheLock);
    // The index becomes -1 before busy falls, so a woken waiter sees that the decoding failed.
    // Busy in turn falls before DropUse, which does not free a busy entry.
    ResetCachedBlock(*chosen, -1);
    chosen->busy.store(0, std::memory_order_release);
    DropUse(chosen);
    return nullptr;
}

// Prepares an entry for a block, or empties it when the index is -1. The caller holds the cache
// lock and has claimed the entry through busy.
void ArchiveStorageReader::ResetCachedBlock(ArchiveCachedBlock& entry, int32_t blockIndex)
{
    const ArchiveStorageBlock* block = blockIndex >= 0 ? &m_Info.blocks[blockIndex] : nullptr;
    // A state is carried over to CreateStreamState only when the next block is streamed with the
    // same compression type; otherwise the decompressor that made it takes it back.
    bool keepsStream = block != nullptr && block->IsStreamed() && block->CompressionType() == entry.streamType;
    if (entry.streamState != nullptr && !keepsStream)
    {
        GetDecompressor(entry.streamType)->ReleaseStreamState(entry.streamState);
        entry.streamState = nullptr;
    }
    entry.blockIndex = blockIndex;
    entry.windowStart = 0;
    entry.data.clear();
    if (block != nullptr && block->IsStreamed())
    {
        IDecompressor* decompressor = GetDecompressor(block->CompressionType());
        entry.streamType = block->CompressionType();
        // A null state is not reported here; DecodeNextWindow turns it into a failed decoding.
        if (decompressor != nullptr && !decompressor->CreateStreamState(entry.streamState))
            entry.streamState = nullptr;
    }
    entry.input.clear();
    entry.inputPosition = 0;
    entry.compressedRead = 0;
    entry.lastUse = m_StampCounter++;
}

// Does not take the entry out of the cache array; the callers do that.
void ArchiveStorageReader::DestroyCachedBlock(ArchiveCachedBlock* entry)
{
    if (entry->streamState != nullptr)
        GetDecompressor(entry->streamType)->ReleaseStreamState(entry->streamState);
    FENRA_DELETE(entry, kMemFile);
}

void ArchiveStorageReader::ReleaseCachedBlock(ArchiveCachedBlock* entry)
{
    Mutex::AutoLock lock(m_CacheLock);
    bool streamed = entry->blockIndex >= 0 && m_Info.blocks[entry->blockIndex].IsStreamed();
    // Other entries had busy cleared when their decoding ended. An index of -1 marks a stream that
    // broke during this read and is still held busy.
    if (streamed || entry->blockIndex < 0)
        entry->busy.store(0, std::memory_order_release);
    DropUse(entry);
}

// Under the cache lock. The release orders this reader's copying before a
// later recycling of the entry; a passing entry leaves with its last reader.
void ArchiveStorageReader::DropUse(ArchiveCachedBlock* entry)
{
    if (entry->useCount.fetch_sub(1, std::memory_order_release) != 1 || entry->kept)
        return;
    if (entry->busy.load(std::memory_order_acquire) != 0)
        return;
    m_Cache.erase(std::find(m_Cache.begin(), m_Cache.end(), entry));
    DestroyCachedBlock(entry);
}

void ArchiveStorageReader::DropCachedBlocks()
{
    Mutex::AutoLock lock(m_CacheLock);
    // Use counts are not looked at, so every reader must be done with its entry by now.
    for (ArchiveCachedBlock* entry : m_Cache)
        DestroyCachedBlock(entry);
    m_Cache.clear_dealloc();
}

IDecompressor* ArchiveStorageReader::GetDecompressor(int32_t compressionType)
{
    constexpr int32_t kKnownTypes = static_cast<int32_t>(sizeof(m_Decompressors) / sizeof(m_Decompressors[0]));
    // The slots cover types 0 to 4; anything else has no place to be kept.
    if (compressionType < 0 || compressionType >= kKnownTypes)
        return CreateDecompressor(compressionType, kMemFile);  // reports the unknown type; null
    // ResetCachedBlock gets here with its callers already holding this lock, so the mutex has to
    // allow the same thread to take it again.
    Mutex::AutoLock lock(m_CacheLock);
    IDecompressor*& decompressor = m_Decompressors[compressionType];
    if (decompressor == nullptr)
        decompressor = CreateDecompressor(compressionType, kMemFile);
    return decompressor;
}

bool ArchiveStorageReader::BlockEndsWithinFile(uint32_t index)
{
    Mutex::AutoLock lock(m_FileLock);
    const uint64_t end = m_Info.dataStart + m_CompressedStarts[index] + m_Info.blocks[index].compressedSize;
    // Without an open file the check passes, and the read that follows reports the failure.
    return m_Accessor == nullptr || end <= m_Accessor->Size();
}

int32_t ArchiveStorageReader::DecodeWholeBlock(ArchiveCachedBlock& entry)
{
    const uint32_t index = static_cast<uint32_t>(entry.blockIndex);
    // A block whose stored sizes reach past the file's end is short: no room is made for what it claims.
    if (!BlockEndsWithinFile(index))
        return kDecodeShort;
    entry.data.resize_uninitialized(m_Info.blocks[index].uncompressedSize);
    entry.windowStart = 0;
    return DecodeBlockInto(index, entry.input, entry.data.data());
}

int32_t ArchiveStorageReader::DecodeBlockInto(uint32_t index, dynamic_array<uint8_t>& input, uint8_t* destination)
{
    const ArchiveStorageBlock& block = m_Info.blocks[index];
    IDecompressor* decompressor = GetDecompressor(block.CompressionType());
    if (decompressor == nullptr)
        return kDecodeFailed;
    // Needed here as well, because a direct whole-block read does not pass through
    // DecodeWholeBlock. It comes before the resize, so a false size in the block table does not
    // cause a huge allocation.
    if (!BlockEndsWithinFile(index))
        return kDecodeShort;
    input.resize_uninitialized(block.compressedSize);
    uint64_t read = 0;
    if (!RawRead(m_CompressedStarts[index], block.compressedSize, input.data(), read))
        return kDecodeReadFailed;
    if (read < block.compressedSize)
        return kDecodeShort;
    uint64_t sourceSize = block.compressedSize;
    uint64_t decodedSize = block.uncompressedSize;
    // Both sizes are passed as variables the decoder can change. Output of any other length than
    // the block table states counts as a failure.
    if (!decompressor->Decompress(input.data(), sourceSize, destination, decodedSize) || decodedSize != block.uncompressedSize)
        return kDecodeFailed;
    // Windows of streamed blocks are not counted.
    m_DecodedBlocks.fetch_add(1, std::memory_order_relaxed);
    return kDecodeOk;
}

int32_t ArchiveStorageReader::DecodeNextWindow(ArchiveCachedBlock& entry)
{
    const uint32_t index = static_cast<uint32_t>(entry.blockIndex);
    const ArchiveStorageBlock& block = m_Info.blocks[index];
    IDecompressor* decompressor = GetDecompressor(block.CompressionType());
    if (decompressor == nullptr || entry.streamState == nullptr)
        return kDecodeFailed;

    // Steps past the previous window before data is resized; after a reset both values are 0. A
    // block of 150000 bytes gives windows at 0, 65536 and 131072, the last one 18928 bytes long.
    entry.windowStart += static_cast<uint32_t>(entry.data.size());
    const uint32_t windowLength = std::min<uint32_t>(kArchiveStreamWindowSize, block.uncompressedSize - entry.windowStart);
    const bool windowEndsBlock = entry.windowStart + windowLength == block.uncompressedSize;
    entry.data.resize_uninitialized(windowLength);
    uint32_t filled = 0;
    while (filled < windowLength)
    {
        // New input is fetched only once the previous piece is fully consumed, so nothing is
        // overwritten too early.
        if (entry.inputPosition == entry.input.size() && entry.compressedRead < block.compressedSize)
        {
            uint32_t piece = std::min<uint32_t>(kArchiveStreamWindowSize, block.compressedSize - entry.compressedRead);
            entry.input.resize_uninitialized(piece);
            uint64_t read = 0;
            if (!RawRead(m_CompressedStarts[index] + entry.compressedRead, piece, entry.input.data(), read))
            {
                // Trims data to what was really decoded, so that readers never see uninitialized
                // bytes.
                entry.data.resize_uninitialized(filled);
                return kDecodeReadFailed;
            }
            entry.input.resize_uninitialized(static_cast<size_t>(read));
            entry.inputPosition = 0;
            entry.compressedRead += static_cast<uint32_t>(read);
        }
        uint64_t unconsumed = entry.input.size() - entry.inputPosition;
        // The decoder is told to finish only when all input has been fetched and this window
        // reaches the block's end. Then it is called even without input, to give out what it still
        // holds.
        bool last = entry.compressedRead == block.compressedSize && windowEndsBlock;
        if (unconsumed == 0 && !last)
            break;
        uint64_t consumed = unconsumed;
        uint64_t produced = windowLength - filled;
        const uint8_t* source = unconsumed != 0 ? entry.input.data() + entry.inputPosition : nullptr;
        if (!decompressor->DecompressStream(entry.streamState, source, consumed, entry.data.data() + filled, produced,
                                            last ? kCompressionFinishEnd : kCompressionFinishAny))
        {
            entry.data.resize_uninitialized(filled);
            return kDecodeFailed;
        }
        // Without progress in either direction the loop would never end.
        if (consumed == 0 && produced == 0)
            break;
        entry.inputPosition += static_cast<uint32_t>(consumed);
        filled += static_cast<uint32_t>(produced);
    }
    entry.data.resize_uninitialized(filled);
    return filled == windowLength ? kDecodeOk : kDecodeShort;
}

bool ArchiveStorageReader::RawRead(uint64_t position, uint64_t size, void* destination, uint64_t& bytesRead)
{
    // Serializes file access between threads and keeps the accessor from being closed during the
    // read.
    Mutex::AutoLock lock(m_FileLock);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t start = m_Info.dataStart;
    if (!m_Info.skipLzmaLength)
        return ReadFileFully(m_Accessor, start + position, size, out, bytesRead);

    bytesRead = 0;
    if (position < kWebPropertiesSize)
    {
        // The skipped length lies between stream bytes 4 and 5. A read of 10 at position 3 takes 2
        // bytes at start + 3, then 8 at start + 13.
        uint64_t head = std::min(size, kWebPropertiesSize - position);
        if (!ReadFileFully(m_Accessor, start + position, head, out, bytesRead))
            return false;
        if (bytesRead < head || head == size)
            return true;
        position += head;
    }
    uint64_t rest = 0;
    bool ok = ReadFileFully(m_Accessor, start + position + kWebBlockLengthSize, size - bytesRead, out + bytesRead, rest);
    bytesRead += rest;
    // Bytes from the head count as success even when nothing follows them.
    return ok || bytesRead > 0;
}

void ArchiveStorageReader::ParseDirectoryFromData(uint64_t position, const uint8_t* bytes, uint64_t size)
{
    Mutex::AutoLock lock(m_FileLock);
    // Another reader may have finished the directory between the check in ReadAt and this lock.
    if (m_Info.directoryRead)
        return;
    // First tries the caller's bytes in place, which saves a copy when one read holds the whole
    // directory.
    if (position == 0 && m_DirectoryBytes.empty())
    {
        MemoryArchiveByteSource source(bytes, size);
        if (ReadLegacyArchiveDirectory(source, 0, m_Info.directory) == kArchiveOk)
        {
            m_Info.directoryRead = true;
            m_DirectoryPending.store(false, std::memory_order_release);
            return;
        }
    }
    // Reads that start inside the collected range add nothing. After a first piece of 65536 bytes,
    // the next one is taken from position 65536 on.
    if (position < m_DirectoryBytes.size())
        return;
    // Bytes of earlier reads that never arrived stay zero.
    m_DirectoryBytes.resize_fill(static_cast<size_t>(position), 0);
    m_DirectoryBytes.insert(m_DirectoryBytes.end(), bytes, bytes + size);
    MemoryArchiveByteSource source(m_DirectoryBytes.data(), m_DirectoryBytes.size());
    // Parsing starts again from the beginning on each attempt, now with more bytes.
    if (ReadLegacyArchiveDirectory(source, 0, m_Info.directory) == kArchiveOk)
    {
        m_Info.directoryRead = true;
        m_DirectoryPending.store(false, std::memory_order_release);
        m_DirectoryBytes.clear_dealloc();
    }
}

// "FenraWeb" keeps its directory at the start of the stream: decode enough
// of it at the mount that the archive's files are known.
void ArchiveStorageReader::ReadDirectoryFromData()
{
    dynamic_array<uint8_t> piece(kMemTempAlloc);
    piece.resize_uninitialized(kArchiveStreamWindowSize);
    // At most 1048576 bytes, which is sixteen full windows.
    uint64_t end = std::min(GetDataStreamSize(), kMaxDirectoryPreread);
    // The loop also ends once the directory is parsed, which happens inside ReadAt.
    for (uint64_t position = 0; position < end && !m_Info.directoryRead;)
    {
        uint64_t read = 0;
        if (!ReadAt(position, kArchiveStreamWindowSize, piece.data(), &read) || read == 0)
            return;
        // Advancing by the bytes received keeps the pieces adjacent, as the collecting in
        // ParseDirectoryFromData needs.
        position += read;
    }
}
