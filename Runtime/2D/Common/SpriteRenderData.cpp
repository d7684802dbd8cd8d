/*
 * Keeps a sprite's texture placement together with its mesh and device buffers, both reference
 * counted so that copies and render nodes can share them. Methods that change the mesh or the
 * buffers unshare them first, which leaves the other holders with what they had. Changes travel by
 * two flags: UpdateUVs clears uvDirty and sets buffersDirty, and UploadMeshBuffers then creates
 * new buffers and clears it. Buffers of a set that dies go to the deferred release queue. Reading
 * replaces the mesh only when its stored ranges fit.
 */
#include "Runtime/2D/Common/SpriteRenderData.h"

#include <type_traits>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDeferredRelease.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/2D/SpriteFrame/SpriteGeometry.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// The meta flag of the mesh fields, as meshes store them too.
constexpr uint32_t kMeshFieldFlags = 0x1;

// Picks out, at compile time, the reader that can meet older versions, absent fields and swapped
// bytes; the other transfers get none of that code.
template<typename TransferFunction>
inline constexpr bool kIsConvertingRead = std::is_same_v<TransferFunction, ConvertingReadTransfer>;

// The device buffers of a dead set, deleted when the deferred release queue drains.
class RetiredSpriteBuffers final : public GfxRetiredObject
{
public:
    explicit RetiredSpriteBuffers(const MeshBuffers& buffers) : m_IndexBuffer(buffers.indexBuffer)
    {
        for (int stream = 0; stream < kMaxVertexStreams; ++stream)
            m_VertexBuffers[stream] = buffers.vertexStreams[stream].buffer;
    }
    void Destroy() override
    {
        // Buffers die with their device: nothing is left to delete once it is gone.
        if (IsGfxDeviceCreated())
            DeleteBuffers();
        // Frees itself, so the caller must not touch the object afterwards. The label is the one
        // the SpriteMeshBuffers destructor allocates it with.
        FENRA_DELETE(this, kMemSprites);
    }
    void DeleteBuffers()
    {
        GfxDevice& device = GetGfxDevice();
        if (m_IndexBuffer != nullptr)
            device.DeleteBuffer(m_IndexBuffer);
        for (GfxBuffer* buffer : m_VertexBuffers)
            if (buffer != nullptr)
                device.DeleteBuffer(buffer);
    }

private:
    GfxBuffer* m_IndexBuffer;
    GfxBuffer* m_VertexBuffers[kMaxVertexStreams];
};

bool HasDeviceBuffers(const MeshBuffers& buffers)
{
    if (buffers.indexBuffer != nullptr)
        return true;
    for (const VertexStreamSource& stream : buffers.vertexStreams)
        if (stream.buffer != nullptr)
            return true;
    return false;
}

SpriteMeshBuffers* NewMeshBuffers(MemLabelId label)
{
    return FENRA_NEW(SpriteMeshBuffers, label)(label);
}

// The vertex of sprites stored before the sub-mesh records.
struct LegacySpriteVertex
{
    Vector3f pos{0.0f, 0.0f, 0.0f};
    Vector2f uv{0.0f, 0.0f};

    static const char* GetTypeString() { return "SpriteVertex"; }
    void Transfer(ConvertingReadTransfer& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos");
        // Only version 1 vertices stored the coordinates; from version 2 on they stay at zero
        // here.
        if (transfer.IsVersionAtMost(1))
            transfer.Transfer(uv, "uv");
    }
};

// Every sub-mesh's indices inside the index buffer, and every index below the vertex count.
bool StoredMeshFits(const SharedMeshData& data)
{
    // A buffer that ends inside an index is refused: with 2-byte indices, 12 bytes hold 6 of them
    // and 13 bytes fail.
    const uint64_t indexSize = uint64_t(data.GetIndexSize());
    if (data.indexBuffer.size() % indexSize != 0)
        return false;
    // The end of each range is worked out in 64 bits, so large stored values cannot wrap round to
    // a small sum. A sub-mesh at byte 12 with 6 two-byte indices needs 24 bytes.
    for (const SubMesh& subMesh : data.subMeshes)
        if (uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * indexSize > data.indexBuffer.size())
            return false;
    const uint32_t vertexCount = data.vertexData.GetVertexCount();
    const uint32_t indexCount = data.GetIndexCount();
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        uint32_t index = 0;
        // Only indexSize bytes are copied into the zeroed value, so on a little-endian machine a
        // 2-byte index lands in the low half and compares correctly with the vertex count.
        std::memcpy(&index, data.indexBuffer.data() + i * indexSize, size_t(indexSize));
        if (index >= vertexCount)
            return false;
    }
    return true;
}
}

