#pragma once

// Open-addressing hash map from engine strings to values, with the probing
// and growth of IntHashMap: the stored hash is XXH32 of the key's bytes (seed
// 0x8f37154b) with its two low bits cleared; the home bucket is the hash
// divided by 8, masked by the power-of-two bucket count; probing steps grow by
// one bucket each time. The first entry makes 64 buckets; when the free
// budget runs out the table is rebuilt at the same size while fewer than a
// third of the buckets hold entries, else at twice the size; the budget is
// then two thirds of the buckets minus the entries. An insert with a key that
// is present keeps the existing entry. Iteration is in bucket order.

#include <cstdint>
#include <cstring>
#include <utility>

#include <xxhash.h>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

inline constexpr uint32_t kStringHashSeed = 0x8f37154b;

inline uint32_t StringHashMapHash(const char* key, size_t length)
{
    return XXH32(key, length, kStringHashSeed) & ~3u;
}

template<typename TValue>
class StringHashMap
{
public:
    static constexpr uint32_t kEmptyHash = 0xFFFFFFFFu;
    static constexpr uint32_t kDeletedHash = 0xFFFFFFFEu;
    static constexpr uint32_t kFirstTableSize = 64;

    struct Bucket
    {
        uint32_t hash = kEmptyHash;
        core::string key;
        TValue value{};
    };

    explicit StringHashMap(MemLabelId label = kMemHashMap) : m_Buckets(label), m_Label(label) {}

    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    uint32_t bucket_count() const { return static_cast<uint32_t>(m_Buckets.size()); }

    // The value of the key, or null.
    TValue* find(const char* key, size_t length)
    {
        Bucket* bucket = FindBucket(key, length);
        return bucket != nullptr ? &bucket->value : nullptr;
    }
    const TValue* find(const char* key, size_t length) const { return const_cast<StringHashMap*>(this)->find(key, length); }
    TValue* find(const core::string& key) { return find(key.c_str(), key.size()); }
    const TValue* find(const core::string& key) const { return find(key.c_str(), key.size()); }

    // Adds the entry unless the key is present; answers whether it was added.
    bool insert(const core::string& key, const TValue& value)
    {
        if (m_FreeBudget == 0)
            Grow();
        const uint32_t hash = StringHashMapHash(key.c_str(), key.size());
        const uint32_t mask = bucket_count() - 1;
        uint32_t index = (hash >> 3) & mask;
        Bucket* firstDeleted = nullptr;
        for (uint32_t step = 1;; ++step)
        {
            Bucket& bucket = m_Buckets[index];
            if (bucket.hash == hash && bucket.key == key)
                return false;
            if (bucket.hash == kEmptyHash)
                break;
            if (bucket.hash == kDeletedHash && firstDeleted == nullptr)
                firstDeleted = &bucket;
            index = (index + step) & mask;
        }
        Bucket* target = firstDeleted;
        if (target == nullptr)
        {
            target = &m_Buckets[index];
            --m_FreeBudget;
        }
        target->hash = hash;
        target->key.assign(key.c_str(), key.size());
        target->value = value;
        ++m_Count;
        return true;
    }

    bool erase(const core::string& key)
    {
        Bucket* bucket = FindBucket(key.c_str(), key.size());
        if (bucket == nullptr)
            return false;
        bucket->hash = kDeletedHash;
        bucket->key.clear();
        bucket->value = TValue{};
        --m_Count;
        return true;
    }

    // Removes every entry; the buckets are kept.
    void clear()
    {
        for (Bucket& bucket : m_Buckets)
        {
            bucket.hash = kEmptyHash;
            bucket.key.clear();
            bucket.value = TValue{};
        }
        m_Count = 0;
        m_FreeBudget = BudgetFor(bucket_count());
    }

    // Calls visit(key, value) for every entry in bucket order.
    template<typename TVisit>
    void for_each(TVisit&& visit) const
    {
        for (const Bucket& bucket : m_Buckets)
        {
            if (bucket.hash < kDeletedHash)
                visit(bucket.key, bucket.value);
        }
    }

private:
    static uint32_t BudgetFor(uint32_t bucketCount) { return bucketCount * 2 / 3; }

    Bucket* FindBucket(const char* key, size_t length)
    {
        if (m_Count == 0)
            return nullptr;
        const uint32_t hash = StringHashMapHash(key, length);
        const uint32_t mask = bucket_count() - 1;
        uint32_t index = (hash >> 3) & mask;
        for (uint32_t step = 1; step <= bucket_count(); ++step)
        {
            Bucket& bucket = m_Buckets[index];
            if (bucket.hash == hash && bucket.key.size() == length && std::memcmp(bucket.key.c_str(), key, length) == 0)
                return &bucket;
            if (bucket.hash == kEmptyHash)
                return nullptr;
            index = (index + step) & mask;
        }
        return nullptr;
    }

    void Grow()
    {
        uint32_t count = bucket_count();
        if (count == 0)
            count = kFirstTableSize;
        else if (m_Count >= count / 3)
            count *= 2;
        dynamic_array<Bucket> old(std::move(m_Buckets));
        m_Buckets = dynamic_array<Bucket>(m_Label);
        m_Buckets.resize_fill(count, Bucket{kEmptyHash, core::string(m_Label), TValue{}}, true);
        const uint32_t mask = count - 1;
        for (Bucket& entry : old)
        {
            if (entry.hash >= kDeletedHash)
                continue;
            uint32_t index = (entry.hash >> 3) & mask;
            for (uint32_t step = 1; m_Buckets[index].hash != kEmptyHash; ++step)
                index = (index + step) & mask;
            m_Buckets[index].hash = entry.hash;
            m_Buckets[index].key.swap(entry.key);
            m_Buckets[index].value = std::move(entry.value);
        }
        m_FreeBudget = BudgetFor(count) - static_cast<uint32_t>(m_Count);
    }

    dynamic_array<Bucket> m_Buckets;
    MemLabelId m_Label;
    size_t m_Count = 0;
    uint32_t m_FreeBudget = 0;
};
