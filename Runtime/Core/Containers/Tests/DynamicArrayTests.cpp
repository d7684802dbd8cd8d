/*
 * Checks dynamic_array through its visible state: size, capacity, memory label, data pointer and
 * whether it owns its block. Integer arrays cover growth, wrapped memory and inserts, while arrays
 * of core::string cover elements that hold heap memory. Each test builds its own arrays, so no
 * state passes between tests and their order is free. Contents are compared as std::vector copies,
 * which leaves the array under test unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

namespace
{
template<typename Array>
std::vector<typename Array::value_type> Elements(const Array& array)
{
    return std::vector<typename Array::value_type>(array.begin(), array.end());
}

// The prefix alone has 33 characters, past the 15 kept inline, so each result needs a heap block.
// A short text would sit inside the element and exercise no ownership.
core::string Long(const char* text)
{
    return core::string("a string beyond the inline size: ") + text;
}
}

TEST(DynamicArray, PushBackStartsWithOneElementThenDoubles)
{
    dynamic_array<int> array(kMemTest);
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        capacities.push_back(array.capacity());
    }
    EXPECT_EQ((std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}), capacities);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Elements(array));
    EXPECT_EQ(kMemTest, array.get_memory_label());
    EXPECT_EQ(kMemDynamicArray, dynamic_array<int>().get_memory_label());
}

TEST(DynamicArray, ResizeDoublesUnlessTheNewSizeIsAtLeastDouble)
{
    struct Case
    {
        size_t newSize;
        bool exact;
        size_t expectedCapacity;
    };
    const Case cases[] = {
        {5, false, 8},   // capacity + 1 doubles
        {12, false, 12}, // 3 x capacity: exactly that
        {8, false, 8},   // exactly double
        {5, true, 5},    // exact
        {3, false, 4},   // within the capacity: unchanged
    };
    for (const Case& c : cases)
    {
        dynamic_array<int> array;
        // The expected capacities all build on this start of 4: doubling gives 8, so a request for
        // 5 ends at 8, while 12 exceeds 8 and is taken as is.
        array.reserve(4);
        EXPECT_EQ(4u, array.capacity());
        array.resize_uninitialized(c.newSize, c.exact);
        EXPECT_EQ(c.newSize, array.size());
        EXPECT_EQ(c.expectedCapacity, array.capacity()) << c.newSize;
    }

    dynamic_array<int> filled;
    filled.resize_fill(3, 7);
    // The fill value goes only to the two new elements; the three 7s stay.
    filled.resize_fill(5, 9);
    EXPECT_EQ((std::vector<int>{7, 7, 7, 9, 9}), Elements(filled));
    filled.resize_fill(2);
    EXPECT_EQ((std::vector<int>{7, 7}), Elements(filled));
}

TEST(DynamicArray, WrappedMemoryIsCopiedOutBeforeGrowingAndNeverFreed)
{
    int foreign[4] = {10, 20, 30, 40};
    {
        dynamic_array<int> array(kMemTest);
        array.assign_external(foreign, 4);
        EXPECT_FALSE(array.owns_data());
        EXPECT_EQ(foreign, array.data());
        EXPECT_EQ(4u, array.capacity());
    } // the destructor leaves the stack memory alone

    dynamic_array<int> array(kMemTest);
    array.assign_external(foreign, 4);
    // Asking for more than the wrapped 4 forces the copy into an owned block, here of exactly 10.
    array.reserve(10);
    EXPECT_TRUE(array.owns_data());
    EXPECT_NE(foreign, array.data());
    EXPECT_EQ(10u, array.capacity());
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40}), Elements(array));

    // A write after the copy must not reach the wrapped memory, so foreign[0] still reads 10.
    array[0] = 99;
    array.push_back(50);
    EXPECT_EQ(10, foreign[0]);

    dynamic_array<int> pushed;
    pushed.assign_external(foreign, 4);
    // The wrapped capacity equals the size, so this push has to grow: 4 doubles to 8.
    pushed.push_back(50);
    EXPECT_TRUE(pushed.owns_data());
    EXPECT_EQ(8u, pushed.capacity());
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40, 50}), Elements(pushed));
}

TEST(DynamicArray, MovesAndSwapsCarryWhetherTheBlockIsOwned)
{
    int foreign[2] = {1, 2};
    dynamic_array<int> wrapped(kMemTest);
    wrapped.assign_external(foreign, 2);
    dynamic_array<int> moved(std::move(wrapped));
    EXPECT_FALSE(moved.owns_data());
    // The moved-from array must drop the external state along with the pointer.
    EXPECT_TRUE(wrapped.owns_data());
    EXPECT_EQ(foreign, moved.data());

    dynamic_array<int> assigned(kMemTest);
    assigned.push_back(5);
    assigned = std::move(moved);
    EXPECT_FALSE(assigned.owns_data());
    EXPECT_EQ(foreign, assigned.data());

    dynamic_array<int> other(kMemTest);
    other.push_back(7);
    // Ownership has to travel with the pointer. If it stayed behind, a destructor would free the
    // stack array and the block holding 7 would leak.
    other.swap(assigned);
    EXPECT_FALSE(other.owns_data());
    EXPECT_TRUE(assigned.owns_data());
    EXPECT_EQ((std::vector<int>{7}), Elements(assigned));
    EXPECT_EQ((std::vector<int>{1, 2}), Elements(other));
}

TEST(DynamicArray, PushingItsOwnElementWhileGrowingKeepsTheValue)
{
    dynamic_array<int> array(kMemTest);
    array.push_back(3);
    // The argument refers into the full block that this push replaces, so its value must outlive
    // the old block. The next push repeats this at capacity 2.
    array.push_back(array[0]);
    array.push_back(array[1]);
    EXPECT_EQ(4u, array.capacity());
    EXPECT_EQ((std::vector<int>{3, 3, 3}), Elements(array));
}

TEST(DynamicArray, CopyTakesTheLabelAndExactlyTheSourceSize)
{
    dynamic_array<int> source(kMemTest);
    for (int i = 0; i < 5; ++i)
        source.push_back(i);
    EXPECT_EQ(8u, source.capacity());

    dynamic_array<int> copy(source);
    EXPECT_EQ(kMemTest, copy.get_memory_label());
    // The copy is sized by the 5 elements, not by the source's capacity of 8.
    EXPECT_EQ(5u, copy.capacity());
    EXPECT_EQ(Elements(source), Elements(copy));

    dynamic_array<int> assigned(kMemSerialization);
    assigned = source;
    EXPECT_EQ(kMemSerialization, assigned.get_memory_label());
    EXPECT_EQ(Elements(source), Elements(assigned));

    copy.clear_dealloc();
    EXPECT_EQ(nullptr, copy.data());
    EXPECT_EQ(0u, copy.size());
    EXPECT_EQ(0u, copy.capacity());
}

TEST(DynamicArray, ElementsThatOwnMemoryAreMovedAndDestroyed)
{
    dynamic_array<core::string> array(kMemTest);
    for (int i = 0; i < 4; ++i)
        array.push_back(Long(std::to_string(i).c_str()));
    // An argument that refers into the array survives the growth it causes.
    EXPECT_EQ(array.size(), array.capacity());
    array.push_back(array[0]);
    EXPECT_EQ(Long("0"), array.back());

    array.insert(array.begin() + 1, Long("inserted"));
    // The array holds 0, inserted, 1, 2, 3, 0 here, so array[3] is "2". The insert shifts that
    // very slot, yet the old value must arrive at the front. The erase then removes "inserted" and
    // "1".
    array.insert(array.begin(), array[3]);
    array.erase(array.begin() + 2, array.begin() + 4);
    std::vector<core::string> expected{Long("2"), Long("0"), Long("2"), Long("3"), Long("0")};
    EXPECT_EQ(expected, Elements(array));

    array.pop_back();
    dynamic_array<core::string> other(kMemSerialization);
    // The labels differ, so the target keeps its own label and the source must still end up empty.
    other = std::move(array);
    EXPECT_EQ(kMemSerialization, other.get_memory_label());
    EXPECT_EQ(4u, other.size());
    EXPECT_TRUE(array.empty());

    dynamic_array<core::string> sameLabel(kMemSerialization);
    const core::string* block = other.data();
    // With equal labels the block itself changes hands, which the unchanged address shows.
    sameLabel = std::move(other);
    EXPECT_EQ(block, sameLabel.data());
}

TEST(DynamicArray, InsertWithinTheCapacityShiftsTheTail)
{
    dynamic_array<int> array{1, 2, 3, 4};
    array.reserve(10);
    const int more[] = {7, 8, 9};
    array.insert(array.begin() + 3, more, more + 3);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 7, 8, 9, 4}), Elements(array));
    // The source range lies in the array itself. The 7 elements plus 2 fit the reserved 10, so no
    // reallocation invalidates the iterators.
    array.insert(array.end(), array.begin(), array.begin() + 2);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 7, 8, 9, 4, 1, 2}), Elements(array));
    EXPECT_EQ(10u, array.capacity());
}
