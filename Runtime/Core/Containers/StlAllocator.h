#pragma once

// Binds a standard container to a memory label and an alignment: every block
// of std::vector<T, stl_allocator<T, kMemSTLId>> goes through the memory manager.

#include <cstddef>

#include "Runtime/Core/Allocator/Memory.h"

template<typename T, MemLabelIdentifier Label = kMemSTLId, size_t Align = kDefaultMemoryAlignment>
class stl_allocator
{
public:
    using value_type = T;

    template<typename U>
    struct rebind
    {
        using other = stl_allocator<U, Label, Align>;
    };

    stl_allocator() noexcept = default;
    template<typename U>
    stl_allocator(const stl_allocator<U, Label, Align>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        return static_cast<T*>(FENRA_MALLOC_ALIGNED(MemLabelId{Label}, count * sizeof(T), alignment()));
    }
    void deallocate(T* pointer, size_t) noexcept { LabeledFreeNoExcept(pointer, MemLabelId{Label}); }

    static constexpr MemLabelId label() { return MemLabelId{Label}; }

    template<typename U>
    bool operator==(const stl_allocator<U, Label, Align>&) const noexcept
    {
        return true;
    }

private:
    static constexpr size_t alignment() { return Align > alignof(T) ? Align : alignof(T); }
};
