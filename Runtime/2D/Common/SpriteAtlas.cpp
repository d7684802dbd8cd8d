/*
 * Stores the placements of packed sprites in a hash map and reads, writes and remaps them as part
 * of an asset. A lookup takes the sprite's render data key and probes an open-addressing table
 * whose bucket count stays a power of two. Serialisation goes through a flat list of entries:
 * reading rebuilds the table from it, while a remap writes the changed values back by position.
 */
#include "Runtime/2D/Common/SpriteAtlas.h"

#include <cstring>

#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/SerializedMap.h"
#include "Runtime/Utilities/SpookyHash.h"

constinit ClassTypeRecord SpriteAtlas::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<SpriteAtlas>,
                                                         .className = "SpriteAtlas",
                                                         .persistentTypeID = 687078895,
                                                         .size = sizeof(SpriteAtlas)};

namespace
{
constexpr uint32_t kFirstBucketCount = 16;
}

// SpriteRenderDataMap ---------------------------------------------------------

uint32_t SpriteRenderDataMap::Hash(const SpriteRenderDataKey& key)
{
    // The two fields are packed into 24 bytes by hand, so only their own bytes reach the hash and
    // equal keys give equal hashes.
    uint8_t bytes[24];
    std::memcpy(bytes, key.first.data, 16);
    std::memcpy(bytes + 16, &key.second, 8);
    uint64_t hash1 = 0, hash2 = 0;
    SpookyHash::Hash128(bytes, sizeof(bytes), &hash1, &hash2);
    return uint32_t(hash1) ^ uint32_t(hash1 >> 32) ^ uint32_t(hash2) ^ uint32_t(hash2 >> 32);
}

const SpriteAtlasData* SpriteRenderDataMap::find(const SpriteRenderDataKey& key) const
{
    // Before the first insert there are no buckets, and the mask below would wrap to all ones;
    // this return covers that case.
    if (m_Count == 0)
        return nullptr;
    const uint32_t mask = uint32_t(m_Buckets.size()) - 1;
    uint32_t index = Hash(key) & mask;
    // The step grows by one each time, which reaches every bucket of a power-of-two table. With 16
    // buckets and a start at 5 the probe goes 5, 6, 8, 11, 15, 4. A free bucket ends the search,
    // which works because single entries are never removed.
    for (uint32_t step = 1; step <= m_Buckets.size(); ++step)
    {
        const Bucket& bucket = m_Buckets[index];
        if (!bucket.used)
            return nullptr;
        if (bucket.key == key)
            return &bucket.value;
        index = (index + step) & mask;
    }
    return nullptr;
}

bool SpriteRenderDataMap::insert(const SpriteRenderDataKey& key, const SpriteAtlasData& value)
{
    if (find(key) != nullptr)
        return false;
    // Growing past two thirds full keeps free buckets, which the probe loop below needs to end.
    // With 16 buckets the eleventh entry grows the table, as 33 > 32.
    if ((m_Count + 1) * 3 > m_Buckets.size() * 2)
        Grow();
    const uint32_t mask = uint32_t(m_Buckets.size()) - 1;
    uint32_t index = Hash(key) & mask;
    for (uint32_t step = 1; m_Buckets[index].used; ++step)
        index = (index + step) & mask;
    m_Buckets[index] = Bucket{true, key, value};
    ++m_Count;
    return true;
}

void SpriteRenderDataMap::clear()
{
    for (Bucket& bucket : m_Buckets)
        bucket = Bucket{};
    m_Count = 0;
}

void SpriteRenderDataMap::Grow()
{
    // The old buckets are moved out first, since insert fills the new table. It cannot grow again
    // on the way: the count restarts at 0 and the table has doubled.
    dynamic_array<Bucket> old(std::move(m_Buckets));
    m_Buckets = dynamic_array<Bucket>(old.get_memory_label());
    m_Buckets.resize_fill(old.empty() ? kFirstBucketCount : old.size() * 2, Bucket{}, true);
    m_Count = 0;
    for (const Bucket& bucket : old)
        if (bucket.used)
            insert(bucket.key, bucket.value);
}

// SpriteAtlas -----------------------------------------------------------------

SpriteAtlas::SpriteAtlas(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PackedSprites(label), m_PackedSpriteNamesToIndex(label), m_RenderDataMap(label),
      m_Tag(label)
{
}

SpriteAtlas::~SpriteAtlas() = default;

void RegisterClass_SpriteAtlas(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&SpriteAtlas::s_ClassTypeRecord});
}

const SpriteAtlasData* SpriteAtlas::FindRenderData(const Sprite& sprite) const
{
    return m_RenderDataMap.find(sprite.GetRenderDataKey());
}

bool SpriteAtlas::CanBindTo(const Sprite* sprite) const
{
    return sprite != nullptr && FindRenderData(*sprite) != nullptr;
}

template<typename TransferFunction>
void SpriteAtlas::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_PackedSprites, "m_PackedSprites", kAlignBytesFlag);
    transfer.Transfer(m_PackedSpriteNamesToIndex, "m_PackedSpriteNamesToIndex", kAlignBytesFlag);

    // Through a copy in bucket order; a converting read without the field reads the current entries back.
    SerializedMap<SpriteRenderDataKey, SpriteAtlasData> entries;
    m_RenderDataMap.for_each(
        [&](const SpriteRenderDataKey& key, const SpriteAtlasData& value) { entries.entries.push_back({key, value}); });
    transfer.Transfer(entries, "m_RenderDataMap");
    if constexpr (TransferFunction::IsReading())
    {
        // Insert keeps the first of two entries with equal keys, so a stored duplicate is dropped.
        m_RenderDataMap.clear();
        for (const auto& entry : entries.entries)
            m_RenderDataMap.insert(entry.first, entry.second);
    }
    else if constexpr (!TransferFunction::IsWriting())
    {
        // A reference remap changed the copy's textures: back into the same buckets.
        size_t index = 0;
        // The buckets are visited in the same order as when the copy was made, so position alone
        // pairs each value with its entry.
        m_RenderDataMap.for_each([&](const SpriteRenderDataKey&, SpriteAtlasData& value) {
            value = entries.entries[index++].second;
        });
    }

    transfer.Transfer(m_Tag, "m_Tag", kAlignBytesFlag);
    transfer.Transfer(m_IsVariant, "m_IsVariant", kAlignBytesFlag);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(SpriteAtlas, NamedObject)
