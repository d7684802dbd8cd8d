#include "Runtime/Serialization/FileCacherRead.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/StringFormat.h"

FileCacherRead::FileCacherRead(MemLabelId label, const core::string& path, uint64_t cacheSize, bool readAhead)
    : m_Label(label), m_CacheSize(cacheSize), m_FileSize(0), m_Path(PathToAbsolutePath(path), label), m_ReadAhead(readAhead), m_FileOpen(false)
{
    m_FileSize = FileSystemEntry(m_Path.c_str()).Size();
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
    for (CacheBlock& slot : m_Blocks)
        FENRA_FREE(m_Label, slot.data);
}

FileCacherRead::CacheBlock* FileCacherRead::ChooseSlot(int32_t block)
{
    for (CacheBlock& slot : m_Blocks)
    {
        if (slot.index == block)
            return &slot;
    }
    // The second slot before the first; a locked slot is never reused.
    for (int i = kCacheBlockCount - 1; i >= 0; --i)
    {
        if (!m_Blocks[i].locked)
        {
            if (!ReadBlock(m_Blocks[i], block))
                return nullptr;
            return &m_Blocks[i];
        }
    }
    ErrorString(FormatString("Cannot lock a third block of '%s' while two are locked", m_Path.c_str()));
    return nullptr;
}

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

    if (m_ReadAhead)
    {
        CacheBlock& other = slot == &m_Blocks[0] ? m_Blocks[1] : m_Blocks[0];
        uint64_t nextOffset = static_cast<uint64_t>(block + 1) * m_CacheSize;
        if (!other.locked && other.index != block + 1 && nextOffset < m_FileSize)
            ReadBlock(other, block + 1);
    }
    return true;
}

void FileCacherRead::UnlockCacheBlock(int32_t block)
{
    for (CacheBlock& slot : m_Blocks)
    {
        if (slot.index == block && slot.locked)
        {
            slot.locked = false;
            return;
        }
    }
}

bool FileCacherRead::ReadBlock(CacheBlock& slot, int32_t block)
{
    uint64_t offset = static_cast<uint64_t>(block) * m_CacheSize;
    uint64_t size = offset < m_FileSize ? std::min(m_CacheSize, m_FileSize - offset) : 0;
    slot.index = -1;
    slot.validBytes = 0;
    if (size != 0 && !ReadFromFile(slot.data, offset, size))
        return false;
    slot.index = block;
    slot.validBytes = size;
    return true;
}

bool FileCacherRead::DirectRead(void* destination, uint64_t position, uint64_t size)
{
    if (position > m_FileSize || size > m_FileSize - position)
    {
        ErrorString("m_FileSize - position < size");
        return false;
    }
    return ReadFromFile(destination, position, size);
}

bool FileCacherRead::ReadFromFile(void* destination, uint64_t position, uint64_t size)
{
    if (!m_FileOpen)
    {
        if (!m_File.Open(m_Path.c_str(), kFilePermissionRead))
        {
            ErrorString(FormatString("Could not open file %s for read", m_Path.c_str()));
            return false;
        }
        m_FileOpen = true;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t read = 0;
        if (!m_File.ReadAt(position + done, size - done, out + done, &read) || read == 0)
        {
            ErrorString(FormatString("Could not read %llu bytes at position %llu of file '%s'",
                                     static_cast<unsigned long long>(size), static_cast<unsigned long long>(position),
                                     m_Path.c_str()));
            return false;
        }
        done += read;
    }
    return true;
}
