/*
 * Keeps a tree of atomic bits, indexed by address, that writers grow and shrink while readers walk
 * it. Insert makes the missing nodes on the way down and links them from the leaf up; Forget,
 * behind both Remove and RemoveUnmarked, lowers the counts from the leaf up and retires the nodes
 * that reach 0. Readers enter through FindRegion, follow acquire loads down, and FindLeaf accepts
 * a leaf when the bit is set and the key matches. Unmark and Mark flip the bit alone and leave the
 * counts as they are.
 */
#include "Runtime/Core/Allocator/PointerIndex.h"

#include <cstdlib>
#include <new>
#include <type_traits>

#include "Runtime/Core/Allocator/Memory.h"

// Address bits: 25-31 select the root's child, 18-24 the second level's,
// 13-17 the third level's, 9-12 the leaf word and 4-8 the bit in it. Counts
// and free-list links are touched only by the serialised writers; children,
// words and keys are atomic so that readers can walk beside them.
struct PointerIndex::ThirdLevel
{
    // A leaf covers 8 KB, so these 32 slots span 256 KB.
    std::atomic<Leaf*> children[32];
    // Blocks counted below this node, not filled slots: two blocks in one leaf make 2 here. Blocks
    // that Unmark cleared still count.
    uint64_t count;
    ThirdLevel* nextFree;
};

struct PointerIndex::SecondLevel
{
    // 128 slots of 256 KB span 32 MB.
    std::atomic<ThirdLevel*> children[128];
    uint64_t count;
    SecondLevel* nextFree;
};

struct PointerIndex::Root
{
    // 128 slots of 32 MB span the 4 GB of one region.
    std::atomic<SecondLevel*> children[128];
    uint64_t count;
    Root* nextFree;
};

namespace
{
struct IndexPath
{
    uint32_t upperBits;
    unsigned root;
    unsigned second;
    unsigned third;
    unsigned word;
    uint32_t mask;
    uint64_t leafKey;
};

// Example: 0x123456780 gives upperBits 1, root 17, second 81, third 11, word 3, bit 24 and leafKey
// 0x91A2B. Bits 0-3 are dropped, so callers that may get an unaligned pointer must test it first.
IndexPath PathOf(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    return IndexPath{static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32),
                     static_cast<unsigned>((address >> 25) & 127),
                     static_cast<unsigned>((address >> 18) & 127),
                     static_cast<unsigned>((address >> 13) & 31),
                     static_cast<unsigned>((address >> 9) & 15),
                     1u << ((address >> 4) & 31),
                     static_cast<uint64_t>(address) >> 13};
}

// No address yields this key: a shift right by 13 leaves the top 13 bits zero.
constexpr uint64_t kNoLeafKey = ~uint64_t(0);

// The stores are atomic because a reader that reached the node before it was retired may still be
// loading from it.
template<typename Atomic, size_t N>
void ClearAll(Atomic (&values)[N])
{
    for (Atomic& value : values)
        value.store({}, std::memory_order_relaxed);
}

void ClearNode(PointerIndex::Leaf& leaf)
{
    ClearAll(leaf.words);
    leaf.key.store(kNoLeafKey, std::memory_order_relaxed);
}

template<typename Node>
void ClearNode(Node& node)
{
    ClearAll(node.children);
}
}

// Pops a retired node or allocates one; null when the system has no memory. The node is not yet
// linked, so the caller can fill it in before readers find it.
template<typename Node>
Node* PointerIndex::NewNode(Node*& freeList)
{
    Node* node = freeList;
    if (node != nullptr)
    {
        freeList = node->nextFree;
        // A retired node is wiped here, on reuse, before it gets a new place in the tree.
        ClearNode(*node);
    }
    else
    {
        void* memory = CheckedCalloc(1, sizeof(Node));
        if (memory == nullptr)
            return nullptr;
        node = new (memory) Node{};
    }
    node->count = 0;
    node->nextFree = nullptr;
    // Counted for reused nodes too, since RetireNode took their bytes off.
    m_BookkeepingBytes += sizeof(Node);
    return node;
}

// The caller must have unlinked the node, or never linked it. The memory stays allocated, so a
// reader or a hint still pointing at it can go on loading.
template<typename Node>
void PointerIndex::RetireNode(Node* node, Node*& freeList)
{
    // From here on a stale hint to this leaf matches no address.
    if constexpr (std::is_same_v<Node, Leaf>)
        node->key.store(kNoLeafKey, std::memory_order_release);
    m_BookkeepingBytes -= sizeof(Node);
    node->nextFree = freeList;
    freeList = node;
}

// Leaves the byte counter alone: RetireNode already took these nodes off it.
template<typename Node>
void PointerIndex::FreeList(Node* node)
{
    while (node != nullptr)
    {
        Node* next = node->nextFree;
        free(node);
        node = next;
    }
}

