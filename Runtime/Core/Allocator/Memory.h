#pragma once

// Labelled allocation: the one way engine code takes and returns memory.
// Every call names a label, an alignment and its source location; the memory
// manager routes it to the label's allocator.

#include <cstddef>
#include <new>
#include <type_traits>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Allocator/StackAllocatorState.h"

inline constexpr size_t kDefaultMemoryAlignment = 16;

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    // The allocation may fail: null is returned without the out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

void* LabeledAllocThroughManager(size_t size, size_t align, MemLabelId label, int options, const char* file, int line);
void LabeledFreeThroughManager(void* ptr, MemLabelId label) noexcept;
void* LabeledRealloc(void* ptr, size_t size, size_t align, MemLabelId label, int options, const char* file, int line);

// Temporary memory of alignment up to 16 is taken from and returned to the
// calling thread's stack right here; everything else goes to the manager.
inline void* LabeledAllocWithOptions(size_t size, size_t align, MemLabelId label, int options, const char* file, int line)
{
    if (label.identifier == kMemTempAllocId && align <= kDefaultMemoryAlignment)
        if (StackAllocatorState* stack = CurrentTemporaryStack())
            if (void* ptr = stack->TryAllocate(size != 0 ? size : 1, kDefaultMemoryAlignment))
                return ptr;
    return LabeledAllocThroughManager(size, align, label, options, file, line);
}

inline void* LabeledAlloc(size_t size, MemLabelId label, size_t align, const char* file, int line)
{
    return LabeledAllocWithOptions(size, align, label, kAllocateOptionNone, file, line);
}

inline void LabeledFreeNoExcept(void* ptr, MemLabelId label) noexcept
{
    if (label.identifier == kMemTempAllocId)
        if (StackAllocatorState* stack = CurrentTemporaryStack())
            if (ptr != nullptr && ptr == stack->top)
            {
                stack->Release(static_cast<char*>(ptr));
                return;
            }
    LabeledFreeThroughManager(ptr, label);
}

inline void LabeledFree(void* ptr, MemLabelId label)
{
    LabeledFreeNoExcept(ptr, label);
}

// Zero-filled system allocation of count * size bytes; a product that does not
// fit logs "Overflow in memory allocator." and gives null.
void* CheckedCalloc(size_t count, size_t size);

#define FENRA_MALLOC(label, size) LabeledAlloc((size), (label), kDefaultMemoryAlignment, __FILE__, __LINE__)
#define FENRA_MALLOC_ALIGNED(label, size, align) LabeledAlloc((size), (label), (align), __FILE__, __LINE__)
#define FENRA_MALLOC_NULL(label, size) \
    LabeledAllocWithOptions((size), kDefaultMemoryAlignment, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define FENRA_REALLOC(label, ptr, size) \
    LabeledRealloc((ptr), (size), kDefaultMemoryAlignment, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define FENRA_REALLOC_ALIGNED(label, ptr, size, align) \
    LabeledRealloc((ptr), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define FENRA_FREE(label, ptr) LabeledFree((ptr), (label))

// Labelled object construction: FENRA_NEW(Type, label)(arguments), released
// with FENRA_DELETE(pointer, label).
struct FenraLabelledNewTag
{
};

inline void* operator new(size_t size, FenraLabelledNewTag, MemLabelId label, size_t align, const char* file, int line)
{
    return LabeledAlloc(size, label, align, file, line);
}

inline void operator delete(void* ptr, FenraLabelledNewTag, MemLabelId label, size_t, const char*, int)
{
    LabeledFree(ptr, label);
}

#define FENRA_NEW(type, label) \
    new (FenraLabelledNewTag{}, (label), alignof(type) > kDefaultMemoryAlignment ? alignof(type) : kDefaultMemoryAlignment, __FILE__, __LINE__) type
#define FENRA_NEW_ALIGNED(type, label, align) new (FenraLabelledNewTag{}, (label), (align), __FILE__, __LINE__) type

template<typename T>
inline void FenraDeleteWithLabel(T* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    LabeledFree(const_cast<std::remove_cv_t<T>*>(ptr), label);
}

#define FENRA_DELETE(ptr, label) FenraDeleteWithLabel((ptr), (label))
