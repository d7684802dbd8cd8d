#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Exact record of the live blocks of one allocator: one bit for every
// 16-byte-aligned address that starts a block, in a four-level tree per 4 GB
// region of the address space.
//
// Insert, Remove and RemoveUnmarked must be serialised by the owning
// allocator; Contains, Unmark and Mark may run on any thread at the same
// time, without a lock. For that, nodes are
// never handed back to the system while the index lives: a node whose count
// falls to 0 is unlinked, its bytes leave the bookkeeping counter, and it
// waits on a free list for reuse. A reader that still walks through it reads
// zeros or a reused node, whose leaf key no longer matches its address.
class PointerIndex
{
public:
    struct Leaf;
    struct ThirdLevel;
    struct SecondLevel;
    struct Root;

    // Node bytes are added to and taken from the given bookkeeping counter.
    explicit PointerIndex(uint64_t& bookkeepingBytes) : m_BookkeepingBytes(bookkeepingBytes) {}
    ~PointerIndex();
    PointerIndex(const PointerIndex&) = delete;
    PointerIndex& operator=(const PointerIndex&) = delete;

    // Records a block start; false when the system has no memory for the nodes.
    bool Insert(const void* ptr);
    // Forgets a block start; false when it was not recorded.
    bool Remove(const void* ptr);
    bool Contains(const void* ptr) const { return FindLeaf(ptr) != nullptr; }
    // The same, trying first the leaf of an earlier answer; hint is updated
    // to the leaf that answered. Leaves are never freed while the index
    // lives, so a stale hint is safe: its key no longer matches.
    bool Contains(const void* ptr, const Leaf*& hint) const;
    // For a block that a thread cache keeps after its release: clears its bit,
    // so that it answers as not recorded, but keeps it counted, so that its
    // nodes stay. False when the bit was not set (the block is not live here).
    // leaf: a hint in (may be null or stale), the block's leaf out.
    bool Unmark(const void* ptr, const Leaf*& leaf);
    // Sets again the bit that Unmark cleared, in the leaf it gave.
    static void Mark(const void* ptr, const Leaf* leaf);
    // Forgets a block whose bit Unmark cleared.
    void RemoveUnmarked(const void* ptr);
    // The leaf covering ptr's 8 KB, whether or not ptr's bit is set; null when
    // no recorded block lies there.
    const Leaf* FindRangeLeaf(const void* ptr) const;
    // Regions in use beyond the fixed table.
    int GetExtraRegionCount() const { return m_ExtraRegionCount; }

    // Regions held in the fixed table; further regions are chained after it.
    static constexpr int kFixedRegionCount = 5;

private:
    struct Region
    {
        std::atomic<uint32_t> upperBits{0};
        std::atomic<Root*> root{nullptr};
    };
    // Records of regions beyond the table stay chained once made, so that a
    // reader walking the chain never loses its way; an empty one is reused.
    struct ExtraRegion
    {
        Region region;
        std::atomic<ExtraRegion*> next{nullptr};
    };

    // The leaf holding ptr's bit when that bit is set, else null.
    const Leaf* FindLeaf(const void* ptr) const;
    bool ContainsWithoutHint(const void* ptr, const Leaf*& hint) const;
    // Remove, or with unmarked RemoveUnmarked: clears the bit unless Unmark
    // did, then drops the block from the counts.
    bool Forget(const void* ptr, bool unmarked);
    Region* FindRegion(uint32_t upperBits) const;
    Region* TakeRegion(uint32_t upperBits);
    void ReleaseRegion(Region* region);
    template<typename Node>
    Node* NewNode(Node*& freeList);
    template<typename Node>
    void RetireNode(Node* node, Node*& freeList);
    template<typename Node>
    void FreeList(Node* freeList);
    void FreeTree(Root* root);

    uint64_t& m_BookkeepingBytes;
    Region m_Regions[kFixedRegionCount];
    std::atomic<ExtraRegion*> m_ExtraRegions{nullptr};
    int m_ExtraRegionCount = 0;
    Root* m_FreeRoots = nullptr;
    SecondLevel* m_FreeSecondLevels = nullptr;
    ThirdLevel* m_FreeThirdLevels = nullptr;
    Leaf* m_FreeLeaves = nullptr;
};

// The bits of one 8 KB range (address bits 9-12 the word, 4-8 the bit in it).
struct PointerIndex::Leaf
{
    std::atomic<uint32_t> words[16];
    // Address >> 13 of the 8 KB the leaf covers; a reader checks it, since the
    // leaf may have been reused for another range while it walked.
    std::atomic<uint64_t> key;
    uint64_t count;
    Leaf* nextFree;
};

inline bool PointerIndex::Contains(const void* ptr, const Leaf*& hint) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (hint != nullptr && (address & 15) == 0 && hint->key.load(std::memory_order_acquire) == (static_cast<uint64_t>(address) >> 13))
        [[likely]] return (hint->words[(address >> 9) & 15].load(std::memory_order_acquire) & (1u << ((address >> 4) & 31))) != 0;
    return ContainsWithoutHint(ptr, hint);
}
