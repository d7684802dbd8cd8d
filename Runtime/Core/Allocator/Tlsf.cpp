/*
 * Serves variable-sized requests from one caller-supplied memory range, finding a block through
 * two bitmap lookups instead of a list search. A request is rounded, mapped to a size class, taken
 * off that class's free list, trimmed, and marked used; the leftovers return to the lists. Freeing
 * goes the other way: mark free, merge with free neighbours, then insert under the merged size.
 * Both paths rely on no two free blocks touching and on each header's flags matching its
 * predecessor's state. All state lives in the range itself and nothing here takes a lock, so calls
 * on one Control must be serialized by the caller.
 */
#include "Runtime/Core/Allocator/Tlsf.h"

#include <cstdint>

#include "Runtime/Core/Logging/LogAssert.h"

namespace Tlsf
{
namespace
{
constexpr int kAlignLog2 = 3;
constexpr size_t kAlign = size_t(1) << kAlignLog2;
constexpr int kSecondLevelLog2 = 5;
constexpr int kSecondLevelCount = 1 << kSecondLevelLog2;
constexpr int kFirstLevelShift = kSecondLevelLog2 + kAlignLog2;
constexpr int kFirstLevelMax = 32;
constexpr int kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1;
constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;

// Sizes are multiples of 8, so the low bits of the size word are free to carry these flags.
constexpr size_t kFreeBit = 1;
constexpr size_t kPreviousFreeBit = 2;
constexpr size_t kFlagBits = kFreeBit | kPreviousFreeBit;

// A block's header. The previous-block link lies in the last word of the
// previous block and is valid only while that block is free; the free-list
// links lie in the block's own payload and are valid only while it is free.
struct Block
{
    Block* previousPhysical;
    size_t sizeAndFlags;
    Block* nextFree;
    Block* previousFree;
};

// Only the size word counts as overhead: previousPhysical overlaps the preceding block's payload.
// The minimum of 24 bytes leaves room for both list links and for the successor's previousPhysical
// once the block is free.
constexpr size_t kBlockOverhead = sizeof(size_t);
constexpr size_t kPayloadOffset = offsetof(Block, nextFree);
constexpr size_t kBlockSizeMin = sizeof(Block) - sizeof(Block*);
constexpr size_t kBlockSizeMax = size_t(1) << kFirstLevelMax;
constexpr size_t kPoolOverhead = 2 * kBlockOverhead;
}

struct Control
{
    // Ends every free list in both directions in place of null, so linking and unlinking can write
    // through a neighbour without testing it.
    Block nullBlock;
    uint32_t firstLevelBitmap;
    uint32_t secondLevelBitmap[kFirstLevelCount];
    Block* freeLists[kFirstLevelCount][kSecondLevelCount];
};

namespace
{
int HighestBit(size_t value)
{
    // The builtin is undefined for zero; MappingInsert gets here only with 256 or more.
    return 63 - __builtin_clzll(value);
}

int LowestBit(uint32_t value)
{
    return __builtin_ctz(value);
}

size_t SizeOf(const Block* block)
{
    return block->sizeAndFlags & ~kFlagBits;
}

void SetSize(Block* block, size_t size)
{
    block->sizeAndFlags = size | (block->sizeAndFlags & kFlagBits);
}

bool IsFree(const Block* block)
{
    return (block->sizeAndFlags & kFreeBit) != 0;
}

bool IsPreviousFree(const Block* block)
{
    return (block->sizeAndFlags & kPreviousFreeBit) != 0;
}

bool IsLast(const Block* block)
{
    return SizeOf(block) == 0;
}

void* PayloadOf(const Block* block)
{
    return reinterpret_cast<char*>(const_cast<Block*>(block)) + kPayloadOffset;
}

Block* BlockOf(const void* ptr)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(ptr)) - kPayloadOffset);
}

