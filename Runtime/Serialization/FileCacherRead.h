#pragma once

// Reads a file through two cache blocks of a fixed size, one of them locked
// at a time by the reader, with optional read-ahead of the following block
// into the other. Every read goes through the async read manager: block reads
// at once on the reading thread, read-ahead on the manager's worker. Long
// reads bypass the blocks (DirectRead).

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialization/CacheReaderBase.h"

class FileCacherRead : public CacheReaderBase
{
public:
    // The path is made absolute; the file's length is taken now. The two
    // block buffers are taken with the label. Messages name the file with the
    // archive that holds it.
    FileCacherRead(MemLabelId label, const core::string& path, uint64_t cacheSize, bool readAhead);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    bool DirectRead(void* destination, uint64_t position, uint64_t size) override;
    bool LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    uint64_t GetCacheSize() const override { return m_CacheSize; }
    core::string GetPathName() const override { return m_NameInMessages; }
    uint64_t GetFileLength() const override { return m_FileSize; }

private:
    static constexpr int kCacheBlockCount = 2;

    struct CacheBlock
    {
        uint8_t* data;
        int32_t index;  // -1: holds nothing
        bool locked;
        uint64_t validBytes;
        AsyncReadCommand read;  // the last read into data
    };

    // The slot that holds the block once its read has completed, else null.
    CacheBlock* FindFilledSlot(int32_t block);
    CacheBlock* ChooseSlot(int32_t block);
    // Fills the slot with the block; a block past the end of the file is
    // empty. On failure the slot holds nothing, so no stale bytes are served.
    bool ReadBlock(CacheBlock& slot, int32_t block);
    // Queues the read of the block into the slot.
    void ReadBlockAhead(CacheBlock& slot, int32_t block);
    void PrepareRead(AsyncReadCommand& command, void* destination, uint64_t position, uint64_t size);
    bool ReportFailedRead(const AsyncReadCommand& command);

    MemLabelId m_Label;
    uint64_t m_CacheSize;
    uint64_t m_FileSize;
    core::string m_Path;
    core::string m_NameInMessages;
    bool m_ReadAhead;
    CacheBlock m_Blocks[kCacheBlockCount];
    AsyncReadCommand m_DirectRead;
};
