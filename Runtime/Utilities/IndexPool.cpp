/*
 * Hands out small integer indices and keeps a set of registered columns, one slot per index, in
 * step with them. Allocate takes a released index or a fresh one, growing the storage first when
 * no room is left, then writes each column's starting value; Release writes the resting values and
 * queues the index for reuse. The pool reaches storage through the address of each column's own
 * pointer, so a reallocation shows up in the column at once, but a raw pointer fetched earlier may
 * dangle after Allocate.
 */
#include "Runtime/Utilities/IndexPool.h"

#include <bit>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

void BitSetClear(uint32_t* words, size_t bitCount)
{
    // Works on whole words: a bitCount of 33 clears 64 bits, so the buffer must extend to the word
    // boundary.
    std::memset(words, 0, BitSetWordCount(bitCount) * sizeof(uint32_t));
}

void BitSetCopy(const uint32_t* source, size_t bitCount, uint32_t* destination)
{
    std::memcpy(destination, source, BitSetWordCount(bitCount) * sizeof(uint32_t));
}

void BitSetAndNot(const uint32_t* mask, size_t bitCount, uint32_t* words)
{
    for (size_t i = 0, count = BitSetWordCount(bitCount); i < count; ++i)
        words[i] &= ~mask[i];
}

void FillWordsWithOnes(uint32_t* words, size_t wordCount)
{
    std::memset(words, 0xFF, wordCount * sizeof(uint32_t));
}

namespace
{
inline uint32_t BitMask(int32_t index)
{
    // Index 37 lies in word 37 >> 5 = 1 and gives 1u << 5 = 0x20. The unsigned literal keeps bit
    // 31 out of the sign bit.
    return 1u << (index & 31);
}

void* ResizeColumnStorage(void* storage, size_t bytes)
{
    return FENRA_REALLOC(kMemDefault, storage, bytes);
}

// Frees the column's storage and moves the last record into its record's place.
template<typename Record, typename Pointer>
void RemoveColumnRecord(dynamic_array<Record>& columns, Pointer* storage, Pointer* Record::*storageField)
{
    // The address of the owner's pointer identifies a column. Overwriting the match with the last
    // record avoids shifting but changes the column order, and the loop must end there because
    // pop_back invalidates its iterators.
    for (Record& column : columns)
    {
        if (column.*storageField != storage)
            continue;
        FENRA_FREE(kMemDefault, *storage);
        *storage = nullptr;
        column = columns.back();
        columns.pop_back();
        return;
    }
}
}

IndexPool::IndexPool()
    : m_Capacity(0), m_Count(0), m_ScratchCount(0), m_FreeIndices(kMemDynamicArray), m_BitColumns(kMemDynamicArray),
      m_DataColumns(kMemDynamicArray)
{
}

void IndexPool::Grow()
{
    // Capacity runs 0, 1, 2, 4 and so on, so bit columns stay at one word until it passes 32,
    // while data columns are resized at every step.
    int32_t newCapacity = m_Capacity <= 0 ? 1 : m_Capacity * 2;
    size_t oldWordCount = BitSetWordCount(m_Capacity);
    size_t newWordCount = BitSetWordCount(newCapacity);
    if (newWordCount != oldWordCount)
    {
        // The new words hold no index yet: clear, so that whole-word passes (ClearAll's count) see no stray bits.
        for (BitColumnRecord& column : m_BitColumns)
        {
            *column.words = static_cast<uint32_t*>(ResizeColumnStorage(*column.words, newWordCount * sizeof(uint32_t)));
            std::memset(*column.words + oldWordCount, 0, (newWordCount - oldWordCount) * sizeof(uint32_t));
        }
    }
    // The added elements stay unwritten here; Allocate fills each one when its index is first
    // handed out.
    for (DataColumnRecord& column : m_DataColumns)
        *column.data = ResizeColumnStorage(*column.data, static_cast<size_t>(newCapacity) * column.elementSize);
    m_Capacity = newCapacity;
}

int32_t IndexPool::Allocate()
{
    int32_t index;
    // The last released index comes back first: after releasing 3 and then 5, the next call
    // returns 5.
    if (!m_FreeIndices.empty())
    {
        index = m_FreeIndices.back();
        m_FreeIndices.pop_back();
    }
    else
    {
        if (m_Count >= m_Capacity)
            Grow();
        index = m_Count++;
    }

    for (BitColumnRecord& column : m_BitColumns)
    {
        uint32_t& word = (*column.words)[index >> 5];
        if (column.defaultValue)
        {
            // The count rises without a test because the bit is expected to be clear: Grow zeroes
            // new words and Release clears the bit.
            word |= BitMask(index);
            ++*column.counter;
        }
        else
        {
            word &= ~BitMask(index);
        }
    }
    for (DataColumnRecord& column : m_DataColumns)
        std::memcpy(static_cast<char*>(*column.data) + static_cast<size_t>(index) * column.elementSize,
                    column.valueOnAllocate, column.elementSize);
    return index;
}

