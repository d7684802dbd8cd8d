/*
 * Checks sprite render data from storage to device buffers: its stored form, reading current and
 * version 1 data, texture coordinates, uploads, vertex colours and vertex formats. FillQuad and
 * UVsOf reach the mesh through acquired shared data and give each reference back with Release. The
 * fixture supplies a textured quad whose numbers can be checked by hand, and a device that lists
 * its live buffers. Buffers are deleted through the deferred release queue, so a test must drain
 * that queue before it can see a deletion in the device's list.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/2D/Common/SpriteRenderData.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/2D/SpriteFrame/SpriteGeometry.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/DeferredRelease.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/StoredObjectForms.h"

namespace
{
// Keeps the name and size of every live buffer.
class BufferDevice : public FakeGfxDevice
{
public:
    // What the descriptor and the later naming call told about one buffer; size is in bytes.
    struct Buffer
    {
        std::string name;
        uint32_t size;
        uint32_t target;
    };
    // Keyed by address, so an entry has to go when its buffer is deleted; a later buffer could be
    // given the same address. Its size is the number of buffers created and not yet deleted.
    std::map<const GfxBuffer*, Buffer> live;
    int deleted = 0;

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override
    {
        GfxBuffer* buffer = FakeGfxDevice::CreateBuffer(desc, initialData, flags);
        // The descriptor's size and target are known here, but the name arrives in a separate
        // SetBufferName call, so it starts empty.
        live[buffer] = {"", desc.size, desc.target};
        return buffer;
    }
    // A name must be set between creation and deletion: operator[] would add an entry of size 0
    // for a buffer that is not in the map.
    void SetBufferName(GfxBuffer* buffer, const char* name) override { live[buffer].name = name; }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        // The entry is dropped before the base class deletes the buffer, so the map holds no
        // pointer to a dead one.
        live.erase(buffer);
        ++deleted;
        FakeGfxDevice::DeleteBuffer(buffer);
    }
};

// A sprite quad in units around a centred pivot: 20 x 10 pixels at 100 pixels per unit.
const Vector3f kQuad[4] = {{-0.1f, -0.05f, 0.0f}, {0.1f, -0.05f, 0.0f}, {0.1f, 0.05f, 0.0f}, {-0.1f, 0.05f, 0.0f}};
// Two triangles sharing the diagonal from corner 0 (lower left) to corner 2 (upper right). Six
// 16-bit indices take 12 bytes, the index buffer size the tests expect.
const uint16_t kQuadIndices[6] = {0, 2, 1, 0, 3, 2};

// Writes positions, indices and one sub-mesh, but no texture coordinates. Those stay zero until
// UpdateUVs computes them, which lets a test tell whether it did.
void FillQuad(SpriteRenderData& renderData)
{
    SharedMeshData* data = renderData.AcquireWritableSharedMeshData();
    data->ResizeVertices(4);
    data->ResizeIndices(6);
    std::memcpy(data->indexBuffer.data(), kQuadIndices, sizeof(kQuadIndices));
    int stride = 0;
    // GetChannelPointer also fills in stride. Positions share a stream with the texture
    // coordinates, so consecutive ones lie 12 + 8 = 20 bytes apart and cannot be copied as one
    // block.
    uint8_t* positions = data->vertexData.GetChannelPointer(kShaderChannelVertex, 0, stride);
    for (int i = 0; i < 4; ++i)
        std::memcpy(positions + i * stride, &kQuad[i], sizeof(Vector3f));
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    // Clearing first keeps the count at one sub-mesh even if the data already had some.
    data->subMeshes.clear();
    data->subMeshes.push_back(subMesh);
    // Gives back the reference taken by the acquire at the top; the render data still holds its
    // own.
    data->Release();
}

// Copies the coordinates out by stride, so the result stays valid after the shared data is
// released and can be compared with that of another render data.
std::vector<Vector2f> UVsOf(const SpriteRenderData& renderData)
{
    SharedMeshData* data = renderData.AcquireSharedMeshData();
    std::vector<Vector2f> uvs(data->vertexData.GetVertexCount());
    int stride = 0;
    const uint8_t* source = data->vertexData.GetChannelPointer(kShaderChannelTexCoord0, 0, stride);
    for (size_t i = 0; i < uvs.size(); ++i)
        std::memcpy(&uvs[i], source + i * stride, sizeof(Vector2f));
    data->Release();
    return uvs;
}

class SpriteRenderDataTest : public testing::Test
{
protected:
    // Classes are registered before their runtime type indices are assigned, and both happen
    // before a test produces a texture.
    SpriteRenderDataTest()
    {
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
    }
    // A destructor's body runs before the members are destroyed, so device still exists for the
    // deletions made here. The textures are freed after the queue has been drained.
    ~SpriteRenderDataTest() override
    {
        // Buffer sets given up by the test die while their device lives.
        ProcessDeferredReleases();
        ProcessDeferredReleases();
        for (Object* object : m_Objects)
            DestroyAndFreeObject(object);
    }

    // A 64 x 32 texture; the quad's pixels lie at (8, 4) .. (28, 14).
    SpriteRenderData MakeTexturedQuad()
    {
        // Produced directly as an object, so nothing else frees it; the fixture's list does so at
        // the end of the test.
        Texture2D* texture = static_cast<Texture2D*>(Object::ProduceObject(
            Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1, -1, 0, kTexDim2D));
        SpriteRenderData renderData;
        renderData.texture = PPtr<Texture2D>(texture);
        renderData.textureRect = Rectf(8.0f, 4.0f, 20.0f, 10.0f);
        // Scale and offset from units to texture pixels, for x and then y. The offset is the
        // pivot's pixel: 8 + 0.5 * 20 = 18 and 4 + 0.5 * 10 = 9. Corner 0 gives -0.1 * 100 + 18 =
        // 8 and -0.05 * 100 + 9 = 4; corner 2 gives 28 and 14.
        renderData.uvTransform = Vector4f(100.0f, 18.0f, 100.0f, 9.0f);
        FillQuad(renderData);
        return renderData;
    }

    // The pivot is a fraction of the sprite's rectangle, here its centre, which matches kQuad
    // reaching equally far to both sides of the origin.
    const Vector2f kPivot{0.5f, 0.5f};
    const Rectf kSpriteRect{0.0f, 0.0f, 20.0f, 10.0f};
    BufferDevice device;

private:
    // Textures made by MakeTexturedQuad, destroyed by the fixture. The render data refers to them
    // through PPtr, so they must outlast its use in the test.
    std::vector<Object*> m_Objects;
};

// Copies instead of casting the pointer, since an offset in the stream need not suit T's
// alignment. The caller keeps offset + sizeof(T) within the bytes.
template<typename T>
T ReadAt(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Pins the names, their order, the version and the default values, so a changed field shows up
// here before it breaks data already stored.
TEST_F(SpriteRenderDataTest, AFreshRenderDataStoresItsDefaults)
{
    SpriteRenderData renderData;
    StoredForm stored = StoreRecord(renderData, "SpriteRenderData");

    std::vector<std::string> names;
    // Walks the direct children of the root in stored order; an empty cursor marks the end of the
    // siblings.
    for (TypeTreeCursor child = stored.tree.Root().FirstChild(); !child.IsEmpty(); child = child.NextSibling())
        names.push_back(child.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"texture", "alphaTexture", "m_SubMeshes", "m_IndexBuffer",
                                                "m_VertexData", "textureRect", "textureRectOffset", "atlasRectOffset",
                                                "settingsRaw", "uvTransform", "downscaleMultiplier"}));
    EXPECT_EQ(stored.tree.Root().Node().version, 2);

    // Two null references, no sub-meshes and no index bytes lead the stream.
    for (size_t at = 0; at < 24; ++at)
        EXPECT_EQ(stored.bytes[at], 0u) << at;
    // The two references take 12 bytes each, which puts the sub-mesh count at byte 24 and the
    // index byte count at byte 28.
    EXPECT_EQ(ReadAt<int32_t>(stored.bytes, 24), 0);
    EXPECT_EQ(ReadAt<int32_t>(stored.bytes, 28), 0);
    // The rectangles, settingsRaw, uvTransform and downscaleMultiplier end it.
    const float expected[14] = {0, 0, 0, 0, 0, 0, -1, -1, 0, 1, 0, 1, 0, 1};
    // Counted back from the end, so the size of the vertex data in between does not matter. The 14
    // values are four for textureRect, two for each offset, one for settingsRaw, four for
    // uvTransform and one for downscaleMultiplier. settingsRaw is an integer, but a zero has the
    // same bits as 0.0f.
    const size_t tail = stored.bytes.size() - sizeof(expected);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(ReadAt<float>(stored.bytes, tail + 4 * i), expected[i]) << i;
}

// Runs the same stored bytes through the streamed and the converting read, which must agree on the
// mesh and the settings.
TEST_F(SpriteRenderDataTest, EveryTransferRoundTripsTheMeshAndSettings)
{
    SpriteRenderData source = MakeTexturedQuad();
    source.settingsRaw = 0x1234;
    source.downscaleMultiplier = 0.5f;
    source.UpdateUVs(true, kPivot, kSpriteRect);
    StoredForm stored = StoreRecord(source, "SpriteRenderData");

    SpriteRenderData streamed, converted;
    // The streamed read has to consume the stream exactly; a smaller or larger count would mean
    // that reading and writing disagree on the layout.
    EXPECT_EQ(StreamReadRecord(stored, streamed), stored.bytes.size());
    ConvertingReadRecord(stored, converted, "SpriteRenderData");
    for (SpriteRenderData* read : {&streamed, &converted})
    {
        EXPECT_FALSE(read->WasLastReadRefused());
        EXPECT_EQ(read->texture.GetInstanceID(), source.texture.GetInstanceID());
        EXPECT_EQ(read->textureRect, source.textureRect);
        EXPECT_EQ(read->settingsRaw, 0x1234u);
        EXPECT_EQ(read->downscaleMultiplier, 0.5f);
        EXPECT_EQ(UVsOf(*read).size(), 4u);
        EXPECT_EQ(UVsOf(*read)[2].x, UVsOf(source)[2].x);
        SharedMeshData* data = read->AcquireSharedMeshData();
        ASSERT_EQ(data->subMeshes.size(), 1u);
        EXPECT_EQ(data->subMeshes[0].indexCount, 6u);
        EXPECT_EQ(std::memcmp(data->indexBuffer.data(), kQuadIndices, sizeof(kQuadIndices)), 0);
        data->Release();
        // Transfers leave the flags alone.
        EXPECT_EQ(read->uvDirty, 1);
    }
}

// Version 1 of the render data, with the legacy vertex records.
struct LegacyVertexV1
{
    // Position and texture coordinate interleaved in one record, unlike the channel-based vertex
    // data of version 2.
    Vector3f pos;
    Vector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

// Writes version 1 in two shapes: with the three mesh buffers ahead of the legacy arrays, or with
// the arrays alone. withSubMeshes must be set before storing, because it decides which fields are
// written.
struct RenderDataV1
{
    bool withSubMeshes = false;
    PPtr<Texture2D> texture;
    dynamic_array<SubMesh> subMeshes{kMemTest};
    dynamic_array<uint8_t> indexBuffer{kMemTest};
    VertexData vertexData;
    dynamic_array<LegacyVertexV1> vertices{kMemTest};
    dynamic_array<uint16_t> indices{kMemTest};
    // Differs from the default 0, so a test can tell a value that was read from one left
    // untouched.
    uint32_t settingsRaw = 7;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(texture, "texture");
        if (withSubMeshes)
        {
            transfer.Transfer(subMeshes, "m_SubMeshes");
            transfer.Transfer(indexBuffer, "m_IndexBuffer");
            transfer.Transfer(vertexData, "m_VertexData");
        }
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Transfer(settingsRaw, "settingsRaw");
    }
};

// The legacy arrays must turn into channel-based vertices, a byte index buffer and a single
// sub-mesh that covers all of it.
TEST_F(SpriteRenderDataTest, VersionOneVerticesAndIndicesBecomeOneTriangleSubMesh)
{
    RenderDataV1 legacy;
    // u carries the vertex number, so reading 3.0 at corner 3 shows that order was kept and that
    // uv was not mixed up with pos.
    for (int i = 0; i < 4; ++i)
        legacy.vertices.push_back({kQuad[i], Vector2f(float(i), 0.5f)});
    legacy.indices.assign(kQuadIndices, kQuadIndices + 6);
    StoredForm stored = StoreRecord(legacy, "SpriteRenderData");

    SpriteRenderData renderData;
    ConvertingReadRecord(stored, renderData, "SpriteRenderData");
    EXPECT_EQ(renderData.settingsRaw, 7u);
    SharedMeshData* data = renderData.AcquireSharedMeshData();
    ASSERT_EQ(data->subMeshes.size(), 1u);
    const SubMesh& subMesh = data->subMeshes[0];
    EXPECT_EQ(subMesh.firstByte, 0u);
    EXPECT_EQ(subMesh.indexCount, 6u);
    EXPECT_EQ(subMesh.topology, kPrimitiveTriangles);
    EXPECT_EQ(subMesh.vertexCount, 4u);
    EXPECT_EQ(data->vertexData.GetChannelMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    EXPECT_EQ(std::memcmp(data->indexBuffer.data(), kQuadIndices, sizeof(kQuadIndices)), 0);
    data->Release();
    EXPECT_EQ(UVsOf(renderData)[3].x, 3.0f);
    EXPECT_EQ(UVsOf(renderData)[3].y, 0.5f);
}

// The first part stores both forms with different sizes, three vertices in the buffers against one
// in the legacy array, so the resulting count tells which one was used.
TEST_F(SpriteRenderDataTest, VersionOneWithSubMeshesReadsTheBuffersAndEmptyLegacyDataKeepsTheMesh)
{
    RenderDataV1 legacy;
    legacy.withSubMeshes = true;
    legacy.subMeshes.resize_fill(1);
    legacy.subMeshes[0].indexCount = 3;
    const uint16_t triangle[3] = {0, 1, 2};
    // The index buffer is an array of bytes, so three 16-bit indices are assigned as 6 bytes.
    legacy.indexBuffer.assign(reinterpret_cast<const uint8_t*>(triangle), reinterpret_cast<const uint8_t*>(triangle) + 6);
    legacy.vertexData.Resize(3, (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0), 0,
                             kVertexStreamsDefault, kDefaultVertexChannelFormats);
    legacy.vertices.push_back({kQuad[0], Vector2f(0, 0)});
    legacy.indices.push_back(0);
    StoredForm stored = StoreRecord(legacy, "SpriteRenderData");

    SpriteRenderData renderData;
    ConvertingReadRecord(stored, renderData, "SpriteRenderData");
    SharedMeshData* data = renderData.AcquireSharedMeshData();
    EXPECT_EQ(data->subMeshes[0].indexCount, 3u);
    EXPECT_EQ(data->vertexData.GetVertexCount(), 3u);
    data->Release();

    // Legacy data without indices leaves the mesh as it was.
    RenderDataV1 empty;
    empty.vertices.push_back({kQuad[0], Vector2f(0, 0)});
    StoredForm storedEmpty = StoreRecord(empty, "SpriteRenderData");
    // Starts with a filled mesh, since on an empty one a kept mesh could not be told from one that
    // was never read.
    SpriteRenderData quad = MakeTexturedQuad();
    ConvertingReadRecord(storedEmpty, quad, "SpriteRenderData");
    EXPECT_EQ(UVsOf(quad).size(), 4u);
}

// Covers two faults: an index beyond the vertices, and a sub-mesh range beyond the index buffer.
TEST_F(SpriteRenderDataTest, StoredIndicesOutsideTheMeshAreRefused)
{
    SpriteRenderData source = MakeTexturedQuad();
    SharedMeshData* data = source.AcquireWritableSharedMeshData();
    // Goes to byte 2, the second index. The quad has four vertices, so the valid indices are 0 to
    // 3.
    const uint16_t outside = 9;
    std::memcpy(data->indexBuffer.data() + 2, &outside, 2);
    data->Release();
    StoredForm badIndex = StoreRecord(source, "SpriteRenderData");

    SpriteRenderData fix = MakeTexturedQuad();
    data = fix.AcquireWritableSharedMeshData();
    // Six indices from byte 4 would end at 4 + 12 = 16, past the buffer's 12 bytes.
    data->subMeshes[0].firstByte = 4;
    data->Release();
    StoredForm badRange = StoreRecord(fix, "SpriteRenderData");

    for (const StoredForm* stored : {&badIndex, &badRange})
    {
        SpriteRenderData streamed, converted;
        StreamReadRecord(*stored, streamed);
        ConvertingReadRecord(*stored, converted, "SpriteRenderData");
        for (SpriteRenderData* read : {&streamed, &converted})
        {
            EXPECT_TRUE(read->WasLastReadRefused());
            // A refused read leaves no part of the mesh behind: indices and sub-meshes are both
            // empty.
            SharedMeshData* kept = read->AcquireSharedMeshData();
            EXPECT_TRUE(kept->indexBuffer.empty());
            EXPECT_TRUE(kept->subMeshes.empty());
            kept->Release();
        }
    }
}

// Copies of a render data share one payload, so a read into one copy has to go to a payload of its
// own.
TEST_F(SpriteRenderDataTest, NoTransferChangesAPayloadAnotherCopyShares)
{
    SpriteRenderData original = MakeTexturedQuad();
    SpriteRenderData empty;
    StoredForm other = StoreRecord(empty, "SpriteRenderData");

    SpriteRenderData written(original), streamed(original), converted(original);
    StoreRecord(written, "SpriteRenderData");
    StreamReadRecord(other, streamed);
    ConvertingReadRecord(other, converted, "SpriteRenderData");

    SharedMeshData* kept = original.AcquireSharedMeshData();
    EXPECT_EQ(kept->vertexData.GetVertexCount(), 4u);
    EXPECT_EQ(kept->indexBuffer.size(), 12u);
    kept->Release();
    SharedMeshData* read = streamed.AcquireSharedMeshData();
    EXPECT_EQ(read->vertexData.GetVertexCount(), 0u);
    // Comparing the pointer after its release is sound, because original still holds the payload
    // and its address cannot have been reused.
    EXPECT_NE(read, kept);
    read->Release();
}

// Takes the unrotated coordinates as a base, then expects rotation 1 to swap left and right, 2 to
// swap bottom and top, and 3 to do both.
TEST_F(SpriteRenderDataTest, PackingRotationsMirrorWithinTheTextureRectangle)
{
    SpriteRenderData plain = MakeTexturedQuad();
    plain.UpdateUVs(false, kPivot, kSpriteRect);
    EXPECT_EQ(plain.uvDirty, 0);
    // New coordinates make the uploaded vertices stale, so UpdateUVs clears one flag and sets the
    // other.
    EXPECT_EQ(plain.buffersDirty, 1);
    const std::vector<Vector2f> base = UVsOf(plain);
    // Corner 0 lies at the texture rectangle's lower left texel (8, 4), corner 2 at its upper right (28, 14).
    EXPECT_FLOAT_EQ(base[0].x, 8.0f / 64.0f);
    EXPECT_FLOAT_EQ(base[0].y, 4.0f / 32.0f);
    EXPECT_FLOAT_EQ(base[2].x, 28.0f / 64.0f);
    EXPECT_FLOAT_EQ(base[2].y, 14.0f / 32.0f);

    struct Case
    {
        uint32_t rotation;
        int sameU[4];
        int sameV[4];
    };
    // The corner whose unmirrored u (v) each corner takes.
    const Case cases[] = {{1, {1, 0, 3, 2}, {0, 1, 2, 3}}, {2, {0, 1, 2, 3}, {3, 2, 1, 0}}, {3, {1, 0, 3, 2}, {3, 2, 1, 0}}};
    for (const Case& c : cases)
    {
        SpriteRenderData rotated = MakeTexturedQuad();
        // The other settings bits stay zero. With rotation 1 and the multiplier 0.5, corner 0
        // takes corner 1's u: 0.5 * 28 / 64 = 0.21875.
        rotated.settingsRaw = c.rotation << kSpritePackingRotationShift;
        rotated.downscaleMultiplier = 0.5f;
        rotated.UpdateUVs(false, kPivot, kSpriteRect);
        const std::vector<Vector2f> uvs = UVsOf(rotated);
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_FLOAT_EQ(uvs[corner].x, 0.5f * base[c.sameU[corner]].x) << c.rotation << " " << corner;
            EXPECT_FLOAT_EQ(uvs[corner].y, 0.5f * base[c.sameV[corner]].y) << c.rotation << " " << corner;
        }
    }
}

TEST_F(SpriteRenderDataTest, RotationsAboveThreeAndAMissingTextureLeaveCoordinatesAlone)
{
    SpriteRenderData packed = MakeTexturedQuad();
    // Packed, tight, rotation 11.
    packed.settingsRaw = 0x2D;
    // 0x2D shifted right by two is 11, a rotation without a mirroring of its own. The coordinates
    // keep the zeros FillQuad left, yet the flag is cleared, so the update counts as done.
    packed.UpdateUVs(true, kPivot, kSpriteRect);
    for (const Vector2f& uv : UVsOf(packed))
        EXPECT_EQ(uv.x + uv.y, 0.0f);
    EXPECT_EQ(packed.uvDirty, 0);

    SpriteRenderData untextured;
    FillQuad(untextured);
    untextured.UpdateUVs(true, kPivot, kSpriteRect);
    // Without a texture there is no size to divide by. The flag stays set, so the coordinates
    // still count as out of date.
    EXPECT_EQ(untextured.uvDirty, 1);
}

TEST_F(SpriteRenderDataTest, ResizingGivesTheSpriteLayout)
{
    SharedMeshData data(kMemTest);
    // Begins with another layout on purpose: three channels in split streams and 32-bit indices.
    // The resize calls must replace all of it, not just the counts.
    data.vertexData.Resize(3, 0x7, 0, kVertexStreamsSplit, kDefaultVertexChannelFormats);
    data.indexFormat = kMeshIndexFormat32;
    data.ResizeVertices(5);
    data.ResizeIndices(7);
    EXPECT_EQ(data.vertexData.GetChannelMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    EXPECT_EQ(data.vertexData.GetVertexCount(), 5u);
    EXPECT_EQ(data.vertexData.GetStream(0).stride, 20u);
    EXPECT_EQ(data.vertexData.GetChannel(kShaderChannelTexCoord0).dimension, 2);
    // Seven indices in 14 bytes, so the format went back to 16 bits; GetIndexCount below depends
    // on the same size.
    EXPECT_EQ(data.indexBuffer.size(), 14u);
    EXPECT_EQ(data.GetIndexCount(), 7u);
}

TEST_F(SpriteRenderDataTest, UploadMakesNamedBuffersThatANodeKeepsAfterItsSpriteDies)
{
    SpriteMeshBuffers* nodeBuffers = nullptr;
    {
        SpriteRenderData renderData = MakeTexturedQuad();
        renderData.UpdateUVs(false, kPivot, kSpriteRect);
        renderData.UploadMeshBuffers();
        EXPECT_EQ(renderData.buffersDirty, 0);
        ASSERT_EQ(device.live.size(), 2u);
        // Keyed by name, because the device's map is ordered by address, which changes from run to
        // run. The sizes are 4 vertices * 20 bytes and 6 indices * 2 bytes.
        std::map<std::string, uint32_t> sizes;
        for (const auto& [buffer, info] : device.live)
            sizes[info.name] = info.size;
        EXPECT_EQ(sizes, (std::map<std::string, uint32_t>{{"Sprite-Mesh-VB", 80u}, {"Sprite-Mesh-IB", 12u}}));
        EXPECT_NE(renderData.GetMeshBuffers()->vertexFormat, nullptr);
        EXPECT_EQ(renderData.GetMeshBuffers()->vertexStreams[0].stride, 20u);
        // Takes a reference of its own, as a render node would, before the block ends and destroys
        // the render data.
        nodeBuffers = renderData.AcquireMeshBuffers();
    }
    // The sprite's render data is gone; the node's set still holds both buffers.
    ProcessDeferredReleases();
    EXPECT_EQ(device.live.size(), 2u);
    EXPECT_NE(nodeBuffers->indexBuffer, nullptr);

    // The last reference queues them for the queue's next drain.
    nodeBuffers->Release();
    // Dropping the last reference deletes nothing at once; both buffers live until the drain
    // below.
    EXPECT_EQ(device.live.size(), 2u);
    ProcessDeferredReleases();
    EXPECT_TRUE(device.live.empty());
}

TEST_F(SpriteRenderDataTest, ResetAndReuploadLeaveASharedSetToItsHolders)
{
    SpriteRenderData renderData = MakeTexturedQuad();
    renderData.UploadMeshBuffers();
    SpriteMeshBuffers* held = renderData.AcquireMeshBuffers();
    // Another holder still uses the set, so the render data must move to a different one and mark
    // both its coordinates and its buffers for renewal.
    renderData.ResetDeviceBuffers();
    EXPECT_EQ(renderData.uvDirty, 1);
    EXPECT_EQ(renderData.buffersDirty, 1);
    EXPECT_NE(renderData.GetMeshBuffers(), held);
    EXPECT_EQ(device.deleted, 0);
    renderData.UploadMeshBuffers();
    // Two buffers of the held set and two of the new one. Once held is released and the queue
    // drained, the new pair remains.
    EXPECT_EQ(device.live.size(), 4u);
    held->Release();
    ProcessDeferredReleases();
    EXPECT_EQ(device.live.size(), 2u);
}

TEST_F(SpriteRenderDataTest, VertexColourFollowsTheColourSpace)
{
    // The active colour space is global, so it is put back at the end. The checks in between are
    // EXPECTs, which do not leave the function early.
    const ColorSpace saved = GetActiveColorSpace();
    struct Case
    {
        ColorSpace space;
        uint8_t bytes[4];
    };
    // Gamma: 0.04045 * 255 = 10.3 gives 10, and 127.5 rounds up to 128. Linear: 0.04045 / 12.92 *
    // 255 = 0.8 gives 1, and 0.5 becomes about 0.214, or 55. 1.5 is clamped to 255. Alpha is not
    // converted, so 0.5 gives 128 in both spaces.
    const float values[4] = {0.04045f, 0.5f, 1.0f, 1.5f};
    const Case cases[] = {{kGammaColorSpace, {10, 128, 255, 255}}, {kLinearColorSpace, {1, 55, 255, 255}}};
    for (const Case& c : cases)
    {
        SetActiveColorSpace(c.space);
        for (int i = 0; i < 4; ++i)
        {
            const ColorRGBA32 color = ColorToVertexColor32(ColorRGBAf(values[i], values[i], values[i], 0.5f));
            EXPECT_EQ(color.r, c.bytes[i]) << c.space << " " << values[i];
            EXPECT_EQ(color.b, c.bytes[i]);
            EXPECT_EQ(color.a, 128);
        }
    }
    SetActiveColorSpace(saved);
}

TEST_F(SpriteRenderDataTest, SpriteVertexFormatsFollowNormalsAndTangents)
{
    const uint32_t base = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    EXPECT_EQ(GetSpriteVertexFormats(0)->GetChannelMask(), base);
    EXPECT_EQ(GetSpriteVertexFormats(0x2)->GetChannelMask(), base | 0x2);
    EXPECT_EQ(GetSpriteVertexFormats(0x80)->GetChannelMask(), base | 0x80);
    EXPECT_EQ(GetSpriteVertexFormats(0x82)->GetChannelMask(), base | 0x82);
    // The same pointer, not merely an equal mask: bit 0x10 does not affect the choice, so both
    // requests share one format object.
    EXPECT_EQ(GetSpriteVertexFormats(0x82 | 0x10), GetSpriteVertexFormats(0x82));
}
}
