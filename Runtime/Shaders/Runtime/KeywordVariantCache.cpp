/*
 * Fills, grows and empties the table that the inline lookups read. Insert makes room first and
 * probes afterwards, since growing moves the buckets. Reset marks each bucket empty, and reaching
 * such a mark is what ends the probe for an uncached set.
 */
#include "Runtime/Shaders/Runtime/KeywordVariantCache.h"

#include <xxhash.h>

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
ShaderKeywordSet AllOnes()
{
    ShaderKeywordSet keywords;
    for (int i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
        keywords.Enable(i);
    return keywords;
}

const ShaderKeywordSet kEmptyMark = AllOnes();
}  // namespace

KeywordVariantCache::KeywordVariantCache()
{
    Reset(kInitialBuckets);
}

uint32_t KeywordVariantCache::Hash(const ShaderKeywordSet& keywords)
{
    static_assert(sizeof(ShaderKeywordSet) == 32);
    return XXH32(&keywords, sizeof(keywords), ShaderPropertySheet::kHashSeed);
}

void KeywordVariantCache::Reset(size_t bucketCount)
{
    m_Buckets.clear();
    m_Buckets.resize_fill(bucketCount, Bucket{kEmptyMark, 0, nullptr}, true);
    m_Filled = 0;
}

void KeywordVariantCache::Insert(const ShaderKeywordSet& keywords, uint32_t hash, GloamtexSubProgram* variant)
{
    // Once stored, this set would read as an empty bucket and still raise m_Filled.
    if (keywords == kEmptyMark)
        return;
    // With 32 buckets, the 17th set doubles the table to 64 before it is placed.
    if (m_Filled * 2 >= m_Buckets.size())
        Grow();
    Bucket& entry = m_Buckets[Probe(keywords, hash)];
    if (!IsEmpty(entry))
        return;
    entry = Bucket{keywords, hash, variant};
    ++m_Filled;
}

void KeywordVariantCache::Clear()
{
    Reset(kInitialBuckets);
}

void KeywordVariantCache::Grow()
{
    dynamic_array<Bucket> old(std::move(m_Buckets));
    m_Buckets = dynamic_array<Bucket>(kMemSTL);
    Reset(old.size() * 2);
    for (const Bucket& entry : old)
    {
        if (IsEmpty(entry))
            continue;
        // The stored hash is reused; the larger mask may map it to another bucket.
        m_Buckets[Probe(entry.keywords, entry.hash)] = entry;
        ++m_Filled;
    }
}