void IndexPool::Release(int32_t index)
{
    // m_Count never drops on release, so this bounds the indices ever handed out, not those in
    // use.
    if (index < 0 || index >= m_Count)
    {
        ErrorString(FormatString("IndexPool: index %d was not handed out (%d indices so far).", index, m_Count));
        return;
    }
    for (BitColumnRecord& column : m_BitColumns)
    {
        uint32_t& word = (*column.words)[index >> 5];
        // The count must be adjusted before the bit is cleared, while the old value is still
        // readable.
        if (word & BitMask(index))
            --*column.counter;
        word &= ~BitMask(index);
    }
    for (DataColumnRecord& column : m_DataColumns)
        std::memcpy(static_cast<char*>(*column.data) + static_cast<size_t>(index) * column.elementSize,
                    column.valueOnRelease, column.elementSize);
    m_FreeIndices.push_back(index);
}

// A column that joins a pool in use gets storage for the current capacity,
// every index holding what a released one holds: a clear bit, the release value.
void IndexPool::AddBitColumn(uint32_t** words, int32_t* counter, bool defaultValue)
{
    *words = nullptr;
    if (m_Capacity > 0)
    {
        *words = static_cast<uint32_t*>(ResizeColumnStorage(nullptr, BitSetWordCount(m_Capacity) * sizeof(uint32_t)));
        BitSetClear(*words, m_Capacity);
    }
    m_BitColumns.push_back({words, counter, defaultValue});
}

void IndexPool::AddDataColumn(uint32_t elementSize, void** data, const void* valueOnAllocate, const void* valueOnRelease)
{
    *data = nullptr;
    if (m_Capacity > 0)
    {
        *data = ResizeColumnStorage(nullptr, static_cast<size_t>(m_Capacity) * elementSize);
        // This covers the whole capacity, including indices already in use, which do not receive
        // the allocation value.
        for (int32_t i = 0; i < m_Capacity; ++i)
            std::memcpy(static_cast<char*>(*data) + static_cast<size_t>(i) * elementSize, valueOnRelease, elementSize);
    }
    m_DataColumns.push_back({elementSize, data, valueOnAllocate, valueOnRelease});
}

void IndexPool::RemoveBitColumn(uint32_t** words)
{
    RemoveColumnRecord(m_BitColumns, words, &BitColumnRecord::words);
}

void IndexPool::RemoveDataColumn(void** data)
{
    RemoveColumnRecord(m_DataColumns, data, &DataColumnRecord::data);
}

// Uncounted columns share the pool's scratch counter, so the counting code needs no null test; its
// value mixes all of them and means nothing for a single column.
IndexPoolBitColumn::IndexPoolBitColumn(IndexPool& pool, bool defaultValue)
    : IndexPoolBitColumn(pool, defaultValue, pool.GetScratchCounter())
{
}

IndexPoolBitColumn::IndexPoolBitColumn(IndexPool& pool, bool defaultValue, int32_t* counter)
    : m_Pool(pool), m_Words(nullptr), m_Counter(counter)
{
    // Registration stores the counter's address without writing to it. This matters for a counted
    // column, whose counter member is initialised only after this base constructor returns.
    pool.AddBitColumn(&m_Words, counter, defaultValue);
}

IndexPoolBitColumn::~IndexPoolBitColumn()
{
    m_Pool.RemoveBitColumn(&m_Words);
}

void IndexPoolBitColumn::Set(int32_t index, bool value)
{
    uint32_t& word = m_Words[index >> 5];
    bool current = (word & BitMask(index)) != 0;
    // Leaving early on an unchanged value keeps the count exact and lets the XOR below act as a
    // plain flip.
    if (current == value)
        return;
    word ^= BitMask(index);
    *m_Counter += value ? 1 : -1;
}

void IndexPoolBitColumn::ClearAll()
{
    for (size_t i = 0, count = BitSetWordCount(size_t(m_Pool.GetCapacity())); i < count; ++i)
    {
        *m_Counter -= std::popcount(m_Words[i]);
        m_Words[i] = 0;
    }
}
