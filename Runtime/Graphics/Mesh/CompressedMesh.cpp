/*
 * Packs a mesh's vertex channels, skin weights and index buffer into quantised bit vectors, and
 * rebuilds a mesh from them. CompressMesh pulls the channels it stores out as plain floats and
 * packs them; DecompressMesh validates first, then lays out fresh vertex data and fills it channel
 * by channel. No vertex count is stored: it is derived from the number of packed positions, and
 * the other per-vertex streams are checked against it. The weight encoder and the weight walker
 * share an implicit format with no per-vertex lengths, so a change to one has to be mirrored in
 * the other.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// The weights of one vertex are whole units that add up to this total; reaching it is what marks
// the end of a vertex in the stream.
constexpr uint32_t kWeightUnits = 31;

// An info word of 0x75 gives set 0 the nibble 5, so dimension 2, set 1 the nibble 7, so dimension
// 4, and leaves sets 2 and 3 absent.
int UVSetDimension(uint32_t uvInfo, int set)
{
    const uint32_t nibble = (uvInfo >> (4 * set)) & 0xFu;
    return (nibble & 4u) != 0 ? int(nibble & 3u) + 1 : 0;
}

// The dimension of each uv set the compressed data holds (0 for absent).
void UVSetDimensions(const CompressedMesh& compressed, uint32_t vertexCount, int dimensions[4])
{
    for (int k = 0; k < 4; ++k)
        dimensions[k] = UVSetDimension(compressed.m_UVInfo, k);
    if (compressed.m_UVInfo == 0 && compressed.m_UV.m_NumItems != 0)
    {
        // Data from before the uv description: one or two sets of pairs.
        dimensions[0] = 2;
        // With 100 vertices, 400 items mean two sets of pairs and any other count is taken as one
        // set; the validity check then refuses fewer than 200.
        dimensions[1] = compressed.m_UV.m_NumItems == uint64_t(vertexCount) * 4 ? 2 : 0;
    }
}

// Walks the weight stream as the decoder does; visit(vertex, slot, weight item,
// bone index item) for each slot it sets. False when a stream ends before n vertices.
template<typename Visit>
bool WalkWeights(const CompressedMesh& compressed, uint32_t vertexCount, Visit&& visit)
{
    const PackedBitVectorInt& weights = compressed.m_Weights;
    const PackedBitVectorInt& bones = compressed.m_BoneIndices;
    uint32_t vertex = 0, slot = 0, total = 0, bone = 0;
    // Items left over after the last vertex are ignored, and a vertex count of zero succeeds at
    // once.
    for (uint32_t item = 0; item < weights.m_NumItems && vertex < vertexCount; ++item)
    {
        if (bone >= bones.m_NumItems)
            return false;
        const uint32_t weight = weights.Get(item);
        visit(vertex, slot, weight, bones.Get(bone));
        total += weight;
        // The units are used up, so this vertex has no further slots and the next item starts a
        // new one. Items 15 and 16 make a two-bone vertex that consumes two bone indices.
        if (total >= kWeightUnits)
        {
            ++vertex, slot = 0, total = 0, bone += 1;
        }
        else if (slot == 2)
        {
            // Three weights that fall short of 31 imply a fourth, which has a bone index but no
            // weight item. Items 12, 9 and 6 sum to 27, so slot 3 gets the remaining 4 units, and
            // the vertex consumes four bone indices.
            if (bone + 1 >= bones.m_NumItems)
                return false;
            visit(vertex, 3, kWeightUnits - total, bones.Get(bone + 1));
            ++vertex, slot = 0, total = 0, bone += 2;
        }
        else
        {
            ++slot, bone += 1;
        }
    }
    // Also false when the items run out in the middle of a vertex, since the counter only moves on
    // once a vertex is complete.
    return vertex >= vertexCount;
}

// Writes one vertex in the form WalkWeights reads: up to three weight items, ending early when
// they reach 31, and one bone index per used slot.
void AppendWeights(const BoneWeights4& weights, dynamic_array<uint32_t>& weightItems, dynamic_array<uint32_t>& boneItems)
{
    // Stays 0 for a vertex whose weights are all zero, which is then written as a full 31 units on
    // the bone of slot 0. A zero weight between used slots keeps its item, because slots are
    // identified by position alone.
    int last = 0;
    for (int slot = 3; slot >= 1; --slot)
        if (weights.weight[slot] != 0.0f)
        {
            last = slot;
            break;
        }
    uint32_t total = 0;
    for (int m = 0; m <= 2 && m <= last && total <= 30; ++m)
    {
        // Rounding down keeps weights that sum to 1 from overshooting 31 before the last slot is
        // reached; negative weights count as 0.
        const uint32_t q = uint32_t(std::max(0.0f, weights.weight[m]) * float(kWeightUnits));
        weightItems.push_back(q);
        boneItems.push_back(uint32_t(weights.boneIndex[m]));
        total += q;
    }
    // Only the bone index goes out for the fourth slot, as its weight is whatever the first three
    // leave. If they already reach 31 the slot is dropped, because the reader will have moved on
    // to the next vertex.
    if (last == 3 && total <= 30)
        boneItems.push_back(uint32_t(weights.boneIndex[3]));
    // The units lost to rounding go to the last item so that the total is exactly 31. Two weights
    // of 0.5 become 15 and 15, then 15 and 16; without this the reader would take the next
    // vertex's items as part of this one.
    if (last <= 2 && total <= 30)
        weightItems.back() += kWeightUnits - total;
}

// z of a unit vector from x and y; (x, y) itself is normalised when it is longer than 1.
Vector3f RebuildUnitVector(float x, float y, bool positiveZ)
{
    // For x = 0.6 and y = 0 this is 0.64, so z is 0.8. Quantised inputs such as (0.8, 0.7) give
    // -0.13, whose square root would be NaN; they are scaled to about (0.753, 0.659) with z = 0.
    const float zz = 1.0f - x * x - y * y;
    float z = 0.0f;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
    }
    return Vector3f(x, y, positiveZ ? z : -z);
}
}

template<typename TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Vertices, "m_Vertices");
    transfer.Transfer(m_UV, "m_UV");
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_Tangents, "m_Tangents");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_NormalSigns, "m_NormalSigns");
    transfer.Transfer(m_TangentSigns, "m_TangentSigns");
    transfer.Transfer(m_FloatColors, "m_FloatColors");
    transfer.Transfer(m_BoneIndices, "m_BoneIndices");
    transfer.Transfer(m_Triangles, "m_Triangles");
    transfer.Transfer(m_UVInfo, "m_UVInfo");
}

// The template body is visible only in this source file, so each transfer type used elsewhere
// needs an instantiation here to link.
template void CompressedMesh::Transfer(StreamReadTransfer&);
template void CompressedMesh::Transfer(StreamWriteTransfer&);
template void CompressedMesh::Transfer(ConvertingReadTransfer&);
template void CompressedMesh::Transfer(TypeTreeBuildTransfer&);
template void CompressedMesh::Transfer(PPtrRemapTransfer&);

void CompressMesh(CompressedMesh& out, const Mesh& mesh, const MeshCompressionBits& bits)
{
    // Starts from empty vectors so that absent channels hold no items, and from a zero m_UVInfo,
    // into which the uv loop only ORs bits.
    out = CompressedMesh();
    const uint32_t n = mesh.GetVertexCount();
    const SharedMeshData& data = mesh.GetSharedData();
    dynamic_array<float> values(kMemTempAlloc);
    // Every call refills the same buffer, so the returned pointer is good only until the next
    // call; each result is packed or copied before then.
    auto extract = [&](int channel, int dimension) {
        values.resize_fill(size_t(n) * dimension, 0.0f);
        mesh.ExtractChannelAsFloats(channel, dimension, values.data());
        return values.data();
    };

    if (mesh.HasChannel(kShaderChannelVertex))
        out.m_Vertices.Pack(extract(kShaderChannelVertex, 3), 3, 12, int(n), bits.position, 0);

    // The bytes are split into 16-bit words without regard to the index width, so a 32-bit index
    // simply takes two words.
    dynamic_array<uint16_t> words(data.indexBuffer.size() / 2, 0, kMemTempAlloc);
    if (!words.empty())
        std::memcpy(words.data(), data.indexBuffer.data(), words.size() * 2);
    out.m_Triangles.Pack(words.data(), uint32_t(words.size()));

    dynamic_array<float> uvs(kMemTempAlloc);
    for (int k = 0; k < 4; ++k)
    {
        const int channel = kShaderChannelTexCoord0 + k;
        if (!mesh.HasChannel(channel))
            continue;
        const int dimension = mesh.GetVertexData().GetChannel(channel).dimension;
        // A two-component set 1 adds (1 | 4) << 4, which is 0x50. An absent set leaves its nibble
        // zero and contributes no values.
        out.m_UVInfo |= uint32_t((dimension - 1) | 4) << (4 * k);
        const float* set = extract(channel, dimension);
        uvs.insert(uvs.end(), set, set + size_t(n) * dimension);
    }
    // All sets go in as one run of floats, so they share a single start and range.
    if (!uvs.empty())
        out.m_UV.Pack(uvs.data(), int(uvs.size()), 0, 1, bits.uv, kPackWidenByRange);

    // Directions keep x and y; the sign of z (and of a tangent's w) goes apart.
    auto packDirections = [&](int channel, int dimension, PackedBitVectorFloat& xy, PackedBitVectorInt& signs) {
        const float* v = extract(channel, dimension);
        // Takes two floats out of every 12 bytes for normals or 16 for tangents, stepping over z
        // and w.
        xy.Pack(v, 2, dimension * 4, int(n), bits.normal, 0);
        dynamic_array<uint32_t> signItems(kMemTempAlloc);
        for (uint32_t i = 0; i < n; ++i)
        {
            // A tangent has two entries in a row, z at 2i and w at 2i + 1, while a normal has just
            // one at i. Zero counts as negative.
            signItems.push_back(v[size_t(i) * dimension + 2] > 0.0f ? 1u : 0u);
            if (dimension == 4)
                signItems.push_back(v[size_t(i) * dimension + 3] > 0.0f ? 1u : 0u);
        }
        signs.Pack(signItems.data(), uint32_t(signItems.size()));
    };
    if (mesh.HasChannel(kShaderChannelNormal))
        packDirections(kShaderChannelNormal, 3, out.m_Normals, out.m_NormalSigns);
    if (mesh.HasChannel(kShaderChannelTangent))
        packDirections(kShaderChannelTangent, 4, out.m_Tangents, out.m_TangentSigns);
    if (mesh.HasChannel(kShaderChannelColor))
        out.m_FloatColors.Pack(extract(kShaderChannelColor, 4), 4, 16, int(n), bits.color, 0);

    if (!data.skin.empty())
    {
        dynamic_array<uint32_t> weightItems(kMemTempAlloc), boneItems(kMemTempAlloc);
        for (const BoneWeights4& weights : data.skin)
            AppendWeights(weights, weightItems, boneItems);
        out.m_Weights.Pack(weightItems.data(), uint32_t(weightItems.size()));
        out.m_BoneIndices.Pack(boneItems.data(), uint32_t(boneItems.size()));
    }
}

bool IsCompressedMeshValid(const CompressedMesh& c)
{
    const PackedBitVectorFloat* floats[] = {&c.m_Vertices, &c.m_UV, &c.m_Normals, &c.m_Tangents, &c.m_FloatColors};
    const PackedBitVectorInt* integers[] = {&c.m_Weights, &c.m_NormalSigns, &c.m_TangentSigns, &c.m_BoneIndices,
                                            &c.m_Triangles};
    // Zero-bit vectors hold any count in no data: cap what they may claim.
    const uint32_t maxItems = 1u << 24;
    for (const PackedBitVectorFloat* vector : floats)
        if (!vector->IsConsistent() || vector->m_NumItems > maxItems)
            return false;
    for (const PackedBitVectorInt* vector : integers)
        if (!vector->IsConsistent() || vector->m_NumItems > maxItems)
            return false;
    if (c.m_Vertices.m_NumItems % 3 != 0)
        return false;
    // Without positions this is 0, so any normals, tangents or colours make the data invalid.
    const uint64_t n = c.m_Vertices.m_NumItems / 3;
    if (c.m_Normals.m_NumItems != 0 && (c.m_Normals.m_NumItems != 2 * n || c.m_NormalSigns.m_NumItems != n))
        return false;
    if (c.m_Tangents.m_NumItems != 0 && (c.m_Tangents.m_NumItems != 2 * n || c.m_TangentSigns.m_NumItems != 2 * n))
        return false;
    if (c.m_FloatColors.m_NumItems != 0 && c.m_FloatColors.m_NumItems != 4 * n)
        return false;
    int dimensions[4];
    UVSetDimensions(c, uint32_t(n), dimensions);
    uint64_t uvItems = 0;
    for (int dimension : dimensions)
        uvItems += n * uint64_t(dimension);
    // Surplus uv values are tolerated; only a shortage would make the unpacking run past the end.
    if (c.m_UV.m_NumItems < uvItems)
        return false;
    // The visitor does nothing: the walk is run for its result, which lets DecompressMesh repeat
    // it later without checking.
    if (c.m_Weights.m_NumItems != 0 && !WalkWeights(c, uint32_t(n), [](uint32_t, uint32_t, uint32_t, uint32_t) {}))
        return false;
    return true;
}

bool DecompressMesh(const CompressedMesh& c, Mesh& mesh)
{
    // Has to come before the first write to the mesh, so that a refusal leaves it untouched.
    if (!IsCompressedMeshValid(c))
    {
        ErrorString("Corrupt compressed mesh");
        return false;
    }
    const uint32_t n = c.m_Vertices.m_NumItems / 3;
    SharedMeshData& data = mesh.GetWritableSharedData();
    data.indexBuffer.resize_uninitialized(size_t(c.m_Triangles.m_NumItems) * 2);
    {
        dynamic_array<uint16_t> words(c.m_Triangles.m_NumItems, 0, kMemTempAlloc);
        c.m_Triangles.Unpack(words.data());
        if (!words.empty())
            std::memcpy(data.indexBuffer.data(), words.data(), words.size() * 2);
    }

    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    uint32_t channels = 0;
    if (c.m_Vertices.m_NumItems != 0)
        channels |= 1u << kShaderChannelVertex;
    if (c.m_Normals.m_NumItems != 0)
        channels |= 1u << kShaderChannelNormal;
    int dimensions[4];
    UVSetDimensions(c, n, dimensions);
    for (int k = 0; k < 4; ++k)
        if (dimensions[k] != 0)
        {
            channels |= 1u << (kShaderChannelTexCoord0 + k);
            formats.channels[kShaderChannelTexCoord0 + k] = {kChannelFormatFloat, uint8_t(dimensions[k])};
        }
    if (c.m_Tangents.m_NumItems != 0)
        channels |= 1u << kShaderChannelTangent;
    // Colours keep the default byte format unless their packed range leaves 0 to 1, where bytes
    // would clip them.
    const bool floatColors = c.m_FloatColors.m_Start < 0.0f || c.m_FloatColors.m_Start + c.m_FloatColors.m_Range > 1.0f;
    if (c.m_FloatColors.m_NumItems != 0)
    {
        channels |= 1u << kShaderChannelColor;
        if (floatColors)
            formats.channels[kShaderChannelColor] = {kChannelFormatFloat, 4};
    }
    // Slots the weight stream does not reach stay zero.
    data.skin.clear_dealloc();
    // Sized here because the weight walk at the end writes into it by vertex index.
    if (c.m_Weights.m_NumItems != 0)
        data.skin.resize_fill(n, BoneWeights4{});
    {
        // Every channel laid out anew.
        VertexData empty;
        data.vertexData.Swap(empty);
    }
    mesh.ResizeVerticesWithFormats(n, channels, formats);
    VertexData& vertices = mesh.GetWritableSharedData().vertexData;

    int stride = 0;
    if (uint8_t* p = vertices.GetChannelPointer(kShaderChannelVertex, 0, stride))
        c.m_Vertices.Unpack(reinterpret_cast<float*>(p), 3, stride, 0);
    // Position of the current set within m_UV. With 100 vertices and dimensions 2, 0 and 3, set 0
    // starts at 0 and set 2 at 200.
    uint32_t firstValue = 0;
    for (int k = 0; k < 4; ++k)
    {
        if (dimensions[k] == 0)
            continue;
        if (uint8_t* p = vertices.GetChannelPointer(kShaderChannelTexCoord0 + k, 0, stride))
            c.m_UV.Unpack(reinterpret_cast<float*>(p), dimensions[k], stride, firstValue, int(n));
        firstValue += n * uint32_t(dimensions[k]);
    }
    // Scratch space shared by normals and tangents, each unpacking over the whole of it before
    // reading.
    dynamic_array<float> xy(size_t(n) * 2, 0.0f, kMemTempAlloc);
    if (c.m_Normals.m_NumItems != 0 && c.m_Vertices.m_NumItems >= 3)
    {
        c.m_Normals.Unpack(xy.data(), 2, 8, 0);
        uint8_t* p = vertices.GetChannelPointer(kShaderChannelNormal, 0, stride);
        for (uint32_t i = 0; p != nullptr && i < n; ++i, p += stride)
        {
            const Vector3f normal = RebuildUnitVector(xy[2 * i], xy[2 * i + 1], c.m_NormalSigns.Get(i) != 0);
            std::memcpy(p, &normal, sizeof(normal));
        }
    }
    if (c.m_Tangents.m_NumItems != 0)
    {
        c.m_Tangents.Unpack(xy.data(), 2, 8, 0);
        uint8_t* p = vertices.GetChannelPointer(kShaderChannelTangent, 0, stride);
        for (uint32_t i = 0; p != nullptr && i < n; ++i, p += stride)
        {
            const Vector3f t = RebuildUnitVector(xy[2 * i], xy[2 * i + 1], c.m_TangentSigns.Get(2 * i) != 0);
            // Only the sign of w was stored, so it comes back as exactly 1 or -1.
            const float tangent[4] = {t.x, t.y, t.z, c.m_TangentSigns.Get(2 * i + 1) != 0 ? 1.0f : -1.0f};
            std::memcpy(p, tangent, sizeof(tangent));
        }
    }
    if (c.m_FloatColors.m_NumItems != 0)
    {
        dynamic_array<float> colors(size_t(n) * 4, 0.0f, kMemTempAlloc);
        c.m_FloatColors.Unpack(colors.data(), 4, 16, 0);
        uint8_t* p = vertices.GetChannelPointer(kShaderChannelColor, 0, stride);
        for (uint32_t i = 0; p != nullptr && i < n; ++i, p += stride)
        {
            // Floats are copied as they are; bytes are clamped and rounded to nearest, so 0.5
            // becomes 128.
            if (floatColors)
                std::memcpy(p, &colors[size_t(i) * 4], 16);
            else
                for (int component = 0; component < 4; ++component)
                    p[component] = uint8_t(std::clamp(colors[size_t(i) * 4 + component], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    if (c.m_Weights.m_NumItems != 0)
    {
        SharedMeshData& skinned = mesh.GetWritableSharedData();
        // Each unit is worth 1/31, so a weight of 0.5 stored as 15 returns as about 0.484, and its
        // partner stored as 16 as about 0.516.
        WalkWeights(c, n, [&](uint32_t vertex, uint32_t slot, uint32_t weight, uint32_t bone) {
            skinned.skin[vertex].weight[slot] = float(weight) / float(kWeightUnits);
            skinned.skin[vertex].boneIndex[slot] = int32_t(bone);
        });
    }
    // Reported last, once the channels and the skin hold their final values.
    mesh.SetChanged(channels, true);
    return true;
}