// No reader may be running any more, as this gives the nodes back to the system. The counter
// passed to the constructor must still exist, because linked nodes are subtracted from it.
PointerIndex::~PointerIndex()
{
    for (Region& region : m_Regions)
        FreeTree(region.root.load(std::memory_order_relaxed));
    for (ExtraRegion* extra = m_ExtraRegions.load(std::memory_order_relaxed); extra != nullptr;)
    {
        ExtraRegion* next = extra->next.load(std::memory_order_relaxed);
        Root* root = extra->region.root.load(std::memory_order_relaxed);
        // An extra record is counted only while it has a root; ReleaseRegion already subtracted
        // the empty ones.
        if (root != nullptr)
            m_BookkeepingBytes -= sizeof(ExtraRegion);
        FreeTree(root);
        free(extra);
        extra = next;
    }
    FreeList(m_FreeRoots);
    FreeList(m_FreeSecondLevels);
    FreeList(m_FreeThirdLevels);
    FreeList(m_FreeLeaves);
}

// Children go before their parent, since the parent holds the only pointers used to reach them.
void PointerIndex::FreeTree(Root* root)
{
    if (root == nullptr)
        return;
    for (std::atomic<SecondLevel*>& secondSlot : root->children)
    {
        SecondLevel* second = secondSlot.load(std::memory_order_relaxed);
        if (second == nullptr)
            continue;
        for (std::atomic<ThirdLevel*>& thirdSlot : second->children)
        {
            ThirdLevel* third = thirdSlot.load(std::memory_order_relaxed);
            if (third == nullptr)
                continue;
            for (std::atomic<Leaf*>& leafSlot : third->children)
                if (Leaf* leaf = leafSlot.load(std::memory_order_relaxed))
                {
                    m_BookkeepingBytes -= sizeof(Leaf);
                    free(leaf);
                }
            m_BookkeepingBytes -= sizeof(ThirdLevel);
            free(third);
        }
        m_BookkeepingBytes -= sizeof(SecondLevel);
        free(second);
    }
    m_BookkeepingBytes -= sizeof(Root);
    free(root);
}

// A null root marks an unused entry. upperBits alone can't tell, as it starts at 0, a valid value,
// and keeps its old value after a release.
PointerIndex::Region* PointerIndex::FindRegion(uint32_t upperBits) const
{
    // The heap's first region answers nearly every query.
    const Region& first = m_Regions[0];
    if (first.upperBits.load(std::memory_order_relaxed) == upperBits && first.root.load(std::memory_order_acquire) != nullptr)
        return const_cast<Region*>(&first);
    // Loading root with acquire first makes the upperBits that TakeRegion stored before it
    // visible.
    for (const Region& region : m_Regions)
        if (region.root.load(std::memory_order_acquire) != nullptr && region.upperBits.load(std::memory_order_relaxed) == upperBits)
            return const_cast<Region*>(&region);
    for (ExtraRegion* extra = m_ExtraRegions.load(std::memory_order_acquire); extra != nullptr;
         extra = extra->next.load(std::memory_order_acquire))
        if (extra->region.root.load(std::memory_order_acquire) != nullptr && extra->region.upperBits.load(std::memory_order_relaxed) == upperBits)
            return &extra->region;
    return nullptr;
}

// Call it only after FindRegion found nothing, or two regions would serve the same upper bits.
// Null when memory runs out.
PointerIndex::Region* PointerIndex::TakeRegion(uint32_t upperBits)
{
    Region* region = nullptr;
    for (Region& candidate : m_Regions)
    {
        if (candidate.root.load(std::memory_order_relaxed) == nullptr)
        {
            region = &candidate;
            break;
        }
    }
    bool extraRegion = region == nullptr;
    if (extraRegion)
    {
        // Every fixed entry serves other upper address bits: the block is still
        // recorded, in a region chained after the table.
        for (ExtraRegion* extra = m_ExtraRegions.load(std::memory_order_relaxed); extra != nullptr && region == nullptr;
             extra = extra->next.load(std::memory_order_relaxed))
            if (extra->region.root.load(std::memory_order_relaxed) == nullptr)
                region = &extra->region;
        if (region == nullptr)
        {
            void* memory = CheckedCalloc(1, sizeof(ExtraRegion));
            if (memory == nullptr)
                return nullptr;
            ExtraRegion* extra = new (memory) ExtraRegion{};
            // The link is set before the record becomes the head, so a reader entering there still
            // reaches the older records.
            extra->next.store(m_ExtraRegions.load(std::memory_order_relaxed), std::memory_order_relaxed);
            m_ExtraRegions.store(extra, std::memory_order_release);
            region = &extra->region;
        }
    }
    // A failure here leaves a new extra record chained but empty and uncounted; a later call takes
    // it up again.
    Root* root = NewNode(m_FreeRoots);
    if (root == nullptr)
        return nullptr;
    if (extraRegion)
    {
        m_BookkeepingBytes += sizeof(ExtraRegion);
        ++m_ExtraRegionCount;
    }
    // The root goes last, as it is what makes the entry visible to FindRegion.
    region->upperBits.store(upperBits, std::memory_order_relaxed);
    region->root.store(root, std::memory_order_release);
    return region;
}

