#pragma once

// The variant cache of a stage's program set: open addressing from keyword
// set to variant (null allowed), keyed by the set's XXH32. Buckets are a
// power of two from 32, probed with growing steps (+1, +2, +3, ...), and
// doubled once half are filled; the all-ones set marks an empty bucket (and
// is never cached). It takes no lock: its users keep inserts, lookups and
// clearing of one cache apart.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

class GloamtexSubProgram;

class KeywordVariantCache
{
public:
    static constexpr uint32_t kInitialBuckets = 32;

    KeywordVariantCache();

    // XXH32 of the set's 32 bytes with the shader hash seed.
    static uint32_t Hash(const ShaderKeywordSet& keywords);

    // True with the cached variant (perhaps null) when the set is cached.
    bool Find(const ShaderKeywordSet& keywords, uint32_t hash, GloamtexSubProgram*& variant) const
    {
        const Bucket& entry = m_Buckets[Probe(keywords, hash)];
        if (IsEmpty(entry))
            return false;
        variant = entry.variant;
        return true;
    }
    // Adds the set unless it is cached already (the first entry stays).
    void Insert(const ShaderKeywordSet& keywords, uint32_t hash, GloamtexSubProgram* variant);
    // Back to kInitialBuckets empty buckets.
    void Clear();

    size_t GetFilledCount() const { return m_Filled; }
    size_t GetBucketCount() const { return m_Buckets.size(); }

private:
    struct Bucket
    {
        ShaderKeywordSet keywords;
        uint32_t hash;
        GloamtexSubProgram* variant;
    };

    static bool IsEmpty(const Bucket& entry)
    {
        return (entry.keywords.GetWord(0) & entry.keywords.GetWord(1) & entry.keywords.GetWord(2) &
                entry.keywords.GetWord(3)) == ~uint64_t(0);
    }

    void Reset(size_t bucketCount);
    // The bucket holding the set, else the empty bucket its probe ends at.
    size_t Probe(const ShaderKeywordSet& keywords, uint32_t hash) const
    {
        const size_t mask = m_Buckets.size() - 1;
        size_t bucket = hash & mask;
        // Triangular steps visit every bucket of a power-of-two table, and half stay empty.
        for (size_t step = 1;; ++step)
        {
            const Bucket& entry = m_Buckets[bucket];
            if ((entry.hash == hash && entry.keywords == keywords) || IsEmpty(entry))
                return bucket;
            bucket = (bucket + step) & mask;
        }
    }
    void Grow();

    dynamic_array<Bucket> m_Buckets{kMemSTL};
    size_t m_Filled = 0;
};
