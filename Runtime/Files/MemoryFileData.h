#pragma once

// The contents of a file in memory, shared by reference between the memory
// file system's nodes and the open memory files. Every operation holds the
// object's recursive mutex while it runs, so one file object may be read and
// written from several threads.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Utilities/SharedObject.h"

class MemoryFileData : public ThreadSharedObject<MemoryFileData>
{
public:
    explicit MemoryFileData(MemLabelId label) : ThreadSharedObject<MemoryFileData>(label) {}

    // One contiguous pointer to every byte (null for an empty file). The
    // mutex stays locked, blocking writers, until UnlockBuffer gets it back.
    virtual bool LockBuffer(void*& bytes) = 0;
    virtual void UnlockBuffer(void* bytes) = 0;
    // Copies the bytes that exist from position on, at most size; returns the count.
    virtual uint64_t Read(uint64_t position, uint64_t size, void* destination) = 0;
    // Writes and extends the file as needed; returns the bytes written.
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* source) = 0;
    // Bytes that a size change adds read as zero.
    virtual void SetSize(uint64_t size) = 0;
    virtual uint64_t GetSize() = 0;
    // An independent copy of the contents, with label File and one reference.
    virtual MemoryFileData* Clone() = 0;

protected:
    Mutex m_Mutex;
};

// Fixed-size blocks that grow without moving; a block that was never
// written may be missing and reads as zero.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    bool LockBuffer(void*& bytes) override;
    void UnlockBuffer(void* bytes) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    void SetSize(uint64_t size) override;
    uint64_t GetSize() override;
    MemoryFileData* Clone() override;

    uint64_t GetBlockSize() const { return m_BlockSize; }

private:
    void FreeBlocksFrom(size_t first);
    uint8_t* CreateBlock();

    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_FileSize;
};

// One contiguous byte array. It may wrap memory the caller holds: without
// ownership such memory is never freed and never written beyond its end.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With bytes and a size: wraps them without copying, freeing them with
    // the label at the end when takeOwnership is set. Without bytes: an empty
    // array with room for size bytes.
    SingleBlockMemoryFileData(MemLabelId label, void* bytes, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool LockBuffer(void*& bytes) override;
    void UnlockBuffer(void* bytes) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    void SetSize(uint64_t size) override;
    uint64_t GetSize() override;
    MemoryFileData* Clone() override;

    bool OwnsBytes() const { return m_Owned; }

private:
    // Room for at least capacity bytes in owned storage; wrapped bytes are copied.
    void Reserve(uint64_t capacity);

    uint8_t* m_Bytes;
    uint64_t m_Size;
    uint64_t m_Capacity;
    bool m_Owned;
};
