#pragma once

// Open-addressing hash map from int32 keys to small plain values (an int32 or
// a pointer), over a power-of-two number of buckets.
//
// Each bucket holds the key's stored hash, the key and the value. The stored
// hash is the key's integer hash with its two low bits cleared, so it never
// equals the empty (0xFFFFFFFF) or deleted (0xFFFFFFFE) marker. Probing is
// triangular (steps of 1, 2, 3 ... buckets) and ends at an empty bucket.
//
// Growth: a new map points at a shared table of one empty bucket. Inserting
// with no free budget left rebuilds the table first: to 64 buckets from the
// shared table, at the same size when fewer than a third of the buckets hold
// entries (dropping the deleted markers), else at twice the size. The free
// budget (never-used buckets that inserts may still take) is then two thirds
// of the buckets minus the entries. An insert reuses the first deleted bucket
// on its probe path and only spends budget on a never-used one; erasing marks
// the bucket deleted. Tables never shrink.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"

// Robert Jenkins' 32-bit integer mix.
inline uint32_t JenkinsIntegerHash(uint32_t a)
{
    a = (a + 0x7ed55d16) + (a << 12);
    a = (a ^ 0xc761c23c) ^ (a >> 19);
    a = (a + 0x165667b1) + (a << 5);
    a = (a + 0xd3a2646c) ^ (a << 9);
    a = (a + 0xfd7046c5) + (a << 3);
    a = (a ^ 0xb55a4f09) ^ (a >> 16);
    return a;
}

template<typename TValue>
class IntHashMap
{
    static_assert(std::is_trivially_copyable_v<TValue> && sizeof(TValue) <= 8, "values are plain words");

public:
    struct Bucket
    {
        uint32_t hash;
        int32_t key;
        TValue value;
    };

    static constexpr uint32_t kEmptyHash = 0xFFFFFFFFu;
    static constexpr uint32_t kDeletedHash = 0xFFFFFFFEu;
    // The home bucket is (stored hash >> kIndexShift) masked by the bucket count.
    static constexpr int kIndexShift = sizeof(TValue) > 4 ? 3 : 2;
    static constexpr uint32_t kFirstTableSize = 64;

    static uint32_t hash_key(int32_t key) { return JenkinsIntegerHash(static_cast<uint32_t>(key)) & ~3u; }

    // Walks the buckets that hold entries.
    template<typename TBucket>
    class basic_iterator
    {
    public:
        basic_iterator(TBucket* bucket, TBucket* end) : m_bucket(bucket), m_end(end) {}
        TBucket& operator*() const { return *m_bucket; }
        TBucket* operator->() const { return m_bucket; }
        basic_iterator& operator++()
        {
            ++m_bucket;
            skip_unused();
            return *this;
        }
        bool operator==(const basic_iterator& other) const { return m_bucket == other.m_bucket; }

    private:
        friend class IntHashMap;
        void skip_unused()
        {
            while (m_bucket != m_end && m_bucket->hash >= kDeletedHash)
                ++m_bucket;
        }
        TBucket* m_bucket;
        TBucket* m_end;
    };
    using iterator = basic_iterator<Bucket>;
    using const_iterator = basic_iterator<const Bucket>;

    explicit IntHashMap(MemLabelId label = kMemHashMap) noexcept
        : m_buckets(shared_empty_table()), m_mask(0), m_count(0), m_freeBudget(0), m_label(label)
    {
    }
    ~IntHashMap() { release_table(); }
    IntHashMap(const IntHashMap&) = delete;
    IntHashMap& operator=(const IntHashMap&) = delete;

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    uint32_t bucket_count() const { return m_mask + 1; }
    uint32_t free_budget() const { return m_freeBudget; }
    MemLabelId get_memory_label() const { return m_label; }

    iterator begin() { return first_entry<iterator>(m_buckets); }
    iterator end() { return iterator(m_buckets + bucket_count(), m_buckets + bucket_count()); }
    const_iterator begin() const { return first_entry<const_iterator>(m_buckets); }
    const_iterator end() const { return const_iterator(m_buckets + bucket_count(), m_buckets + bucket_count()); }

    iterator find(int32_t key)
    {
        Bucket* bucket = find_bucket(key);
        return bucket != nullptr ? iterator(bucket, m_buckets + bucket_count()) : end();
    }
    const_iterator find(int32_t key) const
    {
        const Bucket* bucket = const_cast<IntHashMap*>(this)->find_bucket(key);
        return bucket != nullptr ? const_iterator(bucket, m_buckets + bucket_count()) : end();
    }