// The tree under the root must already be empty, because only the root itself is retired.
void PointerIndex::ReleaseRegion(Region* region)
{
    Root* root = region->root.load(std::memory_order_relaxed);
    region->root.store(nullptr, std::memory_order_release);
    RetireNode(root, m_FreeRoots);
    // An address outside the fixed table means an extra record. It stays in the chain, so only its
    // accounting is undone.
    if (region < m_Regions || region >= m_Regions + kFixedRegionCount)
    {
        m_BookkeepingBytes -= sizeof(ExtraRegion);
        --m_ExtraRegionCount;
    }
}

// ptr must be 16-byte aligned. A block already recorded gives true and is not counted again. One
// whose bit Unmark cleared must come back through Mark, since Insert would count it twice.
bool PointerIndex::Insert(const void* ptr)
{
    IndexPath path = PathOf(ptr);
    Region* region = FindRegion(path.upperBits);
    bool newRegion = region == nullptr;
    if (newRegion)
        region = TakeRegion(path.upperBits);
    if (region == nullptr)
        return false;

    Root* root = region->root.load(std::memory_order_relaxed);
    SecondLevel* second = root->children[path.root].load(std::memory_order_relaxed);
    // The new flags tell nodes made by this call from linked ones, so that a failure retires just
    // the former.
    bool newSecond = second == nullptr;
    if (newSecond)
        second = NewNode(m_FreeSecondLevels);
    ThirdLevel* third = second != nullptr ? second->children[path.second].load(std::memory_order_relaxed) : nullptr;
    bool newThird = second != nullptr && third == nullptr;
    if (newThird)
        third = NewNode(m_FreeThirdLevels);
    Leaf* leaf = third != nullptr ? third->children[path.third].load(std::memory_order_relaxed) : nullptr;
    bool newLeaf = third != nullptr && leaf == nullptr;
    if (newLeaf)
    {
        leaf = NewNode(m_FreeLeaves);
        // Set before the leaf is linked, so a reader arriving through the tree finds the key in
        // place.
        if (leaf != nullptr)
            leaf->key.store(path.leafKey, std::memory_order_relaxed);
    }

    if (leaf == nullptr)
    {
        // Out of memory part-way: drop the nodes made for this block.
        if (newThird && third != nullptr)
            RetireNode(third, m_FreeThirdLevels);
        if (newSecond && second != nullptr)
            RetireNode(second, m_FreeSecondLevels);
        if (newRegion)
            ReleaseRegion(region);
        return false;
    }

    // Link the new nodes bottom up, each complete before a reader can reach it.
    if (newLeaf)
        third->children[path.third].store(leaf, std::memory_order_release);
    if (newThird)
        second->children[path.second].store(third, std::memory_order_release);
    if (newSecond)
        root->children[path.root].store(second, std::memory_order_release);

    // Unmark and Mark change other bits of the word without the lock.
    if ((leaf->words[path.word].fetch_or(path.mask, std::memory_order_acq_rel) & path.mask) == 0)
    {
        // Each level counts blocks, so a node reaches 0 exactly when the last block below it goes.
        ++leaf->count;
        ++third->count;
        ++second->count;
        ++root->count;
    }
    return true;
}

bool PointerIndex::Remove(const void* ptr)
{
    return Forget(ptr, false);
}

// The bit must already be clear, through Unmark: Forget does not test it here and lowers the
// counts regardless.
void PointerIndex::RemoveUnmarked(const void* ptr)
{
    Forget(ptr, true);
}

