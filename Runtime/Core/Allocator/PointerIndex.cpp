#include "Runtime/Core/Allocator/PointerIndex.h"

#include <cstdlib>

#include "Runtime/Core/Allocator/Memory.h"

// Address bits: 25-31 select the root's child, 18-24 the second level's,
// 13-17 the third level's, 9-12 the leaf word and 4-8 the bit in it.
struct PointerIndex::Leaf
{
    uint32_t words[16];
    uint64_t count;
};

struct PointerIndex::ThirdLevel
{
    Leaf* children[32];
    uint64_t count;
};

struct PointerIndex::SecondLevel
{
    ThirdLevel* children[128];
    uint64_t count;
};

struct PointerIndex::Root
{
    SecondLevel* children[128];
    uint64_t count;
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
};

IndexPath PathOf(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    return IndexPath{static_cast<uint32_t>(static_cast<uint64_t>(address) >> 32),
                     static_cast<unsigned>((address >> 25) & 127),
                     static_cast<unsigned>((address >> 18) & 127),
                     static_cast<unsigned>((address >> 13) & 31),
                     static_cast<unsigned>((address >> 9) & 15),
                     1u << ((address >> 4) & 31)};
}
}

PointerIndex::~PointerIndex()
{
    for (Region& region : m_Regions)
        FreeTree(region.root);
    while (m_ExtraRegions != nullptr)
    {
        ExtraRegion* extra = m_ExtraRegions;
        m_ExtraRegions = extra->next;
        FreeTree(extra->region.root);
        FreeNode(extra, sizeof(ExtraRegion));
    }
}

void* PointerIndex::NewNode(size_t bytes)
{
    void* node = CheckedCalloc(1, bytes);
    if (node != nullptr)
        m_BookkeepingBytes += bytes;
    return node;
}

void PointerIndex::FreeNode(void* node, size_t bytes)
{
    m_BookkeepingBytes -= bytes;
    free(node);
}

void PointerIndex::FreeTree(Root* root)
{
    if (root == nullptr)
        return;
    for (SecondLevel* second : root->children)
    {
        if (second == nullptr)
            continue;
        for (ThirdLevel* third : second->children)
        {
            if (third == nullptr)
                continue;
            for (Leaf* leaf : third->children)
                if (leaf != nullptr)
                    FreeNode(leaf, sizeof(Leaf));
            FreeNode(third, sizeof(ThirdLevel));
        }
        FreeNode(second, sizeof(SecondLevel));
    }
    FreeNode(root, sizeof(Root));
}

PointerIndex::Region* PointerIndex::FindRegion(uint32_t upperBits) const
{
    for (const Region& region : m_Regions)
        if (region.root != nullptr && region.upperBits == upperBits)
            return const_cast<Region*>(&region);
    for (ExtraRegion* extra = m_ExtraRegions; extra != nullptr; extra = extra->next)
        if (extra->region.upperBits == upperBits)
            return &extra->region;
    return nullptr;
}

PointerIndex::Region* PointerIndex::TakeRegion(uint32_t upperBits)
{
    Region* region = nullptr;
    for (Region& candidate : m_Regions)
    {
        if (candidate.root == nullptr)
        {
            region = &candidate;
            break;
        }
    }
    if (region == nullptr)
    {
        // Every fixed entry serves other upper address bits: the block is still
        // recorded, in a region chained after the table.
        ExtraRegion* extra = static_cast<ExtraRegion*>(NewNode(sizeof(ExtraRegion)));
        if (extra == nullptr)
            return nullptr;
        extra->next = m_ExtraRegions;
        m_ExtraRegions = extra;
        ++m_ExtraRegionCount;
        region = &extra->region;
    }
    region->root = static_cast<Root*>(NewNode(sizeof(Root)));
    if (region->root == nullptr)
    {
        ReleaseRegion(region);
        return nullptr;
    }
    region->upperBits = upperBits;
    return region;
}

