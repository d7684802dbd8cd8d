/*
 * Serves a file's bytes block by block from two buffers, so that a sequential reader usually finds
 * its next block already loaded. LockCacheBlock asks ChooseSlot for a slot; that returns a slot
 * already holding the block, or claims an unlocked one and fills it through ReadBlock. With
 * read-ahead on, the lock then queues the following block into the other slot, and the wait for it
 * happens in FindFilledSlot when that block is asked for. A slot's index, lock and read status
 * together decide whether its buffer may be overwritten. DirectRead uses a command of its own and
 * leaves both slots alone.
 */
#include "Runtime/Serialization/FileCacherRead.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/StringFormat.h"

FileCacherRead::FileCacherRead(MemLabelId label, const core::string& path, uint64_t cacheSize, bool readAhead)
    : m_Label(label), m_CacheSize(cacheSize), m_FileSize(0), m_Path(PathToAbsolutePath(path), label), m_ReadAhead(readAhead)
{
    m_FileSize = FileSystemEntry(m_Path.c_str()).Size();
    m_NameInMessages = m_Path;
    if (FileSystem* fileSystem = GetFileSystem())
        m_NameInMessages += fileSystem->GetArchiveNoteOf(m_Path.c_str());
    for (CacheBlock& slot : m_Blocks)
    {
        slot.data = static_cast<uint8_t*>(FENRA_MALLOC_ALIGNED(m_Label, m_CacheSize, 16));
        slot.index = -1;
        slot.locked = false;
        slot.validBytes = 0;
    }
}

FileCacherRead::~FileCacherRead()
{
    // The worker may still be filling a buffer ahead of the reader.
    for (CacheBlock& slot : m_Blocks)
    {
        AsyncReadWaitForCompletion(slot.read);
        FENRA_FREE(m_Label, slot.data);
    }
    // Closed only after both waits above, when no block read of this object can still be using the
    // file.
    AsyncReadCloseCachedFile(m_Path);
}

FileCacherRead::CacheBlock* FileCacherRead::FindFilledSlot(int32_t block)
{
    for (CacheBlock& slot : m_Blocks)
    {
        if (slot.index != block)
            continue;
        // ReadBlockAhead sets the index before the bytes arrive, so a matching index alone does
        // not mean the data is there.
        AsyncReadWaitForCompletion(slot.read);
        if (slot.read.status == kAsyncReadFailed)
        {
            // A failed read-ahead: the block is read again, and its failure reported.
            slot.index = -1;
            return nullptr;
        }
        return &slot;
    }
    return nullptr;
}

FileCacherRead::CacheBlock* FileCacherRead::ChooseSlot(int32_t block)
{
    if (CacheBlock* filled = FindFilledSlot(block))
        return filled;
    // The second slot before the first; a locked slot is never reused, and
    // one that is being filled only when no other is free.
    CacheBlock* chosen = nullptr;
    // The status test keeps a pending read-ahead from being thrown away while an idle slot exists.
    for (int i = kCacheBlockCount - 1; i >= 0 && chosen == nullptr; --i)
    {
        if (!m_Blocks[i].locked && m_Blocks[i].read.status != kAsyncReadInProgress)
            chosen = &m_Blocks[i];
    }
    for (int i = 0; i < kCacheBlockCount && chosen == nullptr; ++i)
    {
        if (!m_Blocks[i].locked)
        {
            chosen = &m_Blocks[i];
            // The worker still writes into this buffer; refilling it before that read ends would
            // mix the bytes of two blocks.
            AsyncReadWaitForCompletion(chosen->read);
        }
    }
    if (chosen == nullptr)
    {
        ErrorString(FormatString("Cannot lock a third block of '%s' while two are locked", m_NameInMessages.c_str()));
        return nullptr;
    }
    return ReadBlock(*chosen, block) ? chosen : nullptr;
}

