#pragma once

#include <cstddef>
#include <cstdint>

// Exact record of the live blocks of one allocator: one bit for every
// 16-byte-aligned address that starts a block, in a four-level tree per 4 GB
// region of the address space. Nodes come zero-filled from the system and are
// freed as soon as nothing beneath them is live. Not thread-safe: the owning
// allocator locks around it.
class PointerIndex
{
public:
    // Node bytes are added to and taken from the given bookkeeping counter.
    explicit PointerIndex(uint64_t& bookkeepingBytes) : m_BookkeepingBytes(bookkeepingBytes) {}
    ~PointerIndex();
    PointerIndex(const PointerIndex&) = delete;
    PointerIndex& operator=(const PointerIndex&) = delete;

    // Records a block start; false when the system has no memory for the nodes.
    bool Insert(const void* ptr);
    // Forgets a block start; false when it was not recorded.
    bool Remove(const void* ptr);
    bool Contains(const void* ptr) const;
    // Regions in use beyond the fixed table.
    int GetExtraRegionCount() const { return m_ExtraRegionCount; }

    // Regions held in the fixed table; further regions are chained after it.
    static constexpr int kFixedRegionCount = 5;

private:
    struct Leaf;
    struct ThirdLevel;
    struct SecondLevel;
    struct Root;
    struct Region
    {
        uint32_t upperBits;
        Root* root;
    };
    struct ExtraRegion
    {
        Region region;
        ExtraRegion* next;
    };

    Region* FindRegion(uint32_t upperBits) const;
    Region* TakeRegion(uint32_t upperBits);
    void ReleaseRegion(Region* region);
    void* NewNode(size_t bytes);
    void FreeNode(void* node, size_t bytes);
    void FreeTree(Root* root);

    uint64_t& m_BookkeepingBytes;
    Region m_Regions[kFixedRegionCount] = {};
    ExtraRegion* m_ExtraRegions = nullptr;
    int m_ExtraRegionCount = 0;
};
