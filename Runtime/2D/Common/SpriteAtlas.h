#pragma once

// An asset that packs sprites into shared textures. For each packed sprite it
// keeps only the placement that replaces the sprite's own render data, keyed
// by the sprite's render data key. Loading an atlas binds nothing: sprites
// reach it once managed code registers it with the atlas manager.

#include <cstdint>

#include "Runtime/2D/Common/SpriteAtlasData.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/NamedObject.h"

class Sprite;

// Open-addressing map from render data keys to placements; iteration is in
// bucket order. The hash is the exclusive-or of the four 32-bit words of
// SpookyHash128 over the key's 24 bytes (seeds 0). An insert with a key that
// is present keeps the existing entry.
class SpriteRenderDataMap
{
public:
    struct Bucket
    {
        bool used = false;
        SpriteRenderDataKey key;
        SpriteAtlasData value;
    };

    explicit SpriteRenderDataMap(MemLabelId label) : m_Buckets(label) {}

    static uint32_t Hash(const SpriteRenderDataKey& key);

    size_t size() const { return m_Count; }
    const SpriteAtlasData* find(const SpriteRenderDataKey& key) const;
    // Answers whether the entry was added.
    bool insert(const SpriteRenderDataKey& key, const SpriteAtlasData& value);
    void clear();

    // visit(key, value) for every entry in bucket order.
    template<typename TVisit>
    void for_each(TVisit&& visit)
    {
        for (Bucket& bucket : m_Buckets)
            if (bucket.used)
                visit(bucket.key, bucket.value);
    }

private:
    void Grow();

    dynamic_array<Bucket> m_Buckets;
    size_t m_Count = 0;
};

class SpriteAtlas : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    SpriteAtlas(MemLabelId label, ObjectCreationMode mode);
    ~SpriteAtlas() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Loading registers nothing.
    void AwakeAfterLoad(AwakeFromLoadMode) override {}

    // The placement stored under the sprite's render data key, or null.
    const SpriteAtlasData* FindRenderData(const Sprite& sprite) const;
    const SpriteAtlasData* FindRenderData(const SpriteRenderDataKey& key) const { return m_RenderDataMap.find(key); }
    // Whether the atlas holds a placement for the sprite; false for null.
    bool CanBindTo(const Sprite* sprite) const;

    const core::string& GetTag() const { return m_Tag; }
    void SetTag(const core::string& tag) { m_Tag = tag; }
    bool GetIsVariant() const { return m_IsVariant; }
    dynamic_array<PPtr<Sprite>>& GetPackedSprites() { return m_PackedSprites; }
    dynamic_array<core::string>& GetPackedSpriteNames() { return m_PackedSpriteNamesToIndex; }
    SpriteRenderDataMap& GetRenderDataMap() { return m_RenderDataMap; }

private:
    dynamic_array<PPtr<Sprite>> m_PackedSprites;
    dynamic_array<core::string> m_PackedSpriteNamesToIndex;
    SpriteRenderDataMap m_RenderDataMap;
    core::string m_Tag;
    bool m_IsVariant = false;
};

class ClassTypeRegistry;
void RegisterClass_SpriteAtlas(ClassTypeRegistry& registry);
