/*
 * Counts primitives, reads indices of either width out of a raw byte buffer, and copies or resizes
 * mesh geometry. GetAvailableIndexCount gives the bound that GetIndex relies on, as the latter
 * checks no range.
 */
#include "Runtime/Graphics/Mesh/SharedMeshData.h"

#include <cstring>

// Integer division drops incomplete primitives. A quad counts as two triangles, so 10 quad indices
// give 2 * (10 / 4) = 4.
int GetPrimitiveCount(int topology, uint32_t n)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return int(n / 3);
        case kPrimitiveTriangleStrip: return n > 2 ? int(n - 2) : 0;
        case kPrimitiveQuads: return int(2 * (n / 4));
        case kPrimitiveLines: return int(n / 2);
        case kPrimitiveLineStrip: return n > 1 ? int(n - 1) : 0;
        case kPrimitivePoints: return int(n);
        default: return 0;
    }
}

SharedMeshData::SharedMeshData(MemLabelId memLabel)
    : SharedRenderData(memLabel), indexBuffer(kMemVertexData), subMeshes(memLabel), bindPose(kMemVertexData),
      skin(kMemVertexData), skin2(kMemVertexData), skin1(kMemVertexData)
{
}

SharedMeshData::SharedMeshData(MemLabelId memLabel, const SharedMeshData& source)
    : SharedRenderData(memLabel), vertexData(source.vertexData, source.vertexData.GetChannelMask()),
      indexBuffer(source.indexBuffer), subMeshes(source.subMeshes), bindPose(source.bindPose), skin(source.skin),
      skin2(source.skin2), skin1(source.skin1), indexFormat(source.indexFormat)
{
}

uint32_t SharedMeshData::GetAvailableIndexCount(const SubMesh& subMesh) const
{
    const uint64_t size = indexBuffer.size();
    // Without this return the unsigned subtraction below would wrap when firstByte lies past the
    // end.
    if (subMesh.firstByte >= size)
        return 0;
    // With 100 bytes, firstByte 90 and 16-bit indices, 5 fit, so an indexCount of 8 is cut to 5.
    const uint64_t available = (size - subMesh.firstByte) / uint32_t(GetIndexSize());
    return available < subMesh.indexCount ? uint32_t(available) : subMesh.indexCount;
}

uint32_t SharedMeshData::GetIndex(const SubMesh& subMesh, uint32_t i) const
{
    // The stored index is returned as it is; baseVertex is not added.
    const uint8_t* bytes = indexBuffer.data() + subMesh.firstByte;
    if (indexFormat == kMeshIndexFormat32)
    {
        uint32_t value;
        std::memcpy(&value, bytes + size_t(i) * 4, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, bytes + size_t(i) * 2, 2);
    return value;
}

void SharedMeshData::ResizeVertices(uint32_t count)
{
    constexpr uint32_t kSpriteChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    // Both channels are always passed as added, so their formats become the default ones.
    vertexData.Resize(count, kSpriteChannels, kAllShaderChannelsMask & ~kSpriteChannels, kVertexStreamsDefault,
                      kDefaultVertexChannelFormats);
}

void SharedMeshData::ResizeIndices(uint32_t count)
{
    // Set along with the byte size, because GetIndexCount derives its count from both.
    indexFormat = kMeshIndexFormat16;
    indexBuffer.resize_uninitialized(size_t(count) * sizeof(uint16_t));
}
