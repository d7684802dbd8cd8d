/*
 * Tests two helpers that sit on top of the labelled allocation calls. The page tests fill the page
 * table to its limit, then drive a cursor over fresh pages; the batch test gathers several arrays
 * into one block and checks where each lands.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/BatchAllocator.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/PageAllocator.h"
#include "Runtime/Core/Allocator/Tests/AllocatorTestSupport.h"

TEST(PageAllocator, RefusesPagesBeyondItsTable)
{
    PageAllocator pages("Test", kMemTest);
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
    {
        void* page = pages.NewPage(64);
        ASSERT_NE(nullptr, page);
        ASSERT_TRUE(IsAligned(page, 64));
    }
    CapturedLog log;
    EXPECT_EQ(nullptr, pages.NewPage(64));
    EXPECT_NE(std::string::npos, log.Take().find("Test Page Allocator out of memory. Maximum allowed memory: 256.0 MB"));
    // The refused page is counted too, which is why the count ends one above the limit.
    EXPECT_EQ(PageAllocator::kMaxPages + 1, pages.GetPageCount());
    pages.ReleaseAll();
    EXPECT_EQ(0, pages.GetPageCount());

    PageCursor cursor;
    cursor.Initialize(pages);
    EXPECT_EQ(PageAllocator::kDefaultPageSize, cursor.pageSize);
    cursor.used = 100;
    PageCursor::NewPage(cursor, 1024);
    EXPECT_EQ(0, cursor.used);
    EXPECT_EQ(1024, cursor.pageSize);
    // Initialize took the first page and NewPage the second; the fresh page also restarts the
    // cursor's used count at 0.
    EXPECT_EQ(2, pages.GetPageCount());
}

TEST(BatchAllocator, FillsDestinationsInsideParentArrays)
{
    struct Node
    {
        int value;
        float* weights;
    };
    Node* nodes = nullptr;
    char* names = nullptr;

    BatchAllocator batch;
    // Parent -1 means the destination is an ordinary pointer variable.
    batch.Add(&nodes, -1, sizeof(Node), 3, alignof(Node));
    batch.Add(&names, -1, 1, 5, 1);
    // The weights of the second node go inside the node array.
    batch.Add(reinterpret_cast<void*>(sizeof(Node) + offsetof(Node, weights)), 0, sizeof(float), 4, 16);
    batch.AlignToCacheLine();
    // With 16-byte nodes, names ends at 48 + 5 = 53, the weights fit from 64 to 80, and rounding
    // up gives 128.
    EXPECT_EQ(0u, batch.GetTotalSize() % 64);

    void* block = batch.Commit(kMemTest);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(IsAligned(block, 64));
    EXPECT_EQ(block, nodes);
    EXPECT_EQ(reinterpret_cast<char*>(block) + 3 * sizeof(Node), names);
    ASSERT_NE(nullptr, nodes[1].weights);
    EXPECT_TRUE(IsAligned(nodes[1].weights, 16));
    EXPECT_GE(reinterpret_cast<char*>(nodes[1].weights), names + 5);
    EXPECT_LE(reinterpret_cast<char*>(nodes[1].weights + 4), reinterpret_cast<char*>(block) + batch.GetTotalSize());
    FENRA_FREE(kMemTest, block);
}