SpriteMeshBuffers::~SpriteMeshBuffers()
{
    if (!HasDeviceBuffers(*this))
        return;
    RetiredSpriteBuffers* retired = FENRA_NEW(RetiredSpriteBuffers, kMemSprites)(*this);
    if (GfxDeferredReleaseFunction release = GetGfxDeferredReleaseFunction())
        release(retired, false);
    else
        // Without the engine's queue (a bare device in a tool or test) nothing
        // else can run them later.
        retired->Destroy();
}

SpriteRenderData::SpriteRenderData()
    : m_MeshData(FENRA_NEW(SharedMeshData, kMemSprites)(kMemSprites)), m_MeshBuffers(NewMeshBuffers(kMemSprites))
{
}

SpriteRenderData::SpriteRenderData(const SpriteRenderData& other)
    : texture(other.texture), alphaTexture(other.alphaTexture), textureRect(other.textureRect),
      textureRectOffset(other.textureRectOffset), atlasRectOffset(other.atlasRectOffset),
      uvTransform(other.uvTransform), downscaleMultiplier(other.downscaleMultiplier),
      settingsRaw(other.settingsRaw), uvDirty(other.uvDirty), buffersDirty(other.buffersDirty),
      m_MeshData(other.AcquireSharedMeshData()), m_MeshBuffers(other.AcquireMeshBuffers())
{
}

SpriteRenderData& SpriteRenderData::operator=(const SpriteRenderData& other)
{
    if (this == &other)
        return *this;
    // The copy takes its references before anything changes; after the swaps it holds the old mesh
    // and buffers and releases them when it goes out of scope.
    SpriteRenderData copy(other);
    std::swap(texture, copy.texture);
    std::swap(alphaTexture, copy.alphaTexture);
    std::swap(textureRect, copy.textureRect);
    std::swap(textureRectOffset, copy.textureRectOffset);
    std::swap(atlasRectOffset, copy.atlasRectOffset);
    std::swap(uvTransform, copy.uvTransform);
    std::swap(downscaleMultiplier, copy.downscaleMultiplier);
    std::swap(settingsRaw, copy.settingsRaw);
    std::swap(uvDirty, copy.uvDirty);
    std::swap(buffersDirty, copy.buffersDirty);
    std::swap(m_MeshData, copy.m_MeshData);
    std::swap(m_MeshBuffers, copy.m_MeshBuffers);
    return *this;
}

SpriteRenderData::~SpriteRenderData()
{
    // Render nodes may still hold the set: its buffers go when the last one lets go.
    m_MeshData->Release();
    m_MeshBuffers->Release();
}

SharedMeshData* SpriteRenderData::AcquireSharedMeshData() const
{
    m_MeshData->AddRef();
    return m_MeshData;
}

// Unsharing comes first, because the reference given to the caller would itself count as sharing.
// The caller writes into this object's own mesh and must release it; an unshare before that
// release finds a count of 2 and moves this object to a copy.
SharedMeshData* SpriteRenderData::AcquireWritableSharedMeshData()
{
    UnshareSharedMeshData();
    return AcquireSharedMeshData();
}

SpriteMeshBuffers* SpriteRenderData::AcquireMeshBuffers() const
{
    m_MeshBuffers->AddRef();
    return m_MeshBuffers;
}

void SpriteRenderData::UnshareSharedMeshData()
{
    // A count of 1 means that no other holder is left. The acquire order keeps later writes to the
    // mesh from moving ahead of this test.
    if (m_MeshData->refCount.load(std::memory_order_acquire) == 1)
        return;
    // Copied before the release, since the old mesh may be freed as soon as this reference is
    // gone.
    SharedMeshData* copy = FENRA_NEW(SharedMeshData, kMemSprites)(kMemSprites, *m_MeshData);
    m_MeshData->Release();
    m_MeshData = copy;
}

