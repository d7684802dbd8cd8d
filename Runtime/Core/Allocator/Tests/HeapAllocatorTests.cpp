/*
 * Exercises the heap allocators one by one: block layout, exact ownership, reallocation, thread
 * caches, pools, guard pages and the pointer index, as well as the huge-page marking of the system
 * heap. Most tests fill blocks with a seeded pattern and check it after a move, and end by
 * expecting counts or totals of zero, so a leaked block or index node fails the test. Tests of
 * error paths read the log through a capture. Those that depend on the kernel's huge pages skip
 * themselves where these cannot be seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include "Runtime/Core/Allocator/DebugAllocator.h"
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/FenraDefaultAllocator.h"
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/PointerIndex.h"
#include "Runtime/Core/Allocator/SizeHeader.h"
#include "Runtime/Core/Allocator/SystemHeapPages.h"
#include "Runtime/Core/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The byte at i is seed + 7 * i modulo 256: seed 3 gives 3, 10, 17 and so on. HoldsFill needs the
// same seed, and may be given a smaller size to check only the part that survived a shrink.
void Fill(void* ptr, size_t size, unsigned seed)
{
    unsigned char* bytes = static_cast<unsigned char*>(ptr);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

bool HoldsFill(const void* ptr, size_t size, unsigned seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(ptr);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(seed + i * 7))
            return false;
    return true;
}
}

// Checks the bytes in front of a block: the size header, and the padding that appears when the raw
// block is not aligned enough by itself.
TEST(FenraDefaultAllocator, BlockCarriesItsSizeHeaderAndPadding)
{
    FenraDefaultAllocator allocator("test");
    for (int i = 0; i < 16; ++i)
    {
        unsigned char* ptr = static_cast<unsigned char*>(allocator.Allocate(100, 64));
        ASSERT_NE(nullptr, ptr);
        EXPECT_TRUE(IsAligned(ptr, 64));
        EXPECT_EQ(100u, allocator.GetPtrSize(ptr));
        uint64_t header = SizeHeader::HeaderOf(ptr);
        // The header holds the size doubled, with the lowest bit set when there is padding: 100
        // gives 200 without it and 201 with it.
        EXPECT_TRUE(header == 200 || header == 201);
        size_t padding = SizeHeader::PaddingOf(ptr);
        EXPECT_EQ(header == 201, padding != 0);
        unsigned char* raw = static_cast<unsigned char*>(SizeHeader::RawBlockOf(ptr));
        // The filler is checked up to the last four bytes of the padding, which are left out: with
        // 16 bytes of padding, bytes 0 to 11 must be 0xAA. Without padding the loop does not run.
        for (size_t b = 0; padding != 0 && b + 4 < padding; ++b)
            EXPECT_EQ(0xAA, raw[b]);
        allocator.Deallocate(ptr);
    }
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    // The thread's cache gives its released blocks back to the system, and
    // with them every index node.
    allocator.ThreadCleanup();
    EXPECT_EQ(0u, allocator.GetBookkeepingMemorySize());
}

namespace
{
// The flags of the mapping that holds the address, from the process's memory map.
std::string MappingFlagsAt(uintptr_t address)
{
    // Each mapping in smaps starts with a line of its address range, followed by its fields,
    // VmFlags among them. The scan remembers whether the latest range held the address and returns
    // the flags line that follows it.
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line))
    {
        unsigned long long begin = 0, end = 0;
        // Only a range line yields two hexadecimal numbers. A field such as AnonHugePages begins
        // with a hexadecimal digit but stops at the missing dash, so it leaves the state alone.
        // The end address is exclusive.
        if (std::sscanf(line.c_str(), "%llx-%llx ", &begin, &end) == 2)
            inside = address >= begin && address < end;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    // No mapping holds the address, or the file could not be read; a search for a flag in the
    // empty text then fails.
    return {};
}

// Why the system heap's huge pages cannot be seen here, or empty.
std::string WhyNoHeapHugePages()
{
    // The kernel puts the active mode in brackets, as in "always [madvise] never". A missing file
    // leaves the text empty, which counts as no support.
    std::string mode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
    if (mode.empty() || mode.find("[never]") != std::string::npos)
        return "the system has no transparent huge pages";
#if defined(FENRA_SYSTEM_HEAP)
    return "every label uses the system heap of this build (a sanitizer's heap, which does not grow by the break)";
#else
    return {};
#endif
}
}

TEST(FenraDefaultAllocator, TheHeapItGrowsIsMarkedForHugePages)
{
    const std::string whyNot = WhyNoHeapHugePages();
    if (!whyNot.empty())
        GTEST_SKIP() << whyNot;
    FenraDefaultAllocator allocator("test");
    // More than the heap's growth step, in blocks the system heap serves from its own growth.
    std::vector<void*> blocks;
    // 320 blocks of 64 KiB make 20 MiB, against a growth padding of 16 MiB. Each is far below the
    // 32 MiB mapping threshold, so it comes from the heap and not from a mapping of its own.
    for (int i = 0; i < 320; ++i)
        blocks.push_back(allocator.Allocate(64 * 1024, 16));
    const uintptr_t last = reinterpret_cast<uintptr_t>(blocks.back());
    // The break, the range and the flags are read while the blocks are still held. The assertions
    // come after the release, so a failing one leaks nothing.
    const bool inTheHeap = last < reinterpret_cast<uintptr_t>(sbrk(0));
    uintptr_t begin = 0, end = 0;
    system_heap_pages::GetAdvisedRange(begin, end);
    const std::string flags = MappingFlagsAt(last);
    for (void* block : blocks)
        allocator.Deallocate(block);
    ASSERT_TRUE(inTheHeap) << "the last block lies above the break";
    EXPECT_GE(last, begin);
    EXPECT_LT(last, end);
    // The kernel lists "hg" among a mapping's flags once it has been advised to use huge pages.
    EXPECT_NE(std::string::npos, flags.find(" hg")) << flags;
}

// Taken before main, the heap's first stretch is marked whole, so that what the libraries and the first frames
// allocate lies in huge pages too.
TEST(FenraDefaultAllocator, TheHeapIsMarkedForHugePagesFromStartUp)
{
    const std::string whyNot = WhyNoHeapHugePages();
    if (!whyNot.empty())
        GTEST_SKIP() << whyNot;
    uintptr_t begin = 0, end = 0;
    system_heap_pages::GetAdvisedRange(begin, end);
    EXPECT_GE(end - begin, system_heap_pages::kStartReserve);
    // 128 MiB above the beginning. The beginning itself is rounded down to a 2 MiB boundary and
    // may lie below the heap's first address, so the middle is the surer place to look.
    const uintptr_t middle = begin + system_heap_pages::kStartReserve / 2;
    EXPECT_NE(std::string::npos, MappingFlagsAt(middle).find(" hg")) << MappingFlagsAt(middle);
}

// Backed ahead, the heap's free top is in memory before any block there is touched, so that no frame pays for
// its pages' first touch.
TEST(FenraDefaultAllocator, TheHeapIsBackedAheadOfItsBlocksInUse)
{
    const std::string whyNot = WhyNoHeapHugePages();
    if (!whyNot.empty())
        GTEST_SKIP() << whyNot;
    constexpr size_t kHeadroom = size_t(8) << 20;
    // The result is not checked: 0 also means that the pages were backed already.
    system_heap_pages::BackAhead(kHeadroom);
    const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0));
    // The same arithmetic as in BackAhead: keepcost is the size of the heap's free top, so the
    // break minus it is the end of the highest block in use, here rounded down to a page.
    const uintptr_t inUse = (top - mallinfo2().keepcost) & ~uintptr_t(4095);
    // BackAhead rounds its end up to a whole huge page, so it covers at least this range, unless
    // the break comes first.
    const uintptr_t end = std::min(top & ~uintptr_t(4095), inUse + kHeadroom);
    ASSERT_LT(inUse, end) << "the heap has no free top";
    // One byte per page: 8 MiB of headroom gives 2048 entries. The range is fixed before this
    // vector is allocated, since the vector may itself take space from the heap's top.
    std::vector<unsigned char> resident((end - inUse) / 4096);
    ASSERT_EQ(0, mincore(reinterpret_cast<void*>(inUse), end - inUse, resident.data())) << strerror(errno);
    size_t missing = 0;
    // The lowest bit of each mincore entry tells whether the page is in memory; the other bits
    // carry no meaning to rely on.
    for (unsigned char page : resident)
        missing += (page & 1) == 0 ? 1 : 0;
    EXPECT_EQ(0u, missing) << "of " << resident.size() << " pages above the heap's blocks in use";
}

TEST(FenraDefaultAllocator, OwnershipIsExact)
{
    FenraDefaultAllocator allocator("test");
    FenraDefaultAllocator other("other");
    std::vector<char*> blocks;
    // Sizes run from 48 to 247, so the address 16 bytes into a block, checked below, is inside
    // even the smallest one.
    for (int i = 0; i < 200; ++i)
        blocks.push_back(static_cast<char*>(allocator.Allocate(48 + i, 16)));
    for (char* block : blocks)
    {
        EXPECT_TRUE(allocator.Contains(block));
        EXPECT_FALSE(allocator.Contains(block + 16));
        EXPECT_FALSE(other.Contains(block));
    }
    // Both ways of releasing through the wrong heap must leave the block alone: TryDeallocate
    // refuses, and Deallocate changes nothing for the real owner.
    EXPECT_FALSE(other.TryDeallocate(blocks[0]));
    other.Deallocate(blocks[0]);
    EXPECT_TRUE(allocator.Contains(blocks[0]));

    for (char* block : blocks)
        allocator.Deallocate(block);
    // Checked twice: first while released blocks may still wait in the thread's cache, then after
    // the cache has gone back to the system. Ownership ends at the release, not at the later
    // return.
    for (char* block : blocks)
        EXPECT_FALSE(allocator.Contains(block));
    allocator.ThreadCleanup();
    for (char* block : blocks)
        EXPECT_FALSE(allocator.Contains(block));
    EXPECT_EQ(0u, allocator.GetBookkeepingMemorySize());
}

TEST(FenraDefaultAllocator, ReallocationKeepsDataWhenTheBlockMoves)
{
    FenraDefaultAllocator allocator("test");
    size_t size = 100;
    void* ptr = allocator.Allocate(size, 64);
    Fill(ptr, size, 3);
    // Growing across the system's large-block threshold moves the raw block
    // to addresses that need other padding.
    for (size_t next : {size_t(1000), size_t(70000), size_t(300000), size_t(2000000), size_t(150)})
    {
        void* moved = allocator.Reallocate(ptr, next, 64);
        ASSERT_NE(nullptr, moved);
        EXPECT_TRUE(IsAligned(moved, 64));
        // What survives is the smaller of the two sizes: all 100 bytes on growing to 1000, and the
        // first 150 on shrinking from 2000000.
        EXPECT_TRUE(HoldsFill(moved, size < next ? size : next, 3));
        EXPECT_EQ(next, allocator.GetPtrSize(moved));
        EXPECT_TRUE(allocator.Contains(moved));
        // The block may also stay where it was, in which case the old address is still owned.
        if (moved != ptr)
        {
            EXPECT_FALSE(allocator.Contains(ptr));
        }
        ptr = moved;
        size = next;
        // Refills the whole block, because the bytes gained by growing hold no pattern yet and the
        // next round checks them.
        Fill(ptr, size, 3);
    }
    EXPECT_EQ(150u, allocator.GetAllocatedMemorySize());
    // A failed reallocation answers null and leaves the old block valid with its contents, so the
    // caller still has to release it.
    EXPECT_EQ(nullptr, allocator.Reallocate(ptr, size_t(1) << 62, 16));
    EXPECT_TRUE(HoldsFill(ptr, 150, 3));
    allocator.Deallocate(ptr);
}

// Each call is given a block of another heap, and some an address on the stack; all must refuse
// without touching it. The second half follows one owned block through two reallocations.
TEST(IphoneNewLabelAllocator, NeverReleasesForeignPointers)
{
    IphoneNewLabelAllocator allocator("test");
    FenraDefaultAllocator other("other");
    void* foreign = other.Allocate(32, 16);
    int onStack = 0;
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_FALSE(allocator.Contains(&onStack));
    EXPECT_EQ(0u, allocator.GetPtrSize(foreign));
    EXPECT_FALSE(allocator.TryDeallocate(foreign));
    allocator.Deallocate(foreign);
    EXPECT_EQ(nullptr, allocator.Reallocate(foreign, 64, 16));
    EXPECT_TRUE(other.Contains(foreign));
    other.Deallocate(foreign);

    void* own = allocator.Allocate(40, 16);
    // This heap answers the usable size, which may exceed the 40 bytes asked for.
    EXPECT_GE(allocator.GetPtrSize(own), 40u);
    Fill(own, 40, 9);
    void* wide = allocator.Reallocate(own, 5000, 256);
    EXPECT_TRUE(IsAligned(wide, 256));
    EXPECT_TRUE(HoldsFill(wide, 40, 9));
    void* grown = allocator.Reallocate(wide, 100000, 16);
    EXPECT_TRUE(HoldsFill(grown, 40, 9));
    // Each reallocation replaces the block, so the count stays at one whether or not the address
    // changed.
    EXPECT_EQ(1, allocator.GetNumberOfAllocations());
    allocator.Deallocate(grown);
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
}

// Follows one small block through the cache: allocated, released, released again, reused and
// finally returned. The totals are compared at each stage.
TEST(IphoneNewLabelAllocator, AReleasedBlockKeptForReuseIsNotOwnedAndTheTotalsStayExact)
{
    IphoneNewLabelAllocator allocator("test");
    void* block = allocator.Allocate(40, 16);
    const size_t usable = allocator.GetPtrSize(block);
    ASSERT_GE(usable, 40u);
    // Four times the largest cached size, so its release goes straight to the system and the two
    // paths can be told apart below.
    void* large = allocator.Allocate(4 * IphoneNewLabelAllocator::kMaxCachedSize, 16);
    const size_t largeUsable = allocator.GetPtrSize(large);
    EXPECT_EQ(2, allocator.GetNumberOfAllocations());
    // The totals count usable sizes, not requested ones. With nothing cached yet, allocated and
    // reserved memory are equal.
    EXPECT_EQ(usable + largeUsable, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(usable + largeUsable, allocator.GetReservedMemorySize());
    // The peak is sampled once a frame.
    allocator.FrameMaintenance(false);

    allocator.Deallocate(large);
    allocator.Deallocate(block);
    // A block waiting in the cache is treated like a foreign pointer: no owner, size 0, no
    // reallocation.
    EXPECT_FALSE(allocator.Contains(block));
    EXPECT_EQ(0u, allocator.GetPtrSize(block));
    EXPECT_EQ(nullptr, allocator.Reallocate(block, 80, 16));
    {
        // Released twice: logged and ignored, so the block is not given out twice.
        CapturedLog log;
        // The answer is true although nothing is released. The totals below show that the second
        // release is not counted.
        EXPECT_TRUE(allocator.TryDeallocate(block));
        EXPECT_NE(std::string::npos, log.Take().find("released twice"));
    }
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    // The small block waits for reuse; the large one went back to the system.
    EXPECT_EQ(usable, allocator.GetReservedMemorySize());
    EXPECT_EQ(usable + largeUsable, allocator.GetPeakAllocatedMemorySize());

    // A request of the same usable size takes it back, owned again; only once.
    void* again = allocator.Allocate(usable, 16);
    EXPECT_EQ(block, again);
    // The first request emptied the cache of this size, so a second one must get another address
    // while the first block is held.
    void* other = allocator.Allocate(usable, 16);
    EXPECT_NE(block, other);
    allocator.Deallocate(other);
    EXPECT_TRUE(allocator.Contains(again));
    EXPECT_EQ(usable, allocator.GetPtrSize(again));
    EXPECT_EQ(1, allocator.GetNumberOfAllocations());
    EXPECT_EQ(usable, allocator.GetAllocatedMemorySize());

    allocator.Deallocate(again);
    // The cached blocks go back to the system here; until then they count as reserved.
    allocator.ThreadCleanup();
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    EXPECT_EQ(0u, allocator.GetBookkeepingMemorySize());
}

TEST(DynamicHeapAllocator, PoolsServeSmallRequestsInTheirSizeClass)
{
    DynamicHeapAllocator allocator(1024 * 1024, 0, true, "test");
    // 256 KiB is a quarter of the 1 MiB pool size and already gets a block of its own: no pool is
    // made, and its size is kept exactly.
    void* quarter = allocator.Allocate(256 * 1024, 16);
    EXPECT_EQ(0, allocator.GetPoolCount());
    EXPECT_TRUE(allocator.Contains(quarter));
    EXPECT_EQ(256u * 1024, allocator.GetPtrSize(quarter));

    void* block = allocator.Allocate(1000, 16);
    EXPECT_EQ(1, allocator.GetPoolCount());
    // 1000 is rounded up to the next multiple of 16, which is 63 * 16 = 1008, and the totals count
    // the rounded size.
    EXPECT_EQ(1008u, allocator.GetPtrSize(block));
    EXPECT_EQ(256u * 1024 + 1008, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(2, allocator.GetNumberOfAllocations());
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(quarter) + 16));

    allocator.Deallocate(block);
    // The pool goes away with its last block, while the large block is still held.
    EXPECT_EQ(0, allocator.GetPoolCount());
    allocator.Deallocate(quarter);
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
    // The pool that held this address is gone, so the pointer is no longer recognised and must be
    // refused without being read.
    EXPECT_FALSE(allocator.TryDeallocate(block));
}

TEST(DynamicHeapAllocator, ReallocationGrowsInPlaceAndMovesWhenItMust)
{
    DynamicHeapAllocator allocator(1024 * 1024, 0, true, "test");
    void* ptr = allocator.Allocate(200, 16);
    Fill(ptr, 200, 5);
    void* grown = allocator.Reallocate(ptr, 4000, 16);
    // Nothing has been allocated behind the block yet, so it can grow where it is.
    EXPECT_EQ(ptr, grown);
    EXPECT_TRUE(HoldsFill(grown, 200, 5));

    // Taken after the first block so that the space behind it is no longer all free. The next size
    // is also larger than the 256 KiB that gets a block of its own in the test above.
    void* blocker = allocator.Allocate(64, 16);
    void* moved = allocator.Reallocate(grown, 500000, 16);
    ASSERT_NE(nullptr, moved);
    EXPECT_NE(grown, moved);
    EXPECT_TRUE(HoldsFill(moved, 200, 5));
    EXPECT_GE(allocator.GetPtrSize(moved), 500000u);
    // Reallocating to zero bytes releases the block and answers null, so the blocker is the last
    // block left.
    EXPECT_EQ(nullptr, allocator.Reallocate(moved, 0, 16));
    allocator.Deallocate(blocker);
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_TRUE(allocator.CheckIntegrity());
}

// Mixes 4000 random allocations, releases and reallocations over small pools, comparing contents
// each time a block is touched and the pools' structure every 200 steps.
TEST(DynamicHeapAllocator, RandomUseKeepsPoolsConsistent)
{
    DynamicHeapAllocator allocator(256 * 1024, 0, false, "test");
    // The fixed seed makes each run take the same steps, so a failure can be repeated.
    std::mt19937 random(7);
    struct Live
    {
        void* ptr;
        size_t size;
        unsigned seed;
    };
    std::vector<Live> live;
    for (int step = 0; step < 4000; ++step)
    {
        // 0 allocates, 1 releases and 2 reallocates; with no live block the step allocates
        // whatever was drawn.
        unsigned action = random() % 3;
        if (action == 0 || live.empty())
        {
            // One request in eight may reach 40000 bytes, the rest stay within 600. The alignment
            // below is 16, 32, 64 or 128.
            size_t size = 1 + random() % (random() % 8 == 0 ? 40000 : 600);
            size_t align = size_t(16) << (random() % 4);
            void* ptr = allocator.Allocate(size, align);
            ASSERT_NE(nullptr, ptr);
            ASSERT_TRUE(IsAligned(ptr, align));
            Fill(ptr, size, step);
            live.push_back({ptr, size, static_cast<unsigned>(step)});
        }
        else
        {
            size_t index = random() % live.size();
            Live& entry = live[index];
            ASSERT_TRUE(HoldsFill(entry.ptr, entry.size, entry.seed));
            if (action == 1)
            {
                allocator.Deallocate(entry.ptr);
                // The entry is a reference into the vector, so the block is released before
                // erasing moves other elements into its place.
                live.erase(live.begin() + index);
            }
            else
            {
                size_t size = 1 + random() % 3000;
                entry.ptr = allocator.Reallocate(entry.ptr, size, 16);
                ASSERT_NE(nullptr, entry.ptr);
                // The old contents are checked up to the smaller size before the block is filled
                // again at its new size.
                ASSERT_TRUE(HoldsFill(entry.ptr, entry.size < size ? entry.size : size, entry.seed));
                entry.size = size;
                Fill(entry.ptr, size, entry.seed);
            }
        }
        if (step % 200 == 0)
        {
            ASSERT_TRUE(allocator.CheckIntegrity());
        }
    }
    for (Live& entry : live)
        allocator.Deallocate(entry.ptr);
    // Pools are released as they empty, so none may remain once the last block is gone.
    EXPECT_EQ(0, allocator.GetPoolCount());
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
}

TEST(DynamicHeapAllocator, RefusesPoolsBelowTheTlsfMinimum)
{
    // A pool size of 4096 is less than the 6576 bytes the message asks for, so no pool can be
    // made. The request must still succeed, outside any pool.
    DynamicHeapAllocator allocator(4096, 0, true, "test");
    CapturedLog log;
    void* ptr = allocator.Allocate(100, 16);
    EXPECT_NE(std::string::npos, log.Take().find("tlsf_create: Pool size must be at least 6576 bytes.\n"));
    ASSERT_NE(nullptr, ptr);
    EXPECT_EQ(0, allocator.GetPoolCount());
    allocator.Deallocate(ptr);
}

TEST(DynamicHeapAllocator, FailedLargeBlocksAreProbedThenReported)
{
    DynamicHeapAllocator allocator(1024 * 1024, 0, true, "test");
    {
        CapturedLog log;
        // Adding as little as 9 bytes for a header or for alignment wraps this size round to 0. It
        // must be caught as an overflow before a tiny block is taken in its place.
        EXPECT_EQ(nullptr, allocator.Allocate(SIZE_MAX - 8, 16));
        EXPECT_NE(std::string::npos, log.Take().find("Size overflow in allocator."));
    }
    // The first capture ended with its scope, because only one capture of the standard output can
    // run at a time.
    CapturedLog log;
    // 2 to the power 62 is 4611686018427387904: it does not overflow, but no system can provide
    // it, so this request reaches the probes.
    EXPECT_EQ(nullptr, allocator.Allocate(size_t(1) << 62, 16));
    // Taking the text ends the capture, so it is kept for the several searches below.
    std::string text = log.Take();
    EXPECT_NE(std::string::npos,
              text.find("DynamicHeapAllocator allocation probe 1 failed - Could not get memory for large allocation 4611686018427387904.\n"));
    EXPECT_NE(std::string::npos, text.find("DynamicHeapAllocator allocation probe 4 failed"));
    // Four probes are logged and then the final report; a fifth would mean that the retries do not
    // stop where expected.
    EXPECT_EQ(std::string::npos, text.find("probe 5"));
    EXPECT_NE(std::string::npos,
              text.find("DynamicHeapAllocator out of memory - Could not get memory for large allocation 4611686018427387904!\n"));
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
}

TEST(DebugAllocator, BlocksEndAtTheGuardPage)
{
    DebugAllocator allocator("test", DebugAllocator::kGuardNoAccess);
    // 96 is a multiple of 16, so the block can end exactly where the guard page begins, and index
    // 96 is the first guarded byte.
    char* ptr = static_cast<char*>(allocator.Allocate(96, 16));
    ASSERT_NE(nullptr, ptr);
    EXPECT_TRUE(allocator.Contains(ptr));
    EXPECT_EQ(96u, allocator.GetPtrSize(ptr));
    memset(ptr, 1, 96);
    // The threadsafe style runs the death test in a freshly started process. The faulting write
    // happens there, and the block here stays intact for the checks that follow.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(ptr[96] = 1, "");

    char* moved = static_cast<char*>(allocator.Reallocate(ptr, 5000, 64));
    EXPECT_TRUE(IsAligned(moved, 64));
    // Byte 95 is the last of the old block, so the whole old size was copied.
    EXPECT_EQ(1, moved[95]);
    EXPECT_EQ(1, allocator.GetNumberOfAllocations());
    allocator.Deallocate(moved);
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
    EXPECT_EQ(0u, allocator.GetReservedMemorySize());
}

// Past its share of the system's mappings the allocator keeps new guard pages
// writable, says so once, and protects again once protected blocks go.
TEST(DebugAllocator, GuardPagesPastTheMappingShareStayWritable)
{
    // The last argument limits the protected guard pages to two, so the first and second blocks
    // get one and the third and fourth do not.
    DebugAllocator allocator("test", DebugAllocator::kGuardNoAccess, 2);
    LogCapture log("guard pages as the system's mapping limit allows");
    char* first = static_cast<char*>(allocator.Allocate(64, 16));
    char* second = static_cast<char*>(allocator.Allocate(64, 16));
    char* third = static_cast<char*>(allocator.Allocate(64, 16));
    char* fourth = static_cast<char*>(allocator.Allocate(64, 16));
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr && fourth != nullptr);
    // Two blocks went past the limit, but the message appears once.
    EXPECT_EQ(1u, log.GetEntries().size());
    // Must not fault, as this block's guard page stayed writable.
    third[64] = 1;
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(second[64] = 1, "");
    // Releasing a protected block frees one of the two places, so the next allocation is guarded
    // again although the third and fourth blocks are still held.
    allocator.Deallocate(first);
    char* again = static_cast<char*>(allocator.Allocate(64, 16));
    EXPECT_DEATH(again[64] = 1, "");
    EXPECT_EQ(1u, log.GetEntries().size());
    for (char* ptr : {second, third, fourth, again})
        allocator.Deallocate(ptr);
    EXPECT_EQ(0, allocator.GetNumberOfAllocations());
}

TEST(DebugAllocator, WritableGuardDoesNotFault)
{
    DebugAllocator allocator("test", DebugAllocator::kGuardWritable);
    char* ptr = static_cast<char*>(allocator.Allocate(96, 16));
    // The same write that ends the process in the no-access mode; here it lands in the writable
    // page and can be read back.
    ptr[96] = 1;
    EXPECT_EQ(1, ptr[96]);
    allocator.Deallocate(ptr);
}

TEST(MemoryManager, DebugAllocatorServesEveryLabelWhenAsked)
{
    const char* arguments[] = {"player", "-debugallocator", "0"};
    // The command line is shared by the whole process, so it has to be set before the manager is
    // built. It is cleared before the first assertion, so that a failure here does not leave the
    // option on for later tests.
    ParseCommandLine(3, arguments);
    MemoryManager manager(false);
    manager.InitializeMainThread();
    ParseCommandLine(0, nullptr);

    ASSERT_TRUE(manager.IsDebugAllocatorInstalled());
    BaseAllocator* debug = manager.GetAllocatorAt(0);
    EXPECT_STREQ("ALLOC_DEBUG", debug->GetName());
    // Each label is served by the one debug allocator, temporary labels included, and the block is
    // released under the label it was taken with.
    for (int id = 0; id < kMemLabelCount; ++id)
    {
        char* ptr = static_cast<char*>(manager.Allocate(32, 16, MemLabelId{id}, 0, "", 0));
        EXPECT_EQ(debug, manager.FindOwningAllocator(ptr)) << GetMemLabelName(MemLabelId{id});
        // Guard mode 0: the page after the block stays writable.
        ptr[40] = 1;
        manager.Deallocate(ptr, MemLabelId{id});
    }
    EXPECT_EQ(0, debug->GetNumberOfAllocations());
    manager.ThreadCleanup();
    // The thread's cleanup also takes the debug allocator out again, so the debug pointer must not
    // be used after it.
    EXPECT_FALSE(manager.IsDebugAllocatorInstalled());
}

TEST(PointerIndex, RecordsBlocksBeyondTheFixedRegions)
{
    uint64_t bookkeeping = 0;
    PointerIndex index(bookkeeping);
    std::vector<const void*> blocks;
    // The upper 32 bits of an address choose its region. Two regions more than the fixed ones are
    // used, which must show up as two extra regions. The addresses are made up and are not read
    // through.
    for (uint64_t region = 0; region < PointerIndex::kFixedRegionCount + 2; ++region)
        for (uint64_t offset : {uint64_t(0x10), uint64_t(0x12340), uint64_t(0xfffffff0)})
            blocks.push_back(reinterpret_cast<const void*>(((region + 1) << 32) | offset));
    for (const void* block : blocks)
        ASSERT_TRUE(index.Insert(block));
    EXPECT_EQ(2, index.GetExtraRegionCount());
    for (const void* block : blocks)
    {
        EXPECT_TRUE(index.Contains(block));
        // For the offset 0xfffffff0 the neighbour is the first address of the next region, which
        // was not recorded either.
        EXPECT_FALSE(index.Contains(static_cast<const char*>(block) + 16));
    }
    for (const void* block : blocks)
        EXPECT_TRUE(index.Remove(block));
    // A second removal finds nothing. The extra regions and the bookkeeping bytes must be gone
    // with the last block of each.
    EXPECT_FALSE(index.Remove(blocks[0]));
    EXPECT_EQ(0, index.GetExtraRegionCount());
    EXPECT_EQ(0u, bookkeeping);
}

TEST(PointerIndex, RemovingWhatWasNeverRecordedChangesNothing)
{
    uint64_t bookkeeping = 0;
    PointerIndex index(bookkeeping);
    const auto at = [](uint64_t address) { return reinterpret_cast<const void*>(address); };
    const void* kept = at(0x100012340);
    ASSERT_TRUE(index.Insert(kept));
    // The index counts its own memory in this variable, so an unchanged value shows that the
    // failed removals neither freed nor created nodes.
    const uint64_t recordedBookkeeping = bookkeeping;
    // Null, misaligned, a neighbour in the kept block's leaf, another leaf, another region.
    for (const void* never : {at(0), at(0x100012348), at(0x100012350), at(0x100022340), at(0x700012340)})
        EXPECT_FALSE(index.Remove(never)) << never;
    EXPECT_TRUE(index.Contains(kept));
    EXPECT_EQ(recordedBookkeeping, bookkeeping);
    // The real removal still works after the refused ones, so none of them disturbed the record of
    // the kept block.
    EXPECT_TRUE(index.Remove(kept));
    EXPECT_FALSE(index.Contains(kept));
}
