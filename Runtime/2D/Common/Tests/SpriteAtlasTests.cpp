// The sprite atlas's stored form: every transfer over its fields and its
// placement map, the map's stored order, a repeated key and the reference remap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/2D/Common/SpriteAtlas.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializedMap.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// The first part is the same for each key made here, so two such keys differ in their id alone.
SpriteRenderDataKey Key(int64_t id)
{
    return {{{7u, 8u, 9u, 10u}}, id};
}

// The alpha texture's id is the texture's plus one, and x is the only other value that varies, so
// a checker can work out the whole placement from its key. The fractions used are exact in binary
// and can be compared for equality.
SpriteAtlasData Placement(int texture, float x)
{
    SpriteAtlasData data;
    data.texture = PPtr<Texture2D>(texture);
    data.alphaTexture = PPtr<Texture2D>(texture + 1);
    data.textureRect = Rectf(x, 2.0f, 3.0f, 4.0f);
    data.textureRectOffset = Vector2f(0.5f, 0.25f);
    data.atlasRectOffset = Vector2f(6.0f, 7.0f);
    data.uvTransform = Vector4f(100.0f, 1.0f, 100.0f, 2.0f);
    data.downscaleMultiplier = 0.5f;
    data.settingsRaw = 0x5;
    return data;
}

// The atlas's stored layout written by hand, so that the map may hold a key twice.
struct StoredAtlas
{
    core::string name{kMemTest};
    dynamic_array<PPtr<Sprite>> packedSprites{kMemTest};
    dynamic_array<core::string> names{kMemTest};
    SerializedMap<SpriteRenderDataKey, SpriteAtlasData> map;
    core::string tag{kMemTest};
    bool isVariant = false;

    // Order and alignment must agree with the atlas's own transfer: these bytes are read into a
    // real SpriteAtlas, and the test expects that read to consume all of them.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name", kAlignBytesFlag);
        transfer.Transfer(packedSprites, "m_PackedSprites", kAlignBytesFlag);
        transfer.Transfer(names, "m_PackedSpriteNamesToIndex", kAlignBytesFlag);
        transfer.Transfer(map, "m_RenderDataMap");
        transfer.Transfer(tag, "m_Tag", kAlignBytesFlag);
        transfer.Transfer(isVariant, "m_IsVariant", kAlignBytesFlag);
    }
};

class SpriteAtlasTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        for (SpriteAtlas* atlas : m_Atlases)
            DestroyAndFreeObject(atlas);
    }
    // The fixture keeps the pointer and destroys the atlas in TearDown, so the reference holds
    // until the end of the test.
    SpriteAtlas& MakeAtlas()
    {
        auto* atlas = static_cast<SpriteAtlas*>(Object::ProduceObject(
            SpriteAtlas::s_ClassTypeRecord, &SpriteAtlas::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Atlases.push_back(atlas);
        return *atlas;
    }

private:
    std::vector<SpriteAtlas*> m_Atlases;
};

// Lists the ids in the order in which the table is walked, not in the order of insertion. The id
// is enough to name an entry, since Key fixes the rest.
std::vector<int64_t> KeysInOrder(SpriteAtlas& atlas)
{
    std::vector<int64_t> keys;
    atlas.GetRenderDataMap().for_each([&](const SpriteRenderDataKey& key, const SpriteAtlasData&) { keys.push_back(key.second); });
    return keys;
}

// Expects the placements made with ten times the key as texture id: key 40 has texture 400 and
// alpha texture 401. A failed ASSERT leaves this helper only; the calling test goes on.
void ExpectFilled(SpriteAtlas& atlas, const std::vector<int64_t>& keys)
{
    EXPECT_STREQ(atlas.GetName(), "Leaves");
    ASSERT_EQ(atlas.GetPackedSprites().size(), 2u);
    EXPECT_EQ(atlas.GetPackedSprites()[1].GetInstanceID(), 6);
    ASSERT_EQ(atlas.GetPackedSpriteNames().size(), 2u);
    EXPECT_EQ(atlas.GetPackedSpriteNames()[1], "oak");
    EXPECT_EQ(atlas.GetTag(), "ui");
    EXPECT_TRUE(atlas.GetIsVariant());
    // Catches surplus entries, which the lookups below would not notice.
    EXPECT_EQ(KeysInOrder(atlas).size(), keys.size());
    for (int64_t key : keys)
    {
        const SpriteAtlasData* data = atlas.FindRenderData(Key(key));
        ASSERT_NE(data, nullptr) << key;
        EXPECT_EQ(data->texture.GetInstanceID(), int(key) * 10);
        EXPECT_EQ(data->alphaTexture.GetInstanceID(), int(key) * 10 + 1);
        EXPECT_EQ(data->textureRect, Rectf(float(key), 2.0f, 3.0f, 4.0f));
        EXPECT_EQ(data->atlasRectOffset.y, 7.0f);
        EXPECT_EQ(data->uvTransform.w, 2.0f);
        EXPECT_EQ(data->downscaleMultiplier, 0.5f);
        EXPECT_EQ(data->settingsRaw, 0x5u);
    }
}

TEST_F(SpriteAtlasTest, EveryTransferRoundTripsTheFieldsAndThePlacements)
{
    SpriteAtlas& source = MakeAtlas();
    source.SetName("Leaves");
    source.GetPackedSprites().push_back(PPtr<Sprite>(5));
    source.GetPackedSprites().push_back(PPtr<Sprite>(6));
    source.GetPackedSpriteNames().push_back(core::string("elm"));
    source.GetPackedSpriteNames().push_back(core::string("oak"));
    source.SetTag(core::string("ui"));
    const std::vector<int64_t> keys{1, 2, 3, 40, 50};
    for (int64_t key : keys)
        source.GetRenderDataMap().insert(Key(key), Placement(int(key) * 10, float(key)));

    // The variant flag has no setter: it arrives through a read.
    StoredForm stored = StoreObject(source);
    // The names, types and order of the top-level fields are part of the stored form, so renaming
    // or moving one in the atlas's transfer fails here.
    std::vector<std::string> fields;
    for (TypeTreeCursor child = stored.tree.Root().FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        fields.push_back(std::string(child.Name()) + ":" + child.TypeName());
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name:string", "m_PackedSprites:vector",
                                                 "m_PackedSpriteNamesToIndex:vector", "m_RenderDataMap:map",
                                                 "m_Tag:string", "m_IsVariant:bool"}));
    // The flag is the last field: one byte followed by three bytes of padding, so it lies four
    // bytes before the end.
    stored.bytes[stored.bytes.size() - 4] = 1;

    SpriteAtlas& streamed = MakeAtlas();
    // The read must use up exactly what was written; a field missed or read twice would change the
    // count.
    EXPECT_EQ(StreamReadObject(stored, streamed), stored.bytes.size());
    ExpectFilled(streamed, keys);
    SpriteAtlas& converted = MakeAtlas();
    ConvertingReadObject(stored, converted);
    ExpectFilled(converted, keys);
    // Written in the table's order, read back into the same order.
    EXPECT_EQ(KeysInOrder(streamed), KeysInOrder(source));

    // The remap passes the packed sprites and both textures of every placement through the functor.
    struct Shift final : GenerateIDFunctor
    {
        // The shift is larger than the ids stored here, so a remapped reference cannot pass for an
        // untouched one: 400 becomes 1400.
        int GenerateInstanceID(int id, uint32_t) override { return id + 1000; }
    } shift;
    PPtrRemapTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&shift);
    streamed.TransferPPtrRemap(remap);
    EXPECT_EQ(streamed.GetPackedSprites()[0].GetInstanceID(), 1005);
    EXPECT_EQ(streamed.FindRenderData(Key(40))->texture.GetInstanceID(), 1400);
    EXPECT_EQ(streamed.FindRenderData(Key(40))->alphaTexture.GetInstanceID(), 1401);
    // The remap changes references inside the placements but no key, so the table's order stays.
    EXPECT_EQ(KeysInOrder(streamed), KeysInOrder(source));
}