// Unlike the mesh, a shared set is replaced by an empty one, so the caller has to create the
// buffers again or mark them dirty.
void SpriteRenderData::UnshareMeshBuffers()
{
    if (m_MeshBuffers->refCount.load(std::memory_order_acquire) == 1)
        return;
    SpriteMeshBuffers* fresh = NewMeshBuffers(kMemVertexData);
    m_MeshBuffers->Release();
    m_MeshBuffers = fresh;
}

void SpriteRenderData::UpdateUVs(bool force, const Vector2f& spritePivot, const Rectf& spriteRect)
{
    if (!uvDirty && !force)
        return;
    const Texture2D* resolved = texture.Resolve();
    // Leaves the flags alone while the texture does not resolve, so a dirty sprite tries again on
    // the next call.
    if (resolved == nullptr)
        return;
    // Must come before the acquire below: with that extra reference the count would be at least 2
    // and every update would copy the mesh.
    UnshareSharedMeshData();
    SharedMeshData* data = AcquireSharedMeshData();
    const VertexData& vertices = data->vertexData;
    int uvStride = 0, positionStride = 0;
    uint8_t* uvs = vertices.GetChannelPointer(kShaderChannelTexCoord0, 0, uvStride);
    const uint8_t* positions = vertices.GetChannelPointer(kShaderChannelVertex, 0, positionStride);
    if (uvs != nullptr && positions != nullptr)
        GenerateSpriteUVs(uvs, uvStride, positions, positionStride, vertices.GetVertexCount(), *resolved, spritePivot,
                          spriteRect, uvTransform, textureRect, textureRectOffset, downscaleMultiplier,
                          GetPackingRotation());
    data->Release();
    // New coordinates make the device copy stale, so the work passes on to UploadMeshBuffers. This
    // also happens when a channel is missing and nothing was written.
    uvDirty = 0;
    buffersDirty = 1;
}

void SpriteRenderData::UploadMeshBuffers()
{
    // Without a device the flag stays set, and the upload happens on a later call.
    if (!buffersDirty || !IsGfxDeviceCreated())
        return;
    // A shared set is left to its other holders with its buffers intact; ReleaseAll then empties
    // only a set that belongs to this object alone.
    UnshareMeshBuffers();
    m_MeshBuffers->ReleaseAll();
    GfxDevice& device = GetGfxDevice();
    SharedMeshData* data = AcquireSharedMeshData();
    const VertexData& vertices = data->vertexData;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        const StreamInfo& info = vertices.GetStream(stream);
        if (vertices.GetVertexCount() == 0 || info.channelMask == 0)
        {
            m_MeshBuffers->ReleaseStream(stream);
            continue;
        }
        GfxBufferDesc desc{};
        desc.size = info.stride * vertices.GetVertexCount();
        desc.target = kGfxBufferTargetVertex;
        desc.usage = kGfxBufferUsageStatic;
        desc.stride = info.stride;
        // All streams lie in one block of memory, each from its own offset; 4 vertices with a
        // stride of 20 make 80 bytes.
        GfxBuffer* buffer = device.CreateBuffer(desc, vertices.GetData() + info.offset, 0);
        device.SetBufferName(buffer, "Sprite-Mesh-VB");
        m_MeshBuffers->vertexStreams[stream] = {buffer, info.stride};
    }
    m_MeshBuffers->vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetChannels());
    if (data->GetIndexCount() != 0)
    {
        GfxBufferDesc desc{};
        desc.size = uint32_t(data->indexBuffer.size());
        desc.target = kGfxBufferTargetIndex;
        desc.usage = kGfxBufferUsageStatic;
        desc.stride = uint32_t(data->GetIndexSize());
        m_MeshBuffers->SetIndexBuffer(desc, data->indexBuffer.data(), false);
        device.SetBufferName(m_MeshBuffers->indexBuffer, "Sprite-Mesh-IB");
    }
    else
        m_MeshBuffers->ReleaseIndexBuffer();
    data->Release();
    buffersDirty = 0;
}

void SpriteRenderData::ResetDeviceBuffers()
{
    UnshareMeshBuffers();
    if (IsGfxDeviceCreated())
        m_MeshBuffers->ReleaseAll();
    MarkDirty();
}

// Transfers.