Block* NextPhysical(const Block* block)
{
    // Steps back one word because the successor's Block begins at its previousPhysical, inside
    // this block's last payload word. With a block at offset 0 and size 24, the payload starts at
    // 16 and the successor at 16 + 24 - 8 = 32, its size word at 40.
    return reinterpret_cast<Block*>(static_cast<char*>(PayloadOf(block)) + SizeOf(block) - kBlockOverhead);
}

// Marks the block free or used in its own header and in its successor's.
Block* LinkNext(Block* block)
{
    Block* next = NextPhysical(block);
    // This overwrites the last payload word of block, so it may be done only while block is free;
    // on a used block it would destroy the caller's data.
    next->previousPhysical = block;
    return next;
}

void MarkFree(Block* block)
{
    Block* next = LinkNext(block);
    next->sizeAndFlags |= kPreviousFreeBit;
    block->sizeAndFlags |= kFreeBit;
}

void MarkUsed(Block* block)
{
    Block* next = NextPhysical(block);
    next->sizeAndFlags &= ~kPreviousFreeBit;
    block->sizeAndFlags &= ~kFreeBit;
}

// The request rounded to the granularity and the minimum; 0 when too large.
size_t AdjustRequest(size_t size)
{
    // Zero doubles as the failure value, so a request for zero bytes fails just like one of 2 GiB
    // or more.
    if (size == 0 || size >= kBlockSizeMax / 2)
        return 0;
    size_t adjusted = (size + kAlign - 1) & ~(kAlign - 1);
    return adjusted < kBlockSizeMin ? kBlockSizeMin : adjusted;
}

void MappingInsert(size_t size, int* firstLevel, int* secondLevel)
{
    // Below 256 bytes the classes are linear, 8 bytes apart: 24 maps to (0, 3). Above, each power
    // of two is cut into 32 steps: 1000 has highest bit 9, so the second level is (1000 >> 4) ^ 32
    // = 30 and the first is 9 - 7 = 2.
    if (size < kSmallBlockSize)
    {
        *firstLevel = 0;
        *secondLevel = static_cast<int>(size / (kSmallBlockSize / kSecondLevelCount));
        return;
    }
    int highest = HighestBit(size);
    *secondLevel = static_cast<int>(size >> (highest - kSecondLevelLog2)) ^ kSecondLevelCount;
    *firstLevel = highest - (kFirstLevelShift - 1);
}

// The class whose every block is large enough for size.
void MappingSearch(size_t size, int* firstLevel, int* secondLevel)
{
    // Rounds up to the next class boundary, since a class also holds blocks smaller than the
    // request. 1000 falls in the class of 992 to 1007; adding 15 gives 1015, whose class starts at
    // 1008. The sum may carry into the next first level, as 2040 does.
    if (size >= kSmallBlockSize)
        size += (size_t(1) << (HighestBit(size) - kSecondLevelLog2)) - 1;
    MappingInsert(size, firstLevel, secondLevel);
}

Block* FindSuitable(Control* control, int* firstLevel, int* secondLevel)
{
    // Looks first for a class at least as large within the same first level, then for the lowest
    // non-empty higher level. The indices are updated in place because the caller must unlink the
    // block from the list where it was found, not from the one it asked for.
    uint32_t secondMap = control->secondLevelBitmap[*firstLevel] & (~0u << *secondLevel);
    if (secondMap == 0)
    {
        uint32_t firstMap = *firstLevel + 1 < 32 ? control->firstLevelBitmap & (~0u << (*firstLevel + 1)) : 0;
        if (firstMap == 0)
            return nullptr;
        *firstLevel = LowestBit(firstMap);
        secondMap = control->secondLevelBitmap[*firstLevel];
    }
    *secondLevel = LowestBit(secondMap);
    return control->freeLists[*firstLevel][*secondLevel];
}

