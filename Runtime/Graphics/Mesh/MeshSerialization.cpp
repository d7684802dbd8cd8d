// The stored form of a mesh in every transfer kind: raw or compressed
// geometry, the per-channel arrays of older meshes, byte-swapped data, and
// the refusal of stored ranges that reach past their data.

#include <type_traits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Every field of the mesh's own table carries these meta flags.
constexpr uint32_t kMeshFieldFlags = 0x1;

// Only this transfer kind deals with older versions and swapped bytes here. Tested with if
// constexpr, it keeps the other kinds from instantiating calls to its special methods.
template<typename TransferFunction>
inline constexpr bool kIsConvertingRead = std::is_same_v<TransferFunction, ConvertingReadTransfer>;

// The four colour bytes of older meshes, stored as one number.
struct StoredColor32
{
    uint32_t rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
};

// The channels of meshes stored before the vertex data record (version 5 and older).
struct LegacyChannels
{
    explicit LegacyChannels(MemLabelId label)
        : vertices(label), uv(label), uv1(label), tangents(label), normals(label), colors(label)
    {
    }
    dynamic_array<Vector3f> vertices;
    dynamic_array<Vector2f> uv;
    dynamic_array<Vector2f> uv1;
    dynamic_array<Vector4f> tangents;
    dynamic_array<Vector3f> normals;
    dynamic_array<StoredColor32> colors;

    // Read in stored order, at the place where newer meshes have m_VertexData. The arrays may
    // differ in length; ApplyLegacyChannels evens that out.
    void Read(ConvertingReadTransfer& transfer)
    {
        transfer.Transfer(vertices, "m_Vertices");
        transfer.Transfer(uv, "m_UV");
        transfer.Transfer(uv1, "m_UV1");
        transfer.Transfer(tangents, "m_Tangents");
        transfer.Transfer(normals, "m_Normals");
        transfer.Transfer(colors, "m_Colors");
    }
};
}

// Version 2 stores the topology where version 1 had an isTriStrip number, so a converting read
// picks the field by the stored version. Both sit between indexCount and baseVertex, which leaves
// the rest of the record common to both.
template<typename TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    if constexpr (kIsConvertingRead<TransferFunction>)
    {
        if (transfer.IsVersionAtMost(1))
        {
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
        }
        else
            transfer.Transfer(topology, "topology");
    }
    else
        transfer.Transfer(topology, "topology");
    transfer.Transfer(baseVertex, "baseVertex");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

// Each element has its own field name instead of being part of an array. Names and order belong to
// the stored form.
template<typename TransferFunction>
void BoneWeights4::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(weight[0], "weight[0]");
    transfer.Transfer(weight[1], "weight[1]");
    transfer.Transfer(weight[2], "weight[2]");
    transfer.Transfer(weight[3], "weight[3]");
    transfer.Transfer(boneIndex[0], "boneIndex[0]");
    transfer.Transfer(boneIndex[1], "boneIndex[1]");
    transfer.Transfer(boneIndex[2], "boneIndex[2]");
    transfer.Transfer(boneIndex[3], "boneIndex[3]");
}

bool Mesh::StoredRangesFit() const
{
    const SharedMeshData& data = *m_SharedData;
    // The sum is formed in 64 bits: 0x80000000 indices of 2 bytes would wrap to 0 in 32 bits and
    // pass. With firstByte 12 and 6 such indices the range ends at 24, so a 24-byte buffer fits
    // and a 22-byte one is refused.
    const uint64_t indexSize = uint64_t(data.GetIndexSize());
    for (const SubMesh& subMesh : data.subMeshes)
        if (uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * indexSize > data.indexBuffer.size())
            return false;
    return m_Shapes.IsConsistent();
}