void SpriteRenderData::ReadLegacyMesh(ConvertingReadTransfer& transfer, SharedMeshData& data)
{
    dynamic_array<LegacySpriteVertex> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    // Data without both keeps the mesh as it was (the preparation reports it incomplete).
    if (vertices.empty() || indices.empty())
        return;
    data.ResizeIndices(uint32_t(indices.size()));
    std::memcpy(data.indexBuffer.data(), indices.data(), indices.size() * sizeof(uint16_t));
    data.ResizeVertices(uint32_t(vertices.size()));
    // The channel pointers are fetched only after ResizeVertices, which may move the vertex
    // memory.
    int positionStride = 0, uvStride = 0;
    uint8_t* positions = data.vertexData.GetChannelPointer(kShaderChannelVertex, 0, positionStride);
    uint8_t* uvs = data.vertexData.GetChannelPointer(kShaderChannelTexCoord0, 0, uvStride);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        std::memcpy(positions + i * positionStride, &vertices[i].pos, sizeof(Vector3f));
        std::memcpy(uvs + i * uvStride, &vertices[i].uv, sizeof(Vector2f));
    }
    // The old layout had no sub-meshes, so one triangle list covers everything: a quad gives 6
    // indices and 4 vertices.
    SubMesh subMesh;
    subMesh.indexCount = uint32_t(indices.size());
    subMesh.topology = kPrimitiveTriangles;
    subMesh.vertexCount = uint32_t(vertices.size());
    data.subMeshes.clear();
    data.subMeshes.push_back(subMesh);
}

template<typename TransferFunction>
void SpriteRenderData::TransferMesh(TransferFunction& transfer, SharedMeshData& data)
{
    bool legacyRead = false;
    transfer.Transfer(data.subMeshes, "m_SubMeshes", kMeshFieldFlags | kAlignBytesFlag);
    if constexpr (kIsConvertingRead<TransferFunction>)
    {
        // Both conditions are needed: an absent sub-mesh field marks the old layout only in data
        // of version 1 or below.
        if (!transfer.DidReadLastField() && transfer.IsVersionAtMost(1))
        {
            ReadLegacyMesh(transfer, data);
            legacyRead = true;
        }
    }
    if (!legacyRead)
    {
        transfer.Transfer(data.indexBuffer, "m_IndexBuffer", kMeshFieldFlags | kAlignBytesFlag);
        transfer.Transfer(data.vertexData, "m_VertexData", kMeshFieldFlags | kAlignBytesFlag);
        if constexpr (kIsConvertingRead<TransferFunction>)
        {
            if (transfer.IsSwappingBytes())
            {
                // The index buffer is read as plain bytes, so the reader cannot swap it; each pair
                // is turned round as one 16-bit index, 01 02 becoming 02 01.
                for (size_t at = 0; at + 1 < data.indexBuffer.size(); at += 2)
                    std::swap(data.indexBuffer[at], data.indexBuffer[at + 1]);
                data.vertexData.SwapByteOrder();
            }
        }
    }
}

template<typename TransferFunction>
void SpriteRenderData::TransferSettings(TransferFunction& transfer)
{
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(atlasRectOffset, "atlasRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
    transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
}

template<typename TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // The vertex data holds no references.
        return;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // Reading fills a private copy; the geometry held before comes back when the stored ranges do not fit.
        SharedMeshData* previous = AcquireSharedMeshData();
        // The reference in previous makes the count at least 2, so this always copies and the old
        // geometry stays untouched during the read.
        UnshareSharedMeshData();
        TransferMesh(transfer, *m_MeshData);
        TransferSettings(transfer);
        m_LastReadRefused = !StoredMeshFits(*m_MeshData);
        // After the swap previous holds the refused mesh, which is released below. Textures and
        // settings keep the values just read.
        if (m_LastReadRefused)
            std::swap(previous, m_MeshData);
        previous->Release();
    }
    else
    {
        if constexpr (TransferFunction::IsWriting())
            UnshareSharedMeshData();
        TransferMesh(transfer, *m_MeshData);
        TransferSettings(transfer);
    }
}

// The template is defined only here, so a transfer type without a line in this list fails to link.
template void SpriteRenderData::Transfer(StreamReadTransfer&);
template void SpriteRenderData::Transfer(StreamWriteTransfer&);
template void SpriteRenderData::Transfer(ConvertingReadTransfer&);
template void SpriteRenderData::Transfer(TypeTreeBuildTransfer&);
template void SpriteRenderData::Transfer(PPtrRemapTransfer&);
