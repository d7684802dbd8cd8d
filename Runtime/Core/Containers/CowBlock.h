#pragma once

// A reference-counted block that jobs read while its owner goes on editing:
// the owner writes only through MakeExclusive, which copies the block when a
// job still holds it. Readers need no precaution. The payload is built with
// the block's memory label and copied under the same label.

#include <atomic>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

template<typename T>
class CowBlock
{
public:
    // A block with one reference and a payload constructed from the label.
    static CowBlock* Create(MemLabelId label) { return FENRA_NEW(CowBlock, label)(label); }

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The thread that drops the last reference frees the block; the drop's
    // acquire half orders every other holder's reads before the free.
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        const MemLabelId label = m_Label;
        FENRA_DELETE(this, label);
    }

    // The block to write through: the given one while nothing else holds it,
    // else a private copy that takes the place of the caller's reference.
    static CowBlock* MakeExclusive(CowBlock*& block)
    {
        if (block->m_RefCount.load(std::memory_order_acquire) != 1)
        {
            CowBlock* copy = FENRA_NEW(CowBlock, block->m_Label)(block->m_Label, block->m_Data);
            block->Release();
            block = copy;
        }
        return block;
    }

    const T& Get() const { return m_Data; }
    // Only through a block that MakeExclusive returned.
    T& GetExclusive() { return m_Data; }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    MemLabelId GetLabel() const { return m_Label; }

    // Through Create and MakeExclusive only; public for the labelled allocation.
    explicit CowBlock(MemLabelId label) : m_Label(label), m_Data(label) {}
    CowBlock(MemLabelId label, const T& source) : m_Label(label), m_Data(source) {}
    CowBlock(const CowBlock&) = delete;
    CowBlock& operator=(const CowBlock&) = delete;

private:
    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount{1};
    T m_Data;
};