void RemoveFree(Control* control, Block* block, int firstLevel, int secondLevel)
{
    Block* previous = block->previousFree;
    Block* next = block->nextFree;
    next->previousFree = previous;
    previous->nextFree = next;
    // Only removing the head can empty a list. The bits must then be cleared from the second level
    // up, or FindSuitable would be led to an empty list and return the null block.
    if (control->freeLists[firstLevel][secondLevel] == block)
    {
        control->freeLists[firstLevel][secondLevel] = next;
        if (next == &control->nullBlock)
        {
            control->secondLevelBitmap[firstLevel] &= ~(1u << secondLevel);
            if (control->secondLevelBitmap[firstLevel] == 0)
                control->firstLevelBitmap &= ~(1u << firstLevel);
        }
    }
}

void InsertFree(Control* control, Block* block, int firstLevel, int secondLevel)
{
    Block* current = control->freeLists[firstLevel][secondLevel];
    block->nextFree = current;
    block->previousFree = &control->nullBlock;
    current->previousFree = block;
    control->freeLists[firstLevel][secondLevel] = block;
    control->firstLevelBitmap |= 1u << firstLevel;
    control->secondLevelBitmap[firstLevel] |= 1u << secondLevel;
}

void RemoveFreeBlock(Control* control, Block* block)
{
    int firstLevel, secondLevel;
    // The class is recomputed from the current size, so a block has to be unlinked before its size
    // changes and inserted only after the change.
    MappingInsert(SizeOf(block), &firstLevel, &secondLevel);
    RemoveFree(control, block, firstLevel, secondLevel);
}

void InsertFreeBlock(Control* control, Block* block)
{
    int firstLevel, secondLevel;
    MappingInsert(SizeOf(block), &firstLevel, &secondLevel);
    InsertFree(control, block, firstLevel, secondLevel);
}

bool CanSplit(const Block* block, size_t size)
{
    // The remainder needs its own 8-byte header and at least 24 bytes. Cutting to 24 therefore
    // takes a block of 56 or more; a block of 48 is handed out whole.
    return SizeOf(block) >= sizeof(Block) + size;
}

// Cuts block to size and returns the remainder as a block of its own.
Block* Split(Block* block, size_t size)
{
    Block* remaining = reinterpret_cast<Block*>(static_cast<char*>(PayloadOf(block)) + size - kBlockOverhead);
    size_t remainingSize = SizeOf(block) - (size + kBlockOverhead);
    // Starts with both flags clear. MarkFree below sets the remainder's own free bit and informs
    // its successor, but whether the block in front is free is left for the caller to record.
    remaining->sizeAndFlags = remainingSize;
    SetSize(block, size);
    MarkFree(remaining);
    return remaining;
}

// Joins next into block; both are adjacent, next is not the last block.
Block* Absorb(Block* block, Block* next)
{
    // Adding multiples of 8 leaves the flags of block as they were. The header of next becomes
    // payload, which accounts for the extra 8 bytes: 24 and 72 join to 104.
    block->sizeAndFlags += SizeOf(next) + kBlockOverhead;
    LinkNext(block);
    return block;
}

Block* MergePrevious(Control* control, Block* block)
{
    if (!IsPreviousFree(block))
        return block;
    // The link may be read only after the flag test, since a used predecessor keeps its own data
    // in that word.
    Block* previous = block->previousPhysical;
    RemoveFreeBlock(control, previous);
    return Absorb(previous, block);
}

Block* MergeNext(Control* control, Block* block)
{
    Block* next = NextPhysical(block);
    if (!IsFree(next))
        return block;
    // Unlinking must come before Absorb, because the list links lie in the payload that is about
    // to be joined. The sentinel at the pool's end is never marked free, so merging stops there.
    RemoveFreeBlock(control, next);
    return Absorb(block, next);
}

void TrimFree(Control* control, Block* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    Block* remaining = Split(block, size);
    // The front part is still free at this point, so the remainder gets a valid back link and
    // flag; MarkUsed in PrepareUsed clears the flag later. No merge is needed, as a free block's
    // successor is in use.
    LinkNext(block);
    remaining->sizeAndFlags |= kPreviousFreeBit;
    InsertFreeBlock(control, remaining);
}