    // Adds key with value; a key already present keeps its value. Returns the
    // entry and whether it was added.
    std::pair<iterator, bool> insert(int32_t key, TValue value)
    {
        if (m_freeBudget == 0)
            grow();

        uint32_t hash = hash_key(key);
        uint32_t index = (hash >> kIndexShift) & m_mask;
        Bucket* firstDeleted = nullptr;
        for (uint32_t step = 1;; ++step)
        {
            Bucket& bucket = m_buckets[index];
            if (bucket.hash == hash && bucket.key == key)
                return {iterator(&bucket, m_buckets + bucket_count()), false};
            if (bucket.hash == kEmptyHash)
                break;
            if (bucket.hash == kDeletedHash && firstDeleted == nullptr)
                firstDeleted = &bucket;
            index = (index + step) & m_mask;
        }

        Bucket* target = firstDeleted;
        if (target == nullptr)
        {
            target = &m_buckets[index];
            --m_freeBudget;
        }
        target->hash = hash;
        target->key = key;
        target->value = value;
        ++m_count;
        return {iterator(target, m_buckets + bucket_count()), true};
    }

    bool erase(int32_t key)
    {
        Bucket* bucket = find_bucket(key);
        if (bucket == nullptr)
            return false;
        mark_deleted(bucket);
        return true;
    }
    void erase(iterator position) { mark_deleted(position.m_bucket); }

    // Removes every entry; the buckets are kept.
    void clear()
    {
        if (m_buckets == shared_empty_table())
            return;
        for (uint32_t i = 0; i < bucket_count(); ++i)
            m_buckets[i].hash = kEmptyHash;
        m_count = 0;
        m_freeBudget = budget_for(bucket_count());
    }

    // Rebuilds the table, dropping the deleted markers, with bucketCount
    // buckets rounded up to a power of two that leaves room for the entries.
    void rehash(uint32_t requestedCount)
    {
        uint32_t bucketCount = 1;
        while (bucketCount < requestedCount || budget_for(bucketCount) <= m_count)
            bucketCount *= 2;

        Bucket* table = static_cast<Bucket*>(FENRA_MALLOC_ALIGNED(m_label, bucketCount * sizeof(Bucket), alignof(Bucket)));
        for (uint32_t i = 0; i < bucketCount; ++i)
            table[i].hash = kEmptyHash;

        uint32_t mask = bucketCount - 1;
        for (uint32_t i = 0; i < bucket_count(); ++i)
        {
            const Bucket& entry = m_buckets[i];
            if (entry.hash >= kDeletedHash)
                continue;
            uint32_t index = (entry.hash >> kIndexShift) & mask;
            for (uint32_t step = 1; table[index].hash != kEmptyHash; ++step)
                index = (index + step) & mask;
            table[index] = entry;
        }

        release_table();
        m_buckets = table;
        m_mask = mask;
        m_freeBudget = budget_for(bucketCount) - m_count;
    }

private:
    static Bucket* shared_empty_table()
    {
        // Never written: with no budget, the first insert rebuilds.
        static constinit const Bucket kTable[1] = {{kEmptyHash, 0, TValue()}};
        return const_cast<Bucket*>(kTable);
    }

    static uint32_t budget_for(uint32_t bucketCount) { return bucketCount * 2 / 3; }

    template<typename TIterator, typename TBucket>
    TIterator first_entry(TBucket* buckets) const
    {
        TIterator it(buckets, buckets + bucket_count());
        it.skip_unused();
        return it;
    }

    Bucket* find_bucket(int32_t key)
    {
        uint32_t hash = hash_key(key);
        uint32_t index = (hash >> kIndexShift) & m_mask;
        for (uint32_t step = 1;; ++step)
        {
            Bucket& bucket = m_buckets[index];
            if (bucket.hash == hash && bucket.key == key)
                return &bucket;
            if (bucket.hash == kEmptyHash)
                return nullptr;
            index = (index + step) & m_mask;
        }
    }

    void mark_deleted(Bucket* bucket)
    {
        bucket->hash = kDeletedHash;
        --m_count;
    }

    void grow()
    {
        if (m_buckets == shared_empty_table())
            rehash(kFirstTableSize);
        else if (2 * m_count < budget_for(bucket_count()))
            rehash(bucket_count());
        else
            rehash(2 * bucket_count());
    }

    void release_table()
    {
        if (m_buckets != shared_empty_table())
            FENRA_FREE(m_label, m_buckets);
    }

    Bucket* m_buckets;
    uint32_t m_mask;
    uint32_t m_count;
    uint32_t m_freeBudget;
    MemLabelId m_label;
};