// The returned range stays valid until the block is unlocked. A block past the end of the file
// succeeds with start equal to end; only a failed read or two other locked blocks give false and
// null pointers.
bool FileCacherRead::LockCacheBlock(int32_t block, const uint8_t** start, const uint8_t** end)
{
    CacheBlock* slot = ChooseSlot(block);
    if (slot == nullptr)
    {
        *start = *end = nullptr;
        return false;
    }
    slot->locked = true;
    *start = slot->data;
    *end = slot->data + slot->validBytes;

    // Reading in order with one lock at a time, block 0 goes to the second slot and block 1 is
    // queued into the first; locking block 1 then finds it there and queues block 2 into the
    // second.
    if (m_ReadAhead)
    {
        CacheBlock& other = slot == &m_Blocks[0] ? m_Blocks[1] : m_Blocks[0];
        uint64_t nextOffset = static_cast<uint64_t>(block + 1) * m_CacheSize;
        if (!other.locked && other.read.status != kAsyncReadInProgress && other.index != block + 1 && nextOffset < m_FileSize)
            ReadBlockAhead(other, block + 1);
    }
    return true;
}

void FileCacherRead::UnlockCacheBlock(int32_t block)
{
    for (CacheBlock& slot : m_Blocks)
    {
        if (slot.index == block && slot.locked)
        {
            // Only the lock is dropped: index and bytes stay, so locking the block again before
            // the slot is reused needs no read.
            slot.locked = false;
            return;
        }
    }
}

void FileCacherRead::PrepareRead(AsyncReadCommand& command, void* destination, uint64_t position, uint64_t size)
{
    command.path = m_Path;
    command.buffer = destination;
    command.offset = position;
    command.size = size;
}

bool FileCacherRead::ReportFailedRead(const AsyncReadCommand& command)
{
    ErrorString(FormatString("Could not read %llu bytes at position %llu of file '%s'",
                             static_cast<unsigned long long>(command.size), static_cast<unsigned long long>(command.offset),
                             m_NameInMessages.c_str()));
    return false;
}

bool FileCacherRead::ReadBlock(CacheBlock& slot, int32_t block)
{
    uint64_t offset = static_cast<uint64_t>(block) * m_CacheSize;
    // With blocks of 1024 bytes and a file of 2500, block 2 starts at 2048 and holds 452 bytes,
    // while block 3 starts at 3072 and is empty.
    uint64_t size = offset < m_FileSize ? std::min(m_CacheSize, m_FileSize - offset) : 0;
    slot.index = -1;
    slot.validBytes = 0;
    if (size != 0)
    {
        PrepareRead(slot.read, slot.data, offset, size);
        AsyncReadNow(slot.read);
        if (slot.read.status != kAsyncReadDone)
            return ReportFailedRead(slot.read);
    }
    slot.index = block;
    slot.validBytes = size;
    return true;
}

// The block must start inside the file, as LockCacheBlock checks first; otherwise the subtraction
// of the offset would wrap.
void FileCacherRead::ReadBlockAhead(CacheBlock& slot, int32_t block)
{
    uint64_t offset = static_cast<uint64_t>(block) * m_CacheSize;
    slot.index = block;
    slot.validBytes = std::min(m_CacheSize, m_FileSize - offset);
    PrepareRead(slot.read, slot.data, offset, slot.validBytes);
    AsyncReadRequest(slot.read);
}

bool FileCacherRead::DirectRead(void* destination, uint64_t position, uint64_t size)
{
    // Compared by subtraction because position + size could wrap past 64 bits and appear to fit.
    if (position > m_FileSize || size > m_FileSize - position)
    {
        ErrorString(FormatString("m_FileSize - position < size in '%s'", m_NameInMessages.c_str()));
        return false;
    }
    PrepareRead(m_DirectRead, destination, position, size);
    AsyncReadNow(m_DirectRead);
    return m_DirectRead.status == kAsyncReadDone || ReportFailedRead(m_DirectRead);
}
