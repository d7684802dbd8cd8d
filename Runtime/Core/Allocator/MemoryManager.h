#pragma once

#include <cstddef>

// Maps every memory label to its allocator.
class MemoryManager
{
public:
    // Called by every thread before its first allocation, with the size of its temporary block.
    void ThreadInitialize(size_t stackAllocatorSize);
    // Called by every thread as it ends, and by the main thread at shutdown.
    void ThreadCleanup();
};

MemoryManager& GetMemoryManager();