bool PointerIndex::Forget(const void* ptr, bool unmarked)
{
    // One walk down, with the checks of FindLeaf (the writers' lock keeps the nodes still).
    if (ptr == nullptr || (reinterpret_cast<uintptr_t>(ptr) & 15) != 0)
        return false;
    IndexPath path = PathOf(ptr);
    Region* region = FindRegion(path.upperBits);
    Root* root = region != nullptr ? region->root.load(std::memory_order_relaxed) : nullptr;
    SecondLevel* second = root != nullptr ? root->children[path.root].load(std::memory_order_relaxed) : nullptr;
    ThirdLevel* third = second != nullptr ? second->children[path.second].load(std::memory_order_relaxed) : nullptr;
    Leaf* leaf = third != nullptr ? third->children[path.third].load(std::memory_order_relaxed) : nullptr;
    if (leaf == nullptr || leaf->key.load(std::memory_order_relaxed) != path.leafKey)
        return false;
    // The old value of the word decides, so a second Remove, or one that loses the bit to Unmark,
    // returns false with the counts unchanged.
    if (!unmarked && (leaf->words[path.word].fetch_and(~path.mask, std::memory_order_acq_rel) & path.mask) == 0)
        return false;

    // With two blocks in different leaves of one third level, removing one takes its leaf from 1
    // to 0 and retires it, while the levels above go from 2 to 1 and stay.
    if (--leaf->count == 0)
    {
        // Unlinked before it is retired, so new walks stop at the parent.
        third->children[path.third].store(nullptr, std::memory_order_release);
        RetireNode(leaf, m_FreeLeaves);
    }
    if (--third->count == 0)
    {
        second->children[path.second].store(nullptr, std::memory_order_release);
        RetireNode(third, m_FreeThirdLevels);
    }
    if (--second->count == 0)
    {
        root->children[path.root].store(nullptr, std::memory_order_release);
        RetireNode(second, m_FreeSecondLevels);
    }
    if (--root->count == 0)
        ReleaseRegion(region);
    return true;
}

// Does not compare the leaf's key; FindLeaf does that.
const PointerIndex::Leaf* PointerIndex::FindRangeLeaf(const void* ptr) const
{
    if (ptr == nullptr || (reinterpret_cast<uintptr_t>(ptr) & 15) != 0)
        return nullptr;
    IndexPath path = PathOf(ptr);
    const Region* region = FindRegion(path.upperBits);
    if (region == nullptr)
        return nullptr;
    const Root* root = region->root.load(std::memory_order_acquire);
    // The region may have been released since FindRegion saw its root.
    if (root == nullptr)
        return nullptr;
    const SecondLevel* second = root->children[path.root].load(std::memory_order_acquire);
    if (second == nullptr)
        return nullptr;
    const ThirdLevel* third = second->children[path.second].load(std::memory_order_acquire);
    if (third == nullptr)
        return nullptr;
    return third->children[path.third].load(std::memory_order_acquire);
}

const PointerIndex::Leaf* PointerIndex::FindLeaf(const void* ptr) const
{
    const Leaf* leaf = FindRangeLeaf(ptr);
    if (leaf == nullptr)
        return nullptr;
    IndexPath path = PathOf(ptr);
    if ((leaf->words[path.word].load(std::memory_order_acquire) & path.mask) == 0)
        return nullptr;
    // Read after the bit: if the leaf was reused for another range during the walk, the key
    // differs and the bit is not taken for ptr's.
    return leaf->key.load(std::memory_order_acquire) == path.leafKey ? leaf : nullptr;
}

// Reached when the hint is null or covers another range, or ptr is unaligned. A miss leaves the
// hint as it was.
bool PointerIndex::ContainsWithoutHint(const void* ptr, const Leaf*& hint) const
{
    const Leaf* leaf = FindLeaf(ptr);
    if (leaf != nullptr)
        hint = leaf;
    return leaf != nullptr;
}

// The final fetch_and settles races: of two threads unmarking one block, only the one that sees
// the bit set gets true.
bool PointerIndex::Unmark(const void* ptr, const Leaf*& leaf)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    const uint64_t key = static_cast<uint64_t>(address) >> 13;
    const unsigned word = static_cast<unsigned>((address >> 9) & 15);
    const uint32_t mask = 1u << ((address >> 4) & 31);
    // The key is read again after the bit: a leaf reused for another range
    // meanwhile is not written to.
    const Leaf* found = leaf;
    if (found == nullptr || (address & 15) != 0 || found->key.load(std::memory_order_acquire) != key ||
        (found->words[word].load(std::memory_order_acquire) & mask) == 0 || found->key.load(std::memory_order_acquire) != key)
        found = FindLeaf(ptr);
    if (found == nullptr)
        return false;
    // While its bit is set the block stays counted, so the leaf stays too.
    if ((const_cast<Leaf*>(found)->words[word].fetch_and(~mask, std::memory_order_acq_rel) & mask) == 0)
        return false;
    // Written on success only; Mark needs exactly this leaf.
    leaf = found;
    return true;
}

// Checks no key. The leaf is still the right one because the block stays counted until
// RemoveUnmarked, which must not have run for it.
void PointerIndex::Mark(const void* ptr, const Leaf* leaf)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    const_cast<Leaf*>(leaf)->words[(address >> 9) & 15].fetch_or(1u << ((address >> 4) & 31), std::memory_order_acq_rel);
}
