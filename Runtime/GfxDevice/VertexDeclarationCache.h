#pragma once

// One vertex declaration per distinct channel layout, shared by the devices
// and the threaded client. Lookups read a map without locking; missing
// declarations are made under a mutex into a pending map, which moves into the
// lock-free map only at a merge point where no lookup runs.

#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/VertexChannels.h"

// The device's record of one layout; each device derives its own.
struct VertexDeclaration
{
    virtual ~VertexDeclaration() = default;
};

class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    virtual ~VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout);

    // Moves the pending declarations into the lock-free map; the caller
    // guarantees that no lookup runs meanwhile.
    void MergePending();
    // Merges, then destroys every declaration in key order. Derived caches
    // call it from their destructors.
    void ClearAll();

    size_t GetMergedCount() const { return m_Merged.size(); }
    size_t GetPendingCount() const;

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    using Map = std::map<VertexChannelsLayout, VertexDeclaration*, ChannelLayoutLess,
                         stl_allocator<std::pair<const VertexChannelsLayout, VertexDeclaration*>, kMemVertexDataId>>;
    Map m_Merged;
    Map m_Pending;
    mutable Mutex m_Mutex;
};