// Sets the channel mask from the arrays that hold something, then the layout, then copies the
// values. The argument must point to a LegacyChannels; it is passed as void because that type is
// local to this unit.
void Mesh::ApplyLegacyChannels(const void* legacyChannels)
{
    const LegacyChannels& legacy = *static_cast<const LegacyChannels*>(legacyChannels);
    const uint32_t vertexCount = uint32_t(legacy.vertices.size());
    uint32_t channels = vertexCount != 0 ? 1u << kShaderChannelVertex : 0u;
    channels |= legacy.normals.empty() ? 0u : 1u << kShaderChannelNormal;
    channels |= legacy.colors.empty() ? 0u : 1u << kShaderChannelColor;
    channels |= legacy.uv.empty() ? 0u : 1u << kShaderChannelTexCoord0;
    channels |= legacy.uv1.empty() ? 0u : 1u << kShaderChannelTexCoord1;
    channels |= legacy.tangents.empty() ? 0u : 1u << kShaderChannelTangent;
    // Channels the mesh already has keep their format and the others get the default, so
    // HasChannel must be asked before SetVertexCountAndChannels changes the channel set.
    VertexChannelFormats formats = m_SharedData->vertexData.GetChannelFormats();
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (!HasChannel(channel))
            formats.channels[channel] = kDefaultVertexChannelFormats.channels[channel];
    SetVertexCountAndChannels(vertexCount, channels, 0, formats);
    // The positions decide the vertex count and longer arrays are cut to it: with 100 positions,
    // 120 uv entries copy 100, while 80 copy 80. The format passed matches the element type of the
    // source array.
    auto copy = [&](int channel, const void* values, size_t count, ChannelFormat format) {
        CopyIntoChannel(channel, values, uint32_t(std::min<size_t>(count, vertexCount)), format);
    };
    copy(kShaderChannelVertex, legacy.vertices.data(), legacy.vertices.size(), {kChannelFormatFloat, 3});
    copy(kShaderChannelNormal, legacy.normals.data(), legacy.normals.size(), {kChannelFormatFloat, 3});
    copy(kShaderChannelColor, legacy.colors.data(), legacy.colors.size(), {kChannelFormatColor, 4});
    copy(kShaderChannelTexCoord0, legacy.uv.data(), legacy.uv.size(), {kChannelFormatFloat, 2});
    copy(kShaderChannelTexCoord1, legacy.uv1.data(), legacy.uv1.size(), {kChannelFormatFloat, 2});
    copy(kShaderChannelTangent, legacy.tangents.data(), legacy.tangents.size(), {kChannelFormatFloat, 4});
}

