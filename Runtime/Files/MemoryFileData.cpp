#include "Runtime/Files/MemoryFileData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// Whether a write of size bytes at position ends inside the 64-bit range.
bool WriteEndFits(uint64_t position, uint64_t size)
{
    if (size <= UINT64_MAX - position)
        return true;
    ErrorString("A write to a memory file would end beyond the largest file size");
    return false;
}
}

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize), m_Blocks(label), m_FileSize(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    FreeBlocksFrom(0);
}

void MultiBlocksMemoryFileData::FreeBlocksFrom(size_t first)
{
    for (size_t i = first; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
            FENRA_FREE(GetMemoryLabel(), m_Blocks[i]);
        m_Blocks[i] = nullptr;
    }
}

uint8_t* MultiBlocksMemoryFileData::CreateBlock()
{
    uint8_t* block = static_cast<uint8_t*>(FENRA_MALLOC(GetMemoryLabel(), m_BlockSize));
    std::memset(block, 0, m_BlockSize);
    return block;
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_FileSize)
        return 0;
    size = std::min(size, m_FileSize - position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (uint64_t done = 0; done < size;)
    {
        const uint64_t at = position + done;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t chunk = std::min(m_BlockSize - offset, size - done);
        const uint8_t* block = m_Blocks[at / m_BlockSize];
        // A block that was never written holds zeros.
        if (block != nullptr)
            std::memcpy(out + done, block + offset, chunk);
        else
            std::memset(out + done, 0, chunk);
        done += chunk;
    }
    return size;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size == 0 || !WriteEndFits(position, size))
        return 0;
    const uint64_t end = position + size;
    const size_t needed = static_cast<size_t>(end / m_BlockSize + 1);
    if (m_Blocks.size() < needed)
        m_Blocks.resize_fill(needed, nullptr);

    const uint8_t* in = static_cast<const uint8_t*>(source);
    for (uint64_t done = 0; done < size;)
    {
        const uint64_t at = position + done;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t chunk = std::min(m_BlockSize - offset, size - done);
        uint8_t*& block = m_Blocks[at / m_BlockSize];
        if (block == nullptr)
            block = CreateBlock();
        std::memcpy(block + offset, in + done, chunk);
        done += chunk;
    }
    m_FileSize = std::max(m_FileSize, end);
    return size;
}

void MultiBlocksMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    const size_t kept = static_cast<size_t>(size / m_BlockSize + 1);
    if (m_Blocks.size() > kept)
    {
        FreeBlocksFrom(kept);
        m_Blocks.resize_fill(kept);
    }
    else
    {
        m_Blocks.resize_fill(kept, nullptr);
    }
    // Bytes past the end stay zero, so that growing the file again shows zeros.
    if (size < m_FileSize)
    {
        uint8_t* last = m_Blocks[kept - 1];
        const uint64_t offset = size % m_BlockSize;
        if (last != nullptr)
            std::memset(last + offset, 0, m_BlockSize - offset);
    }
    m_FileSize = size;
}

uint64_t MultiBlocksMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_FileSize;
}

bool MultiBlocksMemoryFileData::LockBuffer(void*& bytes)
{
    m_Mutex.Lock();
    if (m_FileSize == 0)
    {
        bytes = nullptr;
        return true;
    }
    if (m_FileSize > m_BlockSize)
    {
        bytes = FENRA_MALLOC(GetMemoryLabel(), m_FileSize);
        Read(0, m_FileSize, bytes);
        return true;
    }
    if (m_Blocks.empty())
        m_Blocks.resize_fill(1, nullptr);
    if (m_Blocks[0] == nullptr)
        m_Blocks[0] = CreateBlock();
    bytes = m_Blocks[0];
    return true;
}

void MultiBlocksMemoryFileData::UnlockBuffer(void* bytes)
{
    if (bytes != nullptr && (m_Blocks.empty() || bytes != m_Blocks[0]))
        FENRA_FREE(GetMemoryLabel(), bytes);
    m_Mutex.Unlock();
}

MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    MultiBlocksMemoryFileData* copy = FENRA_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, m_BlockSize);
    copy->m_FileSize = m_FileSize;
    copy->m_Blocks.resize_fill(m_Blocks.size(), nullptr);
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] == nullptr)
            continue;
        copy->m_Blocks[i] = copy->CreateBlock();
        std::memcpy(copy->m_Blocks[i], m_Blocks[i], m_BlockSize);
    }
    return copy;
}

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelId label, void* bytes, uint64_t size, bool takeOwnership)
    : MemoryFileData(label), m_Bytes(nullptr), m_Size(0), m_Capacity(0), m_Owned(true)
{
    if (bytes != nullptr)
    {
        m_Bytes = static_cast<uint8_t*>(bytes);
        m_Size = m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (size != 0)
    {
        Reserve(size);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Bytes != nullptr)
        FENRA_FREE(GetMemoryLabel(), m_Bytes);
}

void SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity && m_Owned)
        return;
    void* block;
    if (m_Owned)
    {
        block = LabeledRealloc(m_Bytes, static_cast<size_t>(capacity), kDefaultMemoryAlignment, GetMemoryLabel(),
                               kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    }
    else
    {
        block = FENRA_MALLOC_NULL(GetMemoryLabel(), static_cast<size_t>(capacity));
        if (block != nullptr && m_Size != 0)
            std::memcpy(block, m_Bytes, static_cast<size_t>(m_Size));
    }
    if (block == nullptr)
        return;
    m_Bytes = static_cast<uint8_t*>(block);
    m_Capacity = capacity;
    m_Owned = true;
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    std::memcpy(destination, m_Bytes + position, static_cast<size_t>(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size == 0 || !WriteEndFits(position, size))
        return 0;
    uint64_t end = position + size;
    if (!m_Owned)
    {
        // Memory that is not ours is never written beyond its end.
        if (position >= m_Capacity)
            return 0;
        end = std::min(end, m_Capacity);
    }
    else if (end > m_Capacity)
    {
        Reserve(std::max(2 * m_Capacity, end));
        if (end > m_Capacity)
        {
            ErrorString("A memory file could not grow for a write");
            return 0;
        }
    }
    if (position > m_Size)
        std::memset(m_Bytes + m_Size, 0, static_cast<size_t>(position - m_Size));
    std::memcpy(m_Bytes + position, source, static_cast<size_t>(end - position));
    m_Size = std::max(m_Size, end);
    return end - position;
}

void SingleBlockMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size > m_Capacity)
    {
        Reserve(size);
        if (size > m_Capacity)
        {
            ErrorString("A memory file could not grow to the size asked");
            return;
        }
    }
    if (size > m_Size)
        std::memset(m_Bytes + m_Size, 0, static_cast<size_t>(size - m_Size));
    m_Size = size;
}

uint64_t SingleBlockMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

bool SingleBlockMemoryFileData::LockBuffer(void*& bytes)
{
    m_Mutex.Lock();
    bytes = m_Size != 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockBuffer(void*)
{
    m_Mutex.Unlock();
}

MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    SingleBlockMemoryFileData* copy = FENRA_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, m_Size, false);
    copy->Write(0, m_Size, m_Bytes);
    return copy;
}
