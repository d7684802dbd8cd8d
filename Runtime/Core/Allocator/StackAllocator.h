#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

class MemoryManager;

// One thread's temporary memory: a single block used last-in first-out.
// Requests that do not fit go to the overflow label's allocator. Used only by
// its own thread; takes no lock.
class StackAllocator final : public BaseAllocator
{
public:
    StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name, MemoryManager& manager);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    // True for blocks of this stack and for those its overflow allocator owns.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    void FrameMaintenance(bool cleanup) override;

    bool InBlock(const void* ptr) const;
    const void* GetTop() const { return m_Top; }

private:
    BaseAllocator* OverflowAllocator();
    void ReleaseInBlock(char* ptr);
    char* FreeStart() const;

    char* m_Block;
    size_t m_BlockSize;
    size_t m_ConfiguredBlockSize;
    MemLabelId m_OverflowLabel;
    char* m_Top = nullptr;
    MemoryManager& m_Manager;
};