void TrimUsed(Control* control, Block* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    Block* remaining = Split(block, size);
    // The front part stays in use, so no back link is written into its payload. Unlike in
    // TrimFree, the block behind may be free and has to be merged to keep free blocks from
    // touching.
    remaining->sizeAndFlags &= ~kPreviousFreeBit;
    remaining = MergeNext(control, remaining);
    InsertFreeBlock(control, remaining);
}

// Gives the leading gap of a free block back as a free block of its own.
Block* TrimFreeLeading(Control* control, Block* block, size_t gap)
{
    if (!CanSplit(block, gap))
        return block;
    // The header of the second block takes the last 8 bytes of the gap, which puts its payload
    // exactly gap bytes further on. A gap of 40 leaves a leading block of 32.
    Block* remaining = Split(block, gap - kBlockOverhead);
    remaining->sizeAndFlags |= kPreviousFreeBit;
    LinkNext(block);
    InsertFreeBlock(control, block);
    return remaining;
}

Block* LocateFree(Control* control, size_t size)
{
    int firstLevel, secondLevel;
    MappingSearch(size, &firstLevel, &secondLevel);
    if (firstLevel >= kFirstLevelCount)
        return nullptr;
    Block* block = FindSuitable(control, &firstLevel, &secondLevel);
    if (block == nullptr || block == &control->nullBlock)
        return nullptr;
    RemoveFree(control, block, firstLevel, secondLevel);
    return block;
}

void* PrepareUsed(Control* control, Block* block, size_t size)
{
    TrimFree(control, block, size);
    MarkUsed(block);
    return PayloadOf(block);
}
}

size_t MinimumPoolSize()
{
    return sizeof(Control) + kPoolOverhead + kBlockSizeMin;
}

// The sum is 6536 bytes of control structure, 16 for two headers and 24 for the smallest block.
static_assert(sizeof(Control) + kPoolOverhead + kBlockSizeMin == 6576, "pool minimum of the allocator's parameters");

Control* Create(void* memory, size_t bytes)
{
    if (bytes < MinimumPoolSize())
    {
        ConsolePrintf("tlsf_create: Pool size must be at least %d bytes.\n", static_cast<int>(MinimumPoolSize()));
        return nullptr;
    }
    Control* control = static_cast<Control*>(memory);
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.previousFree = &control->nullBlock;
    control->firstLevelBitmap = 0;
    for (int first = 0; first < kFirstLevelCount; ++first)
    {
        control->secondLevelBitmap[first] = 0;
        for (int second = 0; second < kSecondLevelCount; ++second)
            control->freeLists[first][second] = &control->nullBlock;
    }

    // One free block over the whole pool, then a zero-sized used sentinel.
    char* pool = static_cast<char*>(memory) + sizeof(Control);
    // The two headers set aside are those of the first block and the sentinel. The cap below keeps
    // the size under 4 GiB, which would map to first level 25, one past the tables; bytes beyond
    // the cap stay unused.
    size_t poolBytes = (bytes - sizeof(Control) - kPoolOverhead) & ~(kAlign - 1);
    if (poolBytes >= kBlockSizeMax)
        poolBytes = (kBlockSizeMax - kAlign) & ~(kAlign - 1);
    // The previousPhysical of this first block overlaps the last word of Control. It is neither
    // read nor written, because the block's previous-free flag is never set.
    Block* block = reinterpret_cast<Block*>(pool - kBlockOverhead);
    block->sizeAndFlags = poolBytes | kFreeBit;
    InsertFreeBlock(control, block);
    Block* sentinel = LinkNext(block);
    sentinel->sizeAndFlags = kPreviousFreeBit;
    return control;
}