void PointerIndex::ReleaseRegion(Region* region)
{
    if (region->root != nullptr)
        FreeNode(region->root, sizeof(Root));
    region->root = nullptr;
    for (ExtraRegion** link = &m_ExtraRegions; *link != nullptr; link = &(*link)->next)
    {
        if (&(*link)->region == region)
        {
            ExtraRegion* extra = *link;
            *link = extra->next;
            FreeNode(extra, sizeof(ExtraRegion));
            --m_ExtraRegionCount;
            return;
        }
    }
}

bool PointerIndex::Insert(const void* ptr)
{
    IndexPath path = PathOf(ptr);
    Region* region = FindRegion(path.upperBits);
    if (region == nullptr)
        region = TakeRegion(path.upperBits);
    if (region == nullptr)
        return false;

    Root* root = region->root;
    SecondLevel*& second = root->children[path.root];
    if (second == nullptr)
        second = static_cast<SecondLevel*>(NewNode(sizeof(SecondLevel)));
    ThirdLevel** third = second != nullptr ? &second->children[path.second] : nullptr;
    if (third != nullptr && *third == nullptr)
        *third = static_cast<ThirdLevel*>(NewNode(sizeof(ThirdLevel)));
    Leaf** leaf = third != nullptr && *third != nullptr ? &(*third)->children[path.third] : nullptr;
    if (leaf != nullptr && *leaf == nullptr)
        *leaf = static_cast<Leaf*>(NewNode(sizeof(Leaf)));

    if (leaf == nullptr || *leaf == nullptr)
    {
        // Out of memory part-way: drop the nodes made for this block.
        if (third != nullptr && *third != nullptr && (*third)->count == 0)
        {
            FreeNode(*third, sizeof(ThirdLevel));
            *third = nullptr;
        }
        if (second != nullptr && second->count == 0)
        {
            FreeNode(second, sizeof(SecondLevel));
            second = nullptr;
        }
        if (root->count == 0)
            ReleaseRegion(region);
        return false;
    }

    uint32_t& word = (*leaf)->words[path.word];
    if ((word & path.mask) == 0)
    {
        word |= path.mask;
        ++(*leaf)->count;
        ++(*third)->count;
        ++second->count;
        ++root->count;
    }
    return true;
}

bool PointerIndex::Remove(const void* ptr)
{
    if (!Contains(ptr))
        return false;
    IndexPath path = PathOf(ptr);
    Region* region = FindRegion(path.upperBits);
    Root* root = region->root;
    SecondLevel* second = root->children[path.root];
    ThirdLevel* third = second->children[path.second];
    Leaf* leaf = third->children[path.third];

    leaf->words[path.word] &= ~path.mask;
    if (--leaf->count == 0)
    {
        FreeNode(leaf, sizeof(Leaf));
        third->children[path.third] = nullptr;
    }
    if (--third->count == 0)
    {
        FreeNode(third, sizeof(ThirdLevel));
        second->children[path.second] = nullptr;
    }
    if (--second->count == 0)
    {
        FreeNode(second, sizeof(SecondLevel));
        root->children[path.root] = nullptr;
    }
    if (--root->count == 0)
        ReleaseRegion(region);
    return true;
}

bool PointerIndex::Contains(const void* ptr) const
{
    if (ptr == nullptr || (reinterpret_cast<uintptr_t>(ptr) & 15) != 0)
        return false;
    IndexPath path = PathOf(ptr);
    const Region* region = FindRegion(path.upperBits);
    if (region == nullptr)
        return false;
    const SecondLevel* second = region->root->children[path.root];
    if (second == nullptr)
        return false;
    const ThirdLevel* third = second->children[path.second];
    if (third == nullptr)
        return false;
    const Leaf* leaf = third->children[path.third];
    return leaf != nullptr && (leaf->words[path.word] & path.mask) != 0;
}
