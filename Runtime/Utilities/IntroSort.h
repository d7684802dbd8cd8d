#pragma once

// An unstable in-place sort of an array with a caller comparator
// (less(a, b) true when a goes first): insertion sort up to 31 entries,
// quicksort with median-of-three pivots (a ninther above 64 entries), and
// heap sort once the depth budget runs out. The budget starts at the entry
// count and shrinks to three quarters per partition level.

#include <cstddef>
#include <utility>

namespace introsort_detail
{
inline constexpr std::ptrdiff_t kInsertionSortLimit = 31;
inline constexpr std::ptrdiff_t kNintherLimit = 64;

template<typename T, typename Less>
void InsertionSort(T* first, T* last, Less& less)
{
    for (T* i = first + 1; i < last; ++i)
    {
        T value = std::move(*i);
        T* j = i;
        for (; j > first && less(value, *(j - 1)); --j)
            *j = std::move(*(j - 1));
        *j = std::move(value);
    }
}

template<typename T, typename Less>
void SiftDown(T* heap, std::ptrdiff_t root, std::ptrdiff_t count, Less& less)
{
    T value = std::move(heap[root]);
    for (;;)
    {
        std::ptrdiff_t child = 2 * root + 1;
        if (child >= count)
            break;
        if (child + 1 < count && less(heap[child], heap[child + 1]))
            ++child;
        if (!less(value, heap[child]))
            break;
        heap[root] = std::move(heap[child]);
        root = child;
    }
    heap[root] = std::move(value);
}

template<typename T, typename Less>
void HeapSort(T* first, T* last, Less& less)
{
    const std::ptrdiff_t count = last - first;
    for (std::ptrdiff_t root = count / 2 - 1; root >= 0; --root)
        SiftDown(first, root, count, less);
    for (std::ptrdiff_t end = count - 1; end > 0; --end)
    {
        std::swap(first[0], first[end]);
        SiftDown(first, 0, end, less);
    }
}

// Orders a, b, c so that *b is their median.
template<typename T, typename Less>
void MedianOfThree(T* a, T* b, T* c, Less& less)
{
    if (less(*b, *a))
        std::swap(*a, *b);
    if (less(*c, *b))
    {
        std::swap(*b, *c);
        if (less(*b, *a))
            std::swap(*a, *b);
    }
}

// Moves the pivot to the first entry.
template<typename T, typename Less>
void ChoosePivot(T* first, T* last, Less& less)
{
    const std::ptrdiff_t count = last - first;
    T* middle = first + count / 2;
    if (count > kNintherLimit)
    {
        const std::ptrdiff_t step = count / 8;
        MedianOfThree(first, first + step, first + 2 * step, less);
        MedianOfThree(middle - step, middle, middle + step, less);
        MedianOfThree(last - 1 - 2 * step, last - 1 - step, last - 1, less);
        MedianOfThree(first + step, middle, last - 1 - step, less);
    }
    else
    {
        MedianOfThree(first, middle, last - 1, less);
    }
    std::swap(*first, *middle);
}

// Hoare partition around the pivot at *first; returns the pivot's final place.
template<typename T, typename Less>
T* Partition(T* first, T* last, Less& less)
{
    T* left = first;
    T* right = last;
    for (;;)
    {
        do
            ++left;
        while (left < last && less(*left, *first));
        do
            --right;
        while (less(*first, *right));
        if (left >= right)
            break;
        std::swap(*left, *right);
    }
    std::swap(*first, *right);
    return right;
}

template<typename T, typename Less>
void SortRange(T* first, T* last, std::ptrdiff_t budget, Less& less)
{
    while (last - first > kInsertionSortLimit)
    {
        if (budget <= 0)
        {
            HeapSort(first, last, less);
            return;
        }
        budget = budget / 2 + budget / 4;
        ChoosePivot(first, last, less);
        T* pivot = Partition(first, last, less);
        // The smaller side recursively, the larger one in the loop.
        if (pivot - first < last - pivot)
        {
            SortRange(first, pivot, budget, less);
            first = pivot + 1;
        }
        else
        {
            SortRange(pivot + 1, last, budget, less);
            last = pivot;
        }
    }
    InsertionSort(first, last, less);
}
} // namespace introsort_detail

template<typename T, typename Less>
void IntroSort(T* first, T* last, Less less)
{
    if (last - first > 1)
        introsort_detail::SortRange(first, last, last - first, less);
}
