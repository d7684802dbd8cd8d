#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Allocator/StackAllocatorState.h"

class MemoryManager;

// One thread's temporary memory: a single block used last-in first-out.
// Requests that do not fit go to the overflow label's allocator. Used only by
// its own thread; takes no lock. Its statistics live in its state, which the
// inlined temporary paths of Memory.h update.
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

    size_t GetAllocatedMemorySize() const override { return m_State.allocatedBytes; }
    size_t GetPeakAllocatedMemorySize() const override { return m_State.peakAllocatedBytes; }
    size_t GetBookkeepingMemorySize() const override { return StackAllocatorState::kHeaderSize * static_cast<size_t>(m_State.allocations); }
    int GetNumberOfAllocations() const override { return m_State.allocations; }

    bool InBlock(const void* ptr) const;
    const void* GetTop() const { return m_State.top; }
    StackAllocatorState& GetState() { return m_State; }

private:
    BaseAllocator* OverflowAllocator();

    StackAllocatorState m_State;
    size_t m_ConfiguredBlockSize;
    MemLabelId m_OverflowLabel;
    MemoryManager& m_Manager;
};
