#include "Runtime/Core/Allocator/StackAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/MemoryManager.h"

// Each allocation has a 16-byte header right before it: the previous top
// (8 bytes) 16 bytes before the pointer, then (size << 1) | freed (uint32).
// With alignments above 16 the header grows to the alignment.
namespace
{
constexpr size_t kHeaderSize = 16;
constexpr uint32_t kFreedBit = 1;

char*& PreviousOf(char* ptr)
{
    return *reinterpret_cast<char**>(ptr - 16);
}

uint32_t& SizeWordOf(const void* ptr)
{
    return *reinterpret_cast<uint32_t*>(const_cast<char*>(static_cast<const char*>(ptr)) - 8);
}

size_t SizeOf(const void* ptr)
{
    return SizeWordOf(ptr) >> 1;
}

bool IsFreed(const void* ptr)
{
    return (SizeWordOf(ptr) & kFreedBit) != 0;
}

size_t OverflowAlignment(size_t align)
{
    return AlignUp(align, 16);
}
}

StackAllocator::StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name, MemoryManager& manager)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(malloc(blockSize)))
    , m_BlockSize(m_Block != nullptr ? blockSize : 0)
    , m_ConfiguredBlockSize(blockSize)
    , m_OverflowLabel(overflowLabel)
    , m_Manager(manager)
{
    m_ReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    free(m_Block);
}

BaseAllocator* StackAllocator::OverflowAllocator()
{
    return m_Manager.GetAllocator(m_OverflowLabel);
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const char* address = static_cast<const char*>(ptr);
    return address >= m_Block && address < m_Block + m_BlockSize;
}

char* StackAllocator::FreeStart() const
{
    return m_Top != nullptr ? m_Top + SizeOf(m_Top) : m_Block;
}

void* StackAllocator::Allocate(size_t size, size_t align)
{
    if (align < kHeaderSize)
        align = kHeaderSize;
    size_t header = AlignUp(kHeaderSize, align);
    uintptr_t start = AlignUp(reinterpret_cast<uintptr_t>(FreeStart()), align);
    uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
    if (m_Block != nullptr && size < (uint32_t(1) << 31) && start <= end && end - start >= AlignUp(header + size, align))
    {
        char* ptr = reinterpret_cast<char*>(start + header);
        PreviousOf(ptr) = m_Top;
        SizeWordOf(ptr) = static_cast<uint32_t>(size << 1);
        m_Top = ptr;
        RecordAllocation(size, kHeaderSize);
        return ptr;
    }
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr ? overflow->Allocate(size, OverflowAlignment(align)) : nullptr;
}

void StackAllocator::ReleaseInBlock(char* ptr)
{
    if (IsFreed(ptr))
        return;
    RecordRelease(SizeOf(ptr), kHeaderSize);
    SizeWordOf(ptr) |= kFreedBit;
    if (ptr != m_Top)
        return;
    // The space of every freed allocation below the top comes back with it.
    do
        m_Top = PreviousOf(m_Top);
    while (m_Top != nullptr && IsFreed(m_Top));
}

void StackAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (InBlock(ptr))
    {
        ReleaseInBlock(static_cast<char*>(ptr));
        return true;
    }
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->TryDeallocate(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = OverflowAllocator();
        return overflow != nullptr ? overflow->Reallocate(ptr, size, OverflowAlignment(align)) : nullptr;
    }

    char* block = static_cast<char*>(ptr);
    size_t oldSize = SizeOf(block);
    size_t freeAfterTop = static_cast<size_t>(m_Block + m_BlockSize - FreeStart());
    if ((oldSize >= size || block == m_Top) && IsAligned(block, align) && oldSize + freeAfterTop > size)
    {
        SizeWordOf(block) = static_cast<uint32_t>(size << 1) | (SizeWordOf(block) & kFreedBit);
        RecordResize(oldSize, size);
        return block;
    }
    return MoveToNewBlock(block, oldSize, size, align);
}

bool StackAllocator::Contains(const void* ptr)
{
    if (ptr != nullptr && (ptr == m_Top || (m_Top != nullptr && InBlock(ptr))))
        return true;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr)
{
    if (InBlock(ptr))
        return SizeOf(ptr);
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr ? overflow->GetPtrSize(ptr) : 0;
}

void StackAllocator::FrameMaintenance(bool)
{
    if (m_Top != nullptr || m_BlockSize == m_ConfiguredBlockSize)
        return;
    char* resized = static_cast<char*>(realloc(m_Block, m_ConfiguredBlockSize));
    if (resized == nullptr)
        return;
    m_Block = resized;
    m_BlockSize = m_ConfiguredBlockSize;
    m_ReservedBytes = m_BlockSize;
}