TEST_F(SpriteAtlasTest, AStoredKeyGivenTwiceKeepsItsFirstPlacement)
{
    StoredAtlas written;
    written.name = "Twice";
    // Key 1 comes first with texture 10 and last with texture 99. Two entries must remain, and key
    // 1 must still lead to 10.
    written.map.entries.push_back({Key(1), Placement(10, 1.0f)});
    written.map.entries.push_back({Key(2), Placement(20, 2.0f)});
    written.map.entries.push_back({Key(1), Placement(99, 9.0f)});
    StoredForm stored = StoreRecord(written, "SpriteAtlas");

    SpriteAtlas& atlas = MakeAtlas();
    // An entry from before the read, to show that the map is cleared and not merged.
    atlas.GetRenderDataMap().insert(Key(7), Placement(70, 7.0f));
    // The repeated placement is dropped, yet its bytes are still read; otherwise the fields after
    // the map would start in the wrong place.
    EXPECT_EQ(StreamReadObject(stored, atlas), stored.bytes.size());
    EXPECT_EQ(atlas.GetRenderDataMap().size(), 2u);
    EXPECT_EQ(atlas.FindRenderData(Key(1))->texture.GetInstanceID(), 10);
    EXPECT_EQ(atlas.FindRenderData(Key(7)), nullptr) << "a read replaces the placements";
    EXPECT_EQ(atlas.FindRenderData(Key(3)), nullptr);
    EXPECT_FALSE(atlas.CanBindTo(nullptr));
}

TEST_F(SpriteAtlasTest, TheMapHashesTheKeyBytesAndGrowsKeepingEveryEntry)
{
    // Keys differing in any of the five parts are told apart.
    EXPECT_NE(SpriteRenderDataMap::Hash(Key(1)), SpriteRenderDataMap::Hash(Key(2)));
    SpriteRenderDataKey other = Key(1);
    // Changes the last word of the first part from 10 to 11 and leaves the id at 1.
    other.first.data[3] = 11;
    EXPECT_NE(SpriteRenderDataMap::Hash(other), SpriteRenderDataMap::Hash(Key(1)));

    SpriteRenderDataMap map(kMemTest);
    for (int64_t key = 0; key < 200; ++key)
        EXPECT_TRUE(map.insert(Key(key), Placement(int(key), 0.0f)));
    // A second insert under a stored key is refused. The loop below then finds texture 5 there and
    // not -1, so the first placement was left alone.
    EXPECT_FALSE(map.insert(Key(5), Placement(-1, 0.0f)));
    EXPECT_EQ(map.size(), 200u);
    for (int64_t key = 0; key < 200; ++key)
        ASSERT_EQ(map.find(Key(key))->texture.GetInstanceID(), int(key));
    // The map holds id 1 under the usual first part, so finding nothing here shows that the whole
    // key is compared.
    EXPECT_EQ(map.find(other), nullptr);
    map.clear();
    EXPECT_EQ(map.find(Key(5)), nullptr);
}
}
