/*
 * Tests the sprite class: its bounds, atlas binding, user notifications, texture coordinates,
 * render data state and serialization. Sprites are produced without being awakened, so a test
 * calls AwakeAfterLoad itself when it needs an id or an atlas search. The atlas manager is
 * replaced by a fake that counts searches, and users by recorders that write to a shared log. The
 * transfer tests fill a sprite with FillSprite, store it and compare what is read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/Utilities/VersionedIDAllocator.h"
#include "Tests/Support/FreshProcess.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Stands in for the atlas manager. The atlas a search returns and the atlas that has data are set
// separately, so a test can have one without the other.
class FakeAtlasManager final : public SpriteAtlasLookup
{
public:
    int searches = 0;
    int claimingAtlas = 0;
    int dataAtlas = 0;
    SpriteAtlasData data;

    int FindAtlasForSprite(int) override
    {
        ++searches;
        return claimingAtlas;
    }
    const SpriteAtlasData* FindRenderData(int atlas, const SpriteRenderDataKey&) override
    {
        // Atlas 0 means none and must not match, even while dataAtlas is still 0. The result
        // points into this object, which therefore has to outlive its use.
        return atlas != 0 && atlas == dataAtlas ? &data : nullptr;
    }
};

// Writes its name and the event to a log shared with other users, which makes the order between
// them visible.
class RecordingUser final : public SpriteUser
{
public:
    RecordingUser(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name))
    {
        // The sprite's list holds nodes, and this pointer leads from a node back to its user.
        node.user = this;
    }
    void UnbindSprite(Sprite&) override { m_Log.push_back(m_Name + ":unbind"); }
    void OnSpriteChanged(Sprite&) override { m_Log.push_back(m_Name + ":changed"); }
    SpriteUserNode node;

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

class SpriteTest : public TextureTest
{
protected:
    SpriteTest() { Sprite::InitializeClass(); }
    ~SpriteTest() override
    {
        Sprite::CleanupClass();
        // The lookup points at the atlases member, which is destroyed only after this body, so it
        // is withdrawn while still valid.
        SetSpriteAtlasLookup(nullptr);
        for (Sprite* sprite : m_Sprites)
            DestroyAndFreeObject(sprite);
        ProcessDeferredReleases();
        ProcessDeferredReleases();
    }
    Sprite& MakeSprite()
    {
        Sprite* sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord,
                                                                    0, kMemBaseObject, kCreateObjectDefault));
        m_Sprites.push_back(sprite);
        return *sprite;
    }
    // Destroys a sprite before the test ends. It is taken off the list first, or the fixture would
    // free it again. The sprite must come from MakeSprite, because the search result is erased
    // without a check.
    void Destroy(Sprite& sprite)
    {
        m_Sprites.erase(std::find(m_Sprites.begin(), m_Sprites.end(), &sprite));
        DestroyAndFreeObject(&sprite);
    }

    FakeAtlasManager atlases;

private:
    std::vector<Sprite*> m_Sprites;
};

// The extent is half the size of the box, not the whole.
void ExpectSpriteBox(const AABB& box, Vector3f center, Vector3f extent)
{
    EXPECT_FLOAT_EQ(box.m_Center.x, center.x);
    EXPECT_FLOAT_EQ(box.m_Center.y, center.y);
    EXPECT_FLOAT_EQ(box.m_Center.z, center.z);
    EXPECT_FLOAT_EQ(box.m_Extent.x, extent.x);
    EXPECT_FLOAT_EQ(box.m_Extent.y, extent.y);
    EXPECT_FLOAT_EQ(box.m_Extent.z, extent.z);
}

TEST_F(SpriteTest, ANewSpriteHasItsDefaultsAndAZeroRectangleIsAPoint)
{
    Sprite& sprite = MakeSprite();
    EXPECT_EQ(sprite.GetPixelsToUnits(), 100.0f);
    EXPECT_EQ(sprite.GetSpriteID(), 0u);
    EXPECT_EQ(sprite.GetRenderData().atlasRectOffset.x, -1.0f);
    // At 100 pixels per unit, an offset of (30, -20) puts the empty rectangle at (-0.3, 0.2),
    // opposite in sign. The half depth of 0.1 remains even for a point.
    sprite.SetOffset(Vector2f(30.0f, -20.0f));
    ExpectSpriteBox(sprite.GetBounds(), Vector3f(-0.3f, 0.2f, 0.0f), Vector3f(0.0f, 0.0f, 0.1f));
}

TEST_F(SpriteTest, FlipsSwapAndNegateTheRange)
{
    Sprite& sprite = MakeSprite();
    sprite.SetRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    sprite.SetOffset(Vector2f(50.0f, 10.0f));
    // x from -1.5 to 0.5, y from -0.6 to 0.4, then shifted by (1, 2).
    struct Case
    {
        bool flipX, flipY;
        Vector3f center;
    };
    // The flip applies after the shift: the centre in x is -0.5 + 1 = 0.5 and flips to -0.5.
    // Flipping first would give 1.5. In y, -0.1 + 2 = 1.9. The extents stay the same in every
    // case.
    const Case cases[] = {{false, false, {0.5f, 1.9f, 0.0f}},
                          {true, false, {-0.5f, 1.9f, 0.0f}},
                          {false, true, {0.5f, -1.9f, 0.0f}},
                          {true, true, {-0.5f, -1.9f, 0.0f}}};
    for (const Case& c : cases)
        ExpectSpriteBox(sprite.GetBounds(Vector2f(1.0f, 2.0f), c.flipX, c.flipY), c.center, Vector3f(1.0f, 0.5f, 0.1f));
}

// The steps share one fake, and its search count stays at zero until the single bind that is
// expected to search.
TEST_F(SpriteTest, AtlasSearchNeedsTagsAndAwakeModeWithoutBitFourButAResolvingAtlasIsApplied)
{
    SetSpriteAtlasLookup(&atlases);
    // A search would now return 77, but that atlas has no data until dataAtlas is set further
    // down.
    atlases.claimingAtlas = 77;
    atlases.data.textureRect = Rectf(1.0f, 2.0f, 3.0f, 4.0f);
    atlases.data.settingsRaw = 0x5;
    atlases.data.downscaleMultiplier = 0.25f;

    // No tags: no search, nothing found.
    Sprite& untagged = MakeSprite();
    untagged.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(atlases.searches, 0);
    EXPECT_EQ(untagged.GetAtlasInstanceID(), 0);

    // Tags with mode bit 0x4: no search either.
    Sprite& tagged = MakeSprite();
    tagged.GetAtlasTags().push_back(core::string("ui"));
    // Tags alone would allow a search; the mode bit suppresses it.
    tagged.AwakeAfterLoad(AwakeFromLoadMode(kAwakeAfterLoad | 0x4));
    EXPECT_EQ(atlases.searches, 0);

    // An atlas already set is applied without a search.
    atlases.dataAtlas = 77;
    // Both flags are cleared so that the ones read after SetAtlas can only have been set by it.
    untagged.GetRenderData().uvDirty = untagged.GetRenderData().buffersDirty = 0;
    untagged.SetAtlas(77);
    EXPECT_EQ(atlases.searches, 0);
    EXPECT_EQ(untagged.GetRenderData().textureRect, atlases.data.textureRect);
    EXPECT_EQ(untagged.GetRenderData().settingsRaw, 0x5u);
    EXPECT_EQ(untagged.GetRenderData().downscaleMultiplier, 0.25f);
    EXPECT_EQ(untagged.GetRenderData().uvDirty, 1);
    EXPECT_EQ(untagged.GetRenderData().buffersDirty, 1);

    // Tags and a plain awake: the manager's atlas is found and applied.
    tagged.BindToAtlas(true);
    // The count moves from 0 to 1, so none of the earlier steps searched.
    EXPECT_EQ(atlases.searches, 1);
    EXPECT_EQ(tagged.GetAtlasInstanceID(), 77);
    EXPECT_TRUE(tagged.IsPacked());

    // An atlas without data for the key leaves the render data as it was.
    Sprite& other = MakeSprite();
    // The fake has data for 77 only, so the lookup gives null for 78 and the texture rectangle
    // keeps its default.
    other.SetAtlas(78);
    EXPECT_EQ(other.GetRenderData().textureRect, Rectf());
}

TEST_F(SpriteTest, UsersAreToldInListOrderAndUnlinkedOnDestroy)
{
    std::vector<std::string> log;
    RecordingUser first(log, "first"), second(log, "second");
    Sprite& sprite = MakeSprite();
    sprite.AddUser(first.node);
    sprite.AddUser(second.node);
    // Even setting no atlas counts as a change and notifies every user, in the order they were
    // added.
    sprite.SetAtlas(0);
    EXPECT_EQ(log, (std::vector<std::string>{"first:changed", "second:changed"}));
    log.clear();
    // Awakening assigns the id. The log is not cleared again before the check below, so this also
    // shows that awakening an untagged sprite tells its users nothing.
    sprite.AwakeAfterLoad(kAwakeAfterLoad);
    const uint32_t id = sprite.GetSpriteID();
    EXPECT_NE(id, 0u);
    // Destroyed while both users are still alive, so their unbind calls can be recorded.
    Destroy(sprite);
    EXPECT_EQ(log, (std::vector<std::string>{"first:unbind", "second:unbind"}));
    EXPECT_FALSE(first.node.IsLinked());
    EXPECT_FALSE(second.node.IsLinked());
    // The freed id is the next one handed out.
    Sprite& next = MakeSprite();
    next.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(next.GetSpriteID(), id);
}

TEST_F(SpriteTest, TextureCoordinatesOfTheRectangleNeedATexture)
{
    Sprite& sprite = MakeSprite();
    // Without a texture there is no size to divide by, and the coordinates cover the full 0 to 1
    // range.
    EXPECT_EQ(sprite.GetOuterUV(), Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(sprite.GetInnerUV(), Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(sprite.PrepareRenderData(true));

    Texture2D& texture = MakeTexture2D(64, 32, kTexFormatRGBA32, false);
    SpriteRenderData& rd = sprite.GetRenderData();
    rd.texture = PPtr<Texture2D>(&texture);
    rd.textureRect = Rectf(8.0f, 4.0f, 16.0f, 8.0f);
    rd.textureRectOffset = Vector2f(2.0f, 1.0f);
    sprite.SetRect(Rectf(0.0f, 0.0f, 20.0f, 10.0f));
    sprite.SetBorder(Vector4f(4.0f, 2.0f, 3.0f, 1.0f));
    // Left and bottom are the offset; right is 20 - 16 - 2 = 2 and top 10 - 8 - 1 = 1.
    EXPECT_EQ(sprite.GetPadding(), Vector4f(2.0f, 1.0f, 2.0f, 1.0f));
    // The edges of the texture rectangle in pixels, 8, 4, 24 and 12, divided by the texture size.
    EXPECT_EQ(sprite.GetOuterUV(), Vector4f(8.0f / 64, 4.0f / 32, 24.0f / 64, 12.0f / 32));
    // The border counts from the sprite's rectangle, so the padding is taken off first: left 4 - 2
    // = 2 moves 8 to 10, bottom 2 - 1 = 1 moves 4 to 5, right 3 - 2 = 1 moves 24 to 23, and top 1
    // - 1 = 0 leaves 12.
    EXPECT_EQ(sprite.GetInnerUV(), Vector4f(10.0f / 64, 5.0f / 32, 23.0f / 64, 12.0f / 32));

    // The texture is set by now, but there is no mesh yet and nothing has been prepared.
    EXPECT_FALSE(sprite.IsRenderDataReady());
    SharedMeshData* data = rd.AcquireWritableSharedMeshData();
    data->ResizeVertices(3);
    data->ResizeIndices(3);
    // Gives the indices a defined value: each names vertex 0, which exists.
    std::memset(data->indexBuffer.data(), 0, data->indexBuffer.size());
    data->Release();
    EXPECT_TRUE(sprite.PrepareRenderData(true));
    EXPECT_TRUE(sprite.IsRenderDataReady());
    sprite.MarkRenderDataDirty();
    EXPECT_FALSE(sprite.IsRenderDataReady());
    // Prepared again, so the stale state checked last comes from the reload and not from the
    // earlier mark.
    sprite.PrepareRenderData(true);
    // A reload of all textures marks every sprite stale.
    ReloadAllTextures(false, false, true);
    EXPECT_FALSE(sprite.IsRenderDataReady());
}

TEST_F(SpriteTest, TightlyPackedSpritesWarnAboutTheirTextureRectangle)
{
    Sprite& sprite = MakeSprite();
    sprite.GetRenderData().settingsRaw = 0x1;
    LogCapture log;
    sprite.GetTextureRectChecked();
    sprite.GetTextureRectOffsetChecked();
    // With 0x1 each getter logged its own message; with 0x3 the rectangle getter adds none, so two
    // messages remain in all.
    sprite.GetRenderData().settingsRaw = 0x3;
    sprite.GetTextureRectChecked();
    std::vector<std::string> messages;
    for (const LogCapture::Entry& entry : log.GetEntries())
        messages.push_back(entry.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"Sprite is not rectangle-packed. TextureRect is invalid.",
                                                   "Sprite is not rectangle-packed. TextureRectOffset is invalid."}));
}

// Gives the sprite recognisable values and a small valid mesh for the transfer tests. ExpectFilled
// repeats these values, so the two must be changed together.
void FillSprite(Sprite& sprite)
{
    sprite.SetName("Leaf");
    sprite.SetRect(Rectf(1.0f, 2.0f, 30.0f, 40.0f));
    sprite.SetOffset(Vector2f(0.5f, -0.5f));
    sprite.SetBorder(Vector4f(1.0f, 2.0f, 3.0f, 4.0f));
    sprite.SetPivot(Vector2f(0.25f, 0.75f));
    sprite.SetPixelsToUnits(32.0f);
    sprite.SetExtrude(2);
    sprite.SetIsPolygon(true);
    sprite.SetRenderDataKey({{{1u, 2u, 3u, 4u}}, -5});
    sprite.GetAtlasTags().push_back(core::string("a"));
    sprite.GetAtlasTags().push_back(core::string("bcdef"));
    dynamic_array<Vector2f> path(kMemTest);
    path.push_back(Vector2f(1.0f, 2.0f));
    path.push_back(Vector2f(3.0f, 4.0f));
    path.push_back(Vector2f(5.0f, 6.0f));
    sprite.GetPhysicsShape().push_back(path);
    SpriteRenderData& rd = sprite.GetRenderData();
    rd.settingsRaw = 0x9;
    SharedMeshData* data = rd.AcquireWritableSharedMeshData();
    data->ResizeVertices(3);
    data->ResizeIndices(3);
    const uint16_t indices[3] = {0, 1, 2};
    std::memcpy(data->indexBuffer.data(), indices, sizeof(indices));
    // One submesh that uses all three indices. The corrupt mesh test breaks exactly this
    // agreement.
    data->subMeshes.resize_fill(1);
    data->subMeshes[0].indexCount = 3;
    data->Release();
}

// Compares a sprite with what FillSprite set. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void ExpectFilled(const Sprite& sprite)
{
    EXPECT_STREQ(sprite.GetName(), "Leaf");
    EXPECT_EQ(sprite.GetRect(), Rectf(1.0f, 2.0f, 30.0f, 40.0f));
    EXPECT_EQ(sprite.GetPivot().y, 0.75f);
    EXPECT_EQ(sprite.GetPixelsToUnits(), 32.0f);
    EXPECT_EQ(sprite.GetExtrude(), 2u);
    EXPECT_TRUE(sprite.GetIsPolygon());
    EXPECT_TRUE(sprite.GetRenderDataKey() == (SpriteRenderDataKey{{{1u, 2u, 3u, 4u}}, -5}));
    // Asserted before the indexing below, which would otherwise read past a short array.
    ASSERT_EQ(sprite.GetAtlasTags().size(), 2u);
    EXPECT_EQ(sprite.GetAtlasTags()[1], "bcdef");
    ASSERT_EQ(sprite.GetPhysicsShape().size(), 1u);
    EXPECT_EQ(sprite.GetPhysicsShape()[0][2].x, 5.0f);
    EXPECT_EQ(sprite.GetRenderData().settingsRaw, 0x9u);
    dynamic_array<uint16_t> triangles(kMemTest);
    sprite.GetTriangles(triangles);
    // Counts indices, so one triangle gives 3.
    EXPECT_EQ(triangles.size(), 3u);
    dynamic_array<Vector2f> vertices(kMemTest);
    sprite.GetVertices(vertices);
    EXPECT_EQ(vertices.size(), 3u);
}

// Stores one filled sprite and reads it back both directly and through the type tree, then runs
// the reference remap on the source.
TEST_F(SpriteTest, EveryTransferRoundTripsWithAndWithoutTypeTrees)
{
    Sprite& source = MakeSprite();
    FillSprite(source);
    StoredForm stored = StoreObject(source);
    EXPECT_STREQ(stored.tree.Root().TypeName(), "Sprite");
    EXPECT_EQ(stored.tree.Root().Node().version, 1);
    std::vector<std::string> fields;
    for (TypeTreeCursor child = stored.tree.Root().FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        fields.push_back(std::string(child.Name()) + ":" + child.TypeName());
    // Fixes the order, names and types of the stored fields. Reordering or renaming one in the
    // sprite's transfer makes this list fail.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_Name:string", "m_Rect:Rectf", "m_Offset:Vector2f",
                                                 "m_Border:Vector4f", "m_PixelsToUnits:float", "m_Pivot:Vector2f",
                                                 "m_Extrude:unsigned int", "m_IsPolygon:bool", "m_RenderDataKey:pair",
                                                 "m_AtlasTags:vector", "m_SpriteAtlas:PPtr<SpriteAtlas>",
                                                 "m_RD:SpriteRenderData", "m_PhysicsShape:vector"}));

    Sprite& streamed = MakeSprite();
    // The count of bytes read must equal the stored size, so the reader leaves nothing over.
    EXPECT_EQ(StreamReadObject(stored, streamed), stored.bytes.size());
    ExpectFilled(streamed);
    Sprite& converted = MakeSprite();
    // Reads by means of the stored type tree, where the streamed read above relies on the field
    // order alone.
    ConvertingReadObject(stored, converted);
    ExpectFilled(converted);

    // The remap passes the atlas and both textures through the functor.
    source.SetAtlas(41);
    source.GetRenderData().texture = PPtr<Texture2D>(42);
    struct Shift final : GenerateIDFunctor
    {
        // Adds 100 to each id: atlas 41 becomes 141 and texture 42 becomes 142. The alpha texture
        // was never set, and its 100 shows that an empty reference passes through the functor too.
        int GenerateInstanceID(int id, uint32_t) override { return id + 100; }
    } shift;
    PPtrRemapTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&shift);
    source.TransferPPtrRemap(remap);
    EXPECT_EQ(source.GetAtlasInstanceID(), 141);
    EXPECT_EQ(source.GetRenderData().texture.GetInstanceID(), 142);
    EXPECT_EQ(source.GetRenderData().alphaTexture.GetInstanceID(), 100);
}

TEST_F(SpriteTest, ACloneReadComesUpWithItsRenderDataStale)
{
    Sprite& source = MakeSprite();
    FillSprite(source);
    StoredForm stored = StoreObject(source);
    Sprite& clone = MakeSprite();
    // Cleared beforehand, because the test must see the read itself set them.
    clone.GetRenderData().uvDirty = clone.GetRenderData().buffersDirty = 0;
    MemoryCacheReader bytes(stored.bytes);
    // This flag marks the read as an object copy, and it is what makes the sprite set both dirty
    // flags again.
    StreamReadTransfer read(kTransferObjectStateCopy, kMemTest);
    read.GetCachedReader().InitRead(bytes, 0, stored.bytes.size());
    clone.TransferStreamRead(read);
    EXPECT_EQ(clone.GetRenderData().uvDirty, 1);
    EXPECT_EQ(clone.GetRenderData().buffersDirty, 1);

    // Other option flags leave them.
    Sprite& plain = MakeSprite();
    plain.GetRenderData().uvDirty = plain.GetRenderData().buffersDirty = 0;
    StreamReadObject(stored, plain);
    EXPECT_EQ(plain.GetRenderData().uvDirty, 0);
}

TEST_F(SpriteTest, ACorruptStoredMeshIsRefusedAndLogged)
{
    Sprite& source = MakeSprite();
    FillSprite(source);
    SharedMeshData* data = source.GetRenderData().AcquireWritableSharedMeshData();
    // The submesh now claims 40 indices while the buffer holds 3.
    data->subMeshes[0].indexCount = 40;
    data->Release();
    StoredForm stored = StoreObject(source);

    Sprite& target = MakeSprite();
    LogCapture log;
    StreamReadObject(stored, target);
    // Exactly one message for the whole read. It names the sprite by its stored name, since the
    // target itself was never given one.
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_TRUE(log.HasMessage("Sprite 'Leaf'"));
    dynamic_array<uint16_t> triangles(kMemTest);
    target.GetTriangles(triangles);
    // The refused mesh leaves no indices behind, so later users of the sprite find it empty.
    EXPECT_TRUE(triangles.empty());
}
// The first sprite of a process.
class SpriteIDTest : public SpriteTest
{
};

TEST_F(SpriteIDTest, TheFirstIdIsOne)
{
    // Ids come from an allocator shared by the whole process, so sprites of earlier tests could
    // already have used id 1.
    RUN_IN_A_FRESH_PROCESS();
    Sprite& sprite = MakeSprite();
    sprite.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(sprite.GetSpriteID(), 1u);
}
}