// Reading, writing and type tree building run the same calls, so their order is the stored order.
// A read builds the new geometry beside the old and decides at the end which one the mesh keeps.
template<typename TransferFunction>
void Mesh::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(8);
    constexpr bool kReading = TransferFunction::IsReading();
    constexpr bool kConverting = kIsConvertingRead<TransferFunction>;
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // The remap visits the vertex data only and returns before any reading or compression
        // step.
        UnshareMeshData();
        transfer.Transfer(m_SharedData->vertexData, "m_VertexData", kMeshFieldFlags);
        return;
    }
    // Reads go into a private copy; the geometry held before stays for a refusal.
    SharedMeshData* previous = kReading ? AcquireSharedMeshData() : nullptr;
    // A read moves the current shapes aside and fills an empty set; a refusal swaps them back.
    BlendShapeData previousShapes(GetMemoryLabel());
    if constexpr (kReading)
        std::swap(previousShapes, m_Shapes);
    // The reference above must be taken first: it keeps the previous data alive once m_SharedData
    // points to the private copy.
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    // Holds for writing, where the level is already known. An object state copy carries raw
    // geometry whatever the level.
    const bool compressed = m_MeshCompression != 0 && (transfer.GetFlags() & kTransferObjectStateCopy) == 0;

    transfer.Transfer(data.subMeshes, "m_SubMeshes", kMeshFieldFlags);
    transfer.Transfer(m_Shapes, "m_Shapes", kMeshFieldFlags);
    transfer.Transfer(data.bindPose, "m_BindPose", kMeshFieldFlags | kAlignBytesFlag);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kMeshFieldFlags | kAlignBytesFlag);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kMeshFieldFlags);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kMeshFieldFlags);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kMeshFieldFlags);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kMeshFieldFlags);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kMeshFieldFlags | kAlignBytesFlag);
    // Has to precede the index buffer, whose byte swap depends on the index width.
    transfer.Transfer(data.indexFormat, "m_IndexFormat", kMeshFieldFlags);
    // The read decides the form by the level it just read.
    const bool storedCompressed =
        kReading ? m_MeshCompression != 0 && (transfer.GetFlags() & kTransferObjectStateCopy) == 0 : compressed;

    // Raw geometry, or empty stand-ins while the compressed form carries it.
    dynamic_array<uint8_t> emptyIndices(kMemTempAlloc);
    dynamic_array<BoneWeights4> emptySkin(kMemTempAlloc);
    VertexData emptyVertices;
    // Both forms go through the same calls, so the field sequence does not depend on compression.
    // A compressed write stores empty raw arrays, and a compressed read puts what it finds there
    // into temporaries that are dropped.
    dynamic_array<uint8_t>& indexBuffer = storedCompressed ? emptyIndices : data.indexBuffer;
    dynamic_array<BoneWeights4>& skin = storedCompressed ? emptySkin : data.skin;
    VertexData& vertices = storedCompressed ? emptyVertices : data.vertexData;
    bool legacyRead = false;
    LegacyChannels legacy(kMemTempAlloc);
    transfer.Transfer(indexBuffer, "m_IndexBuffer", kMeshFieldFlags | kAlignBytesFlag);
    if constexpr (kConverting)
    {
        if (!storedCompressed && transfer.IsSwappingBytes())
            SwapIndexByteOrder();
    }
    transfer.Transfer(skin, "m_Skin", kMeshFieldFlags | kAlignBytesFlag);
    if constexpr (kConverting)
    {
        // Older meshes have separate channel arrays in place of m_VertexData. They are only
        // collected here and applied once all fields are read.
        if (!storedCompressed && transfer.IsVersionAtMost(5))
        {
            legacy.Read(transfer);
            legacyRead = true;
        }
    }
    if (!legacyRead)
    {
        transfer.Transfer(vertices, "m_VertexData", kMeshFieldFlags | kAlignBytesFlag);
        if constexpr (kConverting)
            if (!storedCompressed && transfer.IsSwappingBytes())
                vertices.SwapByteOrder();
    }

    CompressedMesh compressedMesh;
    // Without compression the record is still written, but empty. Levels above 3 use the bit
    // counts of level 3.
    if constexpr (!kReading)
        if (compressed)
            CompressMesh(compressedMesh, *this, kMeshCompressionBitCounts[std::min<int>(m_MeshCompression, 3)]);
    // A converting read may find no such field, and decompression is then skipped.
    bool compressedStored = true;
    if constexpr (kConverting)
        compressedStored = transfer.TransferIfPresent(compressedMesh, "m_CompressedMesh");
    else
        transfer.Transfer(compressedMesh, "m_CompressedMesh", kMeshFieldFlags);
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kMeshFieldFlags);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kMeshFieldFlags);
    // Baked cooking output becomes the shared kit meshes on reading; it is
    // always written empty (the player cooks what the usage flags ask for).
    dynamic_array<uint8_t> bakedConvex(kMemTempAlloc), bakedTriangles(kMemTempAlloc);
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", kMeshFieldFlags | kAlignBytesFlag);
    transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh", kMeshFieldFlags | kAlignBytesFlag);
    if constexpr (kReading)
        m_CookedMeshes.AdoptBaked(bakedConvex, bakedTriangles);

    if constexpr (kReading)
    {
        // Legacy or compressed geometry has to be in place before the check, which compares the
        // ranges with the final index buffer. A failed decompression skips the check and its
        // message, and is refused as well.
        bool accepted = true;
        if (legacyRead)
            ApplyLegacyChannels(&legacy);
        if (storedCompressed && compressedStored)
            accepted = DecompressMesh(compressedMesh, *this);
        if (accepted && !StoredRangesFit())
        {
            ErrorStringWithInstanceID(FormatString("Mesh '%s': stored sub-meshes or blend shapes reach past their "
                                                   "data; the mesh keeps its geometry.",
                                                   GetName()),
                                      GetInstanceID());
            accepted = false;
        }
        // Either path gives up one of the two references held: acceptance drops the previous data,
        // refusal drops the private copy and hands the kept reference back to m_SharedData.
        if (accepted)
            previous->Release();
        else
        {
            // Back to the geometry held before, with its own index format.
            m_SharedData->Release();
            m_SharedData = previous;
            std::swap(previousShapes, m_Shapes);
        }
        // Done after a refusal too, since the mesh data was replaced and put back in the meantime.
        ResetSkinCaches();
        m_ChangeFlags |= kVerticesChanged | kIndicesChanged;
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Mesh, NamedObject)

// The sprite render data stores its sub-meshes through the same record.
template void SubMesh::Transfer(StreamReadTransfer&);
// The template is defined in this unit, so each transfer kind used elsewhere needs its
// instantiation here to link.
template void SubMesh::Transfer(StreamWriteTransfer&);
template void SubMesh::Transfer(ConvertingReadTransfer&);
template void SubMesh::Transfer(TypeTreeBuildTransfer&);
template void SubMesh::Transfer(PPtrRemapTransfer&);
