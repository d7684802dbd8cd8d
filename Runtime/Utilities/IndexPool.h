#pragma once

// Small integer indices handed out by an IndexPool (0, 1, 2 ..., released
// ones first), with columns that grow with the pool and hold one value per
// index: bit columns, optionally counting their set bits, and data columns
// of a fixed-size element. A pass over all indices then reads dense arrays.
//
// A column registers with its pool when constructed and unregisters when
// destroyed, so a column must not outlive its pool. Allocate writes each
// column's value for the index (the bit column's default, the data column's
// value on allocation); Release clears its bits and writes the data column's
// value on release. Column storage is taken with the Default label.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/DynamicArray.h"

// Bit sets measured in bits: bit i is bit i % 32 of uint32 word i / 32.
inline constexpr size_t BitSetWordCount(size_t bitCount)
{
    return (bitCount + 31) / 32;
}
void BitSetClear(uint32_t* words, size_t bitCount);
void BitSetCopy(const uint32_t* source, size_t bitCount, uint32_t* destination);
// Clears in words every bit that is set in mask.
void BitSetAndNot(const uint32_t* mask, size_t bitCount, uint32_t* words);
// Sets every bit of wordCount words (a count of words, not of bits).
void FillWordsWithOnes(uint32_t* words, size_t wordCount);

class IndexPool
{
public:
    IndexPool();
    IndexPool(const IndexPool&) = delete;
    IndexPool& operator=(const IndexPool&) = delete;

    int32_t Allocate();
    // An index outside the ones handed out is refused with an error.
    void Release(int32_t index);

    // Indices the columns have room for.
    int32_t GetCapacity() const { return m_Capacity; }
    // Indices handed out so far, released ones included: the next fresh index.
    int32_t GetCount() const { return m_Count; }

    // Column registration. *words and *data are the column's storage
    // pointers, which the pool allocates, grows and frees on removal.
    void AddBitColumn(uint32_t** words, int32_t* counter, bool defaultValue);
    void RemoveBitColumn(uint32_t** words);
    void AddDataColumn(uint32_t elementSize, void** data, const void* valueOnAllocate, const void* valueOnRelease);
    void RemoveDataColumn(void** data);

    // The counter of bit columns that keep no count of their own.
    int32_t* GetScratchCounter() { return &m_ScratchCount; }

private:
    struct BitColumnRecord
    {
        uint32_t** words;
        int32_t* counter;
        bool defaultValue;
    };
    struct DataColumnRecord
    {
        uint32_t elementSize;
        void** data;
        const void* valueOnAllocate;
        const void* valueOnRelease;
    };

    void Grow();

    int32_t m_Capacity;
    int32_t m_Count;
    int32_t m_ScratchCount;
    dynamic_array<int32_t> m_FreeIndices;
    dynamic_array<BitColumnRecord> m_BitColumns;
    dynamic_array<DataColumnRecord> m_DataColumns;
};

// One flag per index.
class IndexPoolBitColumn
{
public:
    IndexPoolBitColumn(IndexPool& pool, bool defaultValue);
    ~IndexPoolBitColumn();
    IndexPoolBitColumn(const IndexPoolBitColumn&) = delete;
    IndexPoolBitColumn& operator=(const IndexPoolBitColumn&) = delete;

    bool Get(int32_t index) const { return (m_Words[index >> 5] >> (index & 31)) & 1u; }
    void Set(int32_t index, bool value);
    // Clears every bit, adjusting the count.
    void ClearAll();
    uint32_t* GetWords() { return m_Words; }
    const uint32_t* GetWords() const { return m_Words; }

protected:
    IndexPoolBitColumn(IndexPool& pool, bool defaultValue, int32_t* counter);

private:
    IndexPool& m_Pool;
    uint32_t* m_Words;
    int32_t* m_Counter;
};

// One flag per index, with the number of set flags.
class IndexPoolCountedBitColumn : public IndexPoolBitColumn
{
public:
    IndexPoolCountedBitColumn(IndexPool& pool, bool defaultValue) : IndexPoolBitColumn(pool, defaultValue, &m_SetCount) {}

    int32_t GetSetCount() const { return m_SetCount; }

private:
    int32_t m_SetCount = 0;
};

// One plain value of type T per index.
template<typename T>
class IndexPoolDataColumn
{
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as bytes");

public:
    IndexPoolDataColumn(IndexPool& pool, const T& valueOnAllocate, const T& valueOnRelease)
        : m_Pool(pool), m_Data(nullptr), m_ValueOnAllocate(valueOnAllocate), m_ValueOnRelease(valueOnRelease)
    {
        pool.AddDataColumn(sizeof(T), &m_Data, &m_ValueOnAllocate, &m_ValueOnRelease);
    }
    ~IndexPoolDataColumn() { m_Pool.RemoveDataColumn(&m_Data); }
    IndexPoolDataColumn(const IndexPoolDataColumn&) = delete;
    IndexPoolDataColumn& operator=(const IndexPoolDataColumn&) = delete;

    T& operator[](int32_t index) { return GetData()[index]; }
    const T& operator[](int32_t index) const { return GetData()[index]; }
    T* GetData() { return static_cast<T*>(m_Data); }
    const T* GetData() const { return static_cast<const T*>(m_Data); }

private:
    IndexPool& m_Pool;
    void* m_Data;
    T m_ValueOnAllocate;
    T m_ValueOnRelease;
};