void* AllocateAligned(Control* control, size_t size, size_t align)
{
    size_t adjusted = AdjustRequest(size);
    if (adjusted == 0)
        return nullptr;
    // Room for a free block in front of the aligned payload when one is needed.
    constexpr size_t kGapMinimum = sizeof(Block);
    // The extra room covers the worst gap. The mask arithmetic below needs align to be a power of
    // two.
    size_t searchSize = align <= kAlign ? adjusted : AdjustRequest(adjusted + align + kGapMinimum);
    if (searchSize == 0)
        return nullptr;
    Block* block = LocateFree(control, searchSize);
    if (block == nullptr)
        return nullptr;

    if (align > kAlign)
    {
        uintptr_t payload = reinterpret_cast<uintptr_t>(PayloadOf(block));
        uintptr_t aligned = (payload + align - 1) & ~(align - 1);
        size_t gap = aligned - payload;
        // A gap under 32 bytes cannot form a block, so the payload moves on to a later boundary.
        // With align 16 and a gap of 8, the offset is 24 and the gap becomes 40.
        if (gap != 0 && gap < kGapMinimum)
        {
            size_t offset = kGapMinimum - gap > align ? kGapMinimum - gap : align;
            aligned = (aligned + offset + align - 1) & ~(align - 1);
            gap = aligned - payload;
        }
        if (gap != 0)
            block = TrimFreeLeading(control, block, gap);
    }
    return PrepareUsed(control, block, adjusted);
}

void Free(Control* control, void* ptr)
{
    if (ptr == nullptr)
        return;
    Block* block = BlockOf(ptr);
    // Marking comes first so that the successor already carries the previous-free flag and back
    // link when the merges extend the block.
    MarkFree(block);
    block = MergePrevious(control, block);
    block = MergeNext(control, block);
    InsertFreeBlock(control, block);
}

bool ResizeInPlace(Control* control, void* ptr, size_t size)
{
    Block* block = BlockOf(ptr);
    size_t adjusted = AdjustRequest(size);
    if (adjusted == 0)
        return false;
    size_t current = SizeOf(block);
    if (adjusted > current)
    {
        Block* next = NextPhysical(block);
        // Growth counts the neighbour's header as gained space: from 24 to 104 bytes works with a
        // free neighbour of 72. On failure nothing has been changed.
        if (!IsFree(next) || adjusted > current + SizeOf(next) + kBlockOverhead)
            return false;
        MergeNext(control, block);
        // The absorbed neighbour was free, so the block after it still has its previous-free flag
        // set; this clears it.
        MarkUsed(block);
    }
    TrimUsed(control, block, adjusted);
    return true;
}

size_t BlockSize(const void* ptr)
{
    // May exceed the requested size, through rounding or a remainder too small to split off.
    return SizeOf(BlockOf(ptr));
}

bool Check(Control* control)
{
    for (int first = 0; first < kFirstLevelCount; ++first)
    {
        bool firstSet = (control->firstLevelBitmap & (1u << first)) != 0;
        if (firstSet != (control->secondLevelBitmap[first] != 0))
            return false;
        for (int second = 0; second < kSecondLevelCount; ++second)
        {
            bool secondSet = (control->secondLevelBitmap[first] & (1u << second)) != 0;
            Block* block = control->freeLists[first][second];
            if (secondSet == (block == &control->nullBlock))
                return false;
            for (; block != &control->nullBlock; block = block->nextFree)
            {
                int blockFirst, blockSecond;
                MappingInsert(SizeOf(block), &blockFirst, &blockSecond);
                // Each listed block must be free, lie between used neighbours, be announced as
                // free in its successor's header, and sit in the class its size maps to.
                if (!IsFree(block) || IsPreviousFree(block) || IsFree(NextPhysical(block)) || !IsPreviousFree(NextPhysical(block)) ||
                    blockFirst != first || blockSecond != second || SizeOf(block) < kBlockSizeMin)
                    return false;
            }
        }
    }

    // Walk the pool: no two free blocks touch, and every previous-free flag is right.
    Block* block = reinterpret_cast<Block*>(reinterpret_cast<char*>(control) + sizeof(Control) - kBlockOverhead);
    bool previousFree = false;
    for (; !IsLast(block); block = NextPhysical(block))
    {
        if (IsPreviousFree(block) != previousFree || (previousFree && IsFree(block)))
            return false;
        previousFree = IsFree(block);
    }
    // The sentinel ends the loop before its own flag is compared, so that is done here.
    return IsPreviousFree(block) == previousFree;
}
}
