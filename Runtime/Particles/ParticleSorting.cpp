/*
 * Orders particles for drawing by giving each a float key and sorting the (index, key) records by
 * the keys' bit patterns. SortParticles derives the keys from camera distance or remaining
 * lifetime, picks the direction and pads the result to a multiple of four. The sort is a quicksort
 * that falls back to heap sort when partitions go badly and finishes short runs by insertion. It
 * is not stable, so equal keys may come out in any order.
 */
#include "Runtime/Particles/ParticleSorting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
// Read as unsigned integers, positive floats keep their order, while negative ones grow with
// magnitude: -5 is 0xC0A00000 and -2 is 0xC0000000, so descending order puts -5 first.
uint32_t KeyBits(const ParticleSortEntry& entry)
{
    uint32_t bits;
    std::memcpy(&bits, &entry.key, 4);
    return bits;
}

// One ordering per direction: whether a sorts strictly before b.
template<bool Descending>
struct Before
{
    bool operator()(const ParticleSortEntry& a, const ParticleSortEntry& b) const
    {
        return Descending ? KeyBits(a) > KeyBits(b) : KeyBits(a) < KeyBits(b);
    }
};

// Returns the index of the middle record, not its value: ascending keys 5, 1, 3 at a, b, c give c.
template<typename Less>
size_t MedianOfThree(const ParticleSortEntry* r, size_t a, size_t b, size_t c, Less less)
{
    if (less(r[a], r[b]))
        return less(r[b], r[c]) ? b : (less(r[a], r[c]) ? c : a);
    return less(r[a], r[c]) ? a : (less(r[b], r[c]) ? c : b);
}

// Restores the heap below root, keeping the record that sorts last on top; HeapSort then moves
// that one to the end.
template<typename Less>
void SiftDown(ParticleSortEntry* r, size_t root, size_t count, Less less)
{
    for (;;)
    {
        size_t child = 2 * root + 1;
        if (child >= count)
            return;
        if (child + 1 < count && less(r[child], r[child + 1]))
            ++child;
        if (!less(r[root], r[child]))
            return;
        std::swap(r[root], r[child]);
        root = child;
    }
}

template<typename Less>
void HeapSort(ParticleSortEntry* r, size_t count, Less less)
{
    for (size_t i = count / 2; i-- > 0;)
        SiftDown(r, i, count, less);
    for (size_t end = count; end-- > 1;)
    {
        std::swap(r[0], r[end]);
        SiftDown(r, 0, end, less);
    }
}

template<typename Less>
void InsertionSort(ParticleSortEntry* r, size_t count, Less less)
{
    for (size_t i = 1; i < count; ++i)
        for (size_t j = i; j > 0 && less(r[j], r[j - 1]); --j)
            std::swap(r[j], r[j - 1]);
}

template<typename Less>
void IntroSort(ParticleSortEntry* r, size_t count, long budget, Less less)
{
    while (count > 31)
    {
        // The budget starts at the record count and shrinks to about three quarters per partition,
        // such as 1000, 750, 562. Running out means many lopsided splits, and heap sort then caps
        // the cost.
        if (budget <= 0)
        {
            HeapSort(r, count, less);
            return;
        }
        const size_t last = count - 1;
        const size_t mid = last / 2;
        size_t pivot;
        if (last <= 64)
            pivot = MedianOfThree(r, 0, mid, last, less);
        else
        {
            const size_t s = last / 8;
            pivot = MedianOfThree(r, MedianOfThree(r, 0, s, 2 * s, less), MedianOfThree(r, mid - s, mid, mid + s, less),
                                  MedianOfThree(r, last - 2 * s, last - s, last, less), less);
        }
        std::swap(r[pivot], r[last]);
        // The pivot waits at the end; the cursors stop at records not strictly before (after) it.
        ptrdiff_t left = 0;
        ptrdiff_t right = ptrdiff_t(last) - 1;
        for (;;)
        {
            // Both cursors also stop at keys equal to the pivot, so long runs of equal keys, such
            // as clamped distances, still split evenly.
            while (left < ptrdiff_t(last) && less(r[left], r[last]))
                ++left;
            while (right > left && less(r[last], r[right]))
                --right;
            if (left >= right)
                break;
            std::swap(r[left], r[right]);
            ++left;
            --right;
        }
        std::swap(r[left], r[last]);
        budget = budget / 2 + budget / 4;
        const size_t leftCount = size_t(left);
        const size_t rightCount = count - size_t(left) - 1;
        // Recursing into the smaller side and looping on the larger keeps the recursion depth
        // logarithmic.
        if (leftCount < rightCount)
        {
            IntroSort(r, leftCount, budget, less);
            r += left + 1;
            count = rightCount;
        }
        else
        {
            IntroSort(r + left + 1, rightCount, budget, less);
            count = leftCount;
        }
    }
    InsertionSort(r, count, less);
}
} // namespace

void SortParticleEntries(ParticleSortEntry* records, size_t count, bool descending)
{
    if (descending)
        IntroSort(records, count, long(count), Before<true>());
    else
        IntroSort(records, count, long(count), Before<false>());
}

void SortParticles(const Matrix4x4f& systemToCamera, const Matrix4x4f& cameraToSystem, const ParticleArrays& particles,
                   int sortMode, ParticleSortEntry* records)
{
    const size_t n = particles.GetCount();
    if (n == 0)
        return;
    if (sortMode == kParticleSortByDistance)
    {
        // The third row is the camera's z axis in system space; normalising it removes scale. A
        // zero axis stays zero and gives all particles the same clamped key.
        Vector3f axis(systemToCamera.Get(2, 0), systemToCamera.Get(2, 1), systemToCamera.Get(2, 2));
        const float length = Magnitude(axis);
        axis = length > 0.0f ? axis / length : axis;
        const float cameraDistance = Dot(axis, cameraToSystem.GetPosition());
        for (size_t i = 0; i < n; ++i)
        {
            // Clamping keeps each key negative, which the bit comparison relies on.
            const float distance = Dot(axis, particles.position.Get(i)) - cameraDistance;
            // A NaN distance takes the clamp.
            records[i] = {uint32_t(i), distance < -0.000001f ? distance : -0.000001f};
        }
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            records[i] = {uint32_t(i), (100.0f - particles.agePercent[i]) / particles.invStartLifetime[i]};
    }
    SortParticleEntries(records, n, sortMode != kParticleSortByRemainingLifeAscending);
    // The buffer needs room for the padding: 6 particles also write records 6 and 7.
    for (size_t i = n; i % 4 != 0; ++i)
        records[i] = records[n - 1];
}
