// Temporary stand-in: serves every label from the system heap until the
// memory manager is built.
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"

void* LabeledAllocWithOptions(size_t size, size_t align, MemLabelId, int, const char*, int)
{
    void* ptr = nullptr;
    // posix_memalign accepts only powers of two that are multiples of a pointer's size, so with
    // 8-byte pointers an alignment of 1, 2 or 4 is raised to 8.
    if (align < sizeof(void*))
        align = sizeof(void*);
    if (posix_memalign(&ptr, align, size ? size : 1) != 0)
        return nullptr;
    return ptr;
}

void* LabeledAlloc(size_t size, MemLabelId label, size_t align, const char* file, int line)
{
    return LabeledAllocWithOptions(size, align, label, 0, file, line);
}

void* LabeledRealloc(void* ptr, size_t size, size_t, MemLabelId, int, const char*, int)
{
    return realloc(ptr, size);
}

// Blocks from posix_memalign and realloc are both released with free, so the label is not needed
// to find their owner.
void LabeledFree(void* ptr, MemLabelId)
{
    free(ptr);
}

void LabeledFreeNoExcept(void* ptr, MemLabelId) noexcept
{
    free(ptr);
}

#include "Runtime/Core/Allocator/MemoryManager.h"

// Does nothing, so no thread receives a temporary block here.
void MemoryManager::ThreadInitialize(size_t)
{
}

void MemoryManager::ThreadCleanup()
{
}

MemoryManager& GetMemoryManager()
{
    static MemoryManager manager;
    return manager;
}
