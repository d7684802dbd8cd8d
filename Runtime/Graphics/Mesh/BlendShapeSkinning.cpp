/*
 * Adds weighted blend-shape frames to vertices on the CPU. ForEachWeightedFrame turns channel
 * weights into one or two frames with their shares, and both public paths use it, so they choose
 * the same frames. ApplyBlendShapes copies the source vertices and then adds frame after frame to
 * the whole buffer; ApplyBlendShapesToFourVertices looks up four vertices in each frame instead
 * and adds to values the caller has already filled in.
 */
#include "Runtime/Graphics/Mesh/BlendShapeSkinning.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/SkinMeshInfo.h"

namespace
{
// The frames of the record's weighted channels and the weight of each:
// visit(frame index, weight). Channels or frames outside the data are skipped.
template<typename Visit>
void ForEachWeightedFrame(const SkinMeshInfo& info, Visit&& visit)
{
    // blendShapes and blendShapeWeights must not be null here; both callers check them first.
    const BlendShapeData& data = *info.blendShapes;
    const int channelCount = std::min<int>(info.blendShapeCount, int(data.channels.size()));
    // A frame needs both a shape and a full weight, so an empty fullWeights list yields no frames.
    const int frameLimit = int(std::min(data.shapes.size(), data.fullWeights.size()));
    for (int c = 0; c < channelCount; ++c)
    {
        const float weight = info.blendShapeWeights[c];
        // Written as a negated comparison so that a NaN weight is skipped as well.
        if (!(weight > kBlendShapeWeightEpsilon))
            continue;
        const MeshBlendShapeChannel& channel = data.channels[c];
        const int first = channel.frameIndex, count = channel.frameCount;
        // Subtracting from the limit avoids the overflow that first + count could have.
        if (first < 0 || count <= 0 || count > frameLimit - first)
            continue;
        const float* full = data.fullWeights.data() + first;
        // Below the first full weight the first frame fades in: full weight 100 and weight 50 give
        // 0.5. A single frame can go past 1 here, as 150 gives 1.5; the visitors cap it.
        if (weight < full[0] || count == 1)
        {
            visit(first, full[0] > 0.0f ? weight / full[0] : 1.0f);
            continue;
        }
        int j = 0;
        // The search expects full weights in ascending order. With {50, 100} and weight 75 it
        // stays at j = 0 and each frame gets 0.5; weight 120 reaches the last frame, which then
        // applies at 1.
        while (j < count - 1 && full[j + 1] < weight)
            ++j;
        if (j == count - 1)
        {
            visit(first + count - 1, 1.0f);
            continue;
        }
        const float span = full[j + 1] - full[j];
        // Two frames with equal full weights give a span of 0; the later one is then taken whole
        // instead of dividing by zero.
        const float t = span > 0.0f ? (weight - full[j]) / span : 1.0f;
        visit(first + j, 1.0f - t);
        visit(first + j + 1, t);
    }
}

// The frame's offsets, or an empty range when the frame lies outside them.
bool FrameOffsets(const MeshBlendShape& frame, const BlendShapeData& data, const BlendShapeVertex*& begin,
                  const BlendShapeVertex*& end)
{
    // Subtracting after the first check keeps the 32-bit sum from wrapping. On false, begin and
    // end are left unset, so callers must return.
    if (frame.firstVertex > data.vertices.size() || frame.vertexCount > data.vertices.size() - frame.firstVertex)
        return false;
    begin = data.vertices.data() + frame.firstVertex;
    end = begin + frame.vertexCount;
    return true;
}

void AddScaled(uint8_t* at, const Vector3f& offset, float weight)
{
    float value[3];
    // Copied through a local array because the vertex bytes need not be aligned for float.
    std::memcpy(value, at, sizeof(value));
    value[0] += offset.x * weight;
    value[1] += offset.y * weight;
    value[2] += offset.z * weight;
    std::memcpy(at, value, sizeof(value));
}

template<bool kNormals, bool kTangents>
void AddFrame(const BlendShapeVertex* begin, const BlendShapeVertex* end, const SkinMeshInfo& info,
              uint8_t* destination, float weight)
{
    const uint32_t stride = uint32_t(info.sourceStride);
    for (const BlendShapeVertex* offset = begin; offset != end; ++offset)
    {
        if (offset->index >= uint32_t(info.vertexCount))
            continue;
        // The position lies at the start of a vertex; normals and tangents are reached by their
        // offsets from it.
        uint8_t* vertex = destination + size_t(offset->index) * stride;
        AddScaled(vertex, offset->vertex, weight);
        if constexpr (kNormals)
            AddScaled(vertex + info.normalOffset, offset->normal, weight);
        if constexpr (kTangents)
            AddScaled(vertex + info.tangentOffset, offset->tangent, weight);
    }
}
} // namespace

void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, const SkinMeshInfo& info,
                          void* destination, float weight)
{
    if (!(weight > kBlendShapeWeightEpsilon))
        return;
    weight = std::min(weight, 1.0f);
    const BlendShapeVertex* begin;
    const BlendShapeVertex* end;
    if (!FrameOffsets(frame, data, begin, end))
        return;
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    // Normals need both the vertex layout and the frame to have them. Tangents are added only
    // along with normals.
    const bool normals = info.hasNormals && frame.hasNormals;
    if (normals && info.hasTangents && frame.hasTangents)
        AddFrame<true, true>(begin, end, info, bytes, weight);
    else if (normals)
        AddFrame<true, false>(begin, end, info, bytes, weight);
    else
        AddFrame<false, false>(begin, end, info, bytes, weight);
}

void ApplyBlendShapes(const SkinMeshInfo& info, void* destination)
{
    // The copy comes first because the frames add to what is in destination, and it runs even
    // without blend shapes. The two buffers must not overlap.
    std::memcpy(destination, info.sourceVertices, size_t(info.sourceStride) * size_t(info.vertexCount));
    if (info.blendShapes == nullptr || info.blendShapeWeights == nullptr)
        return;
    const BlendShapeData& data = *info.blendShapes;
    ForEachWeightedFrame(info, [&](int frame, float weight) {
        ApplyBlendShapeFrame(data.shapes[frame], data, info, destination, weight);
    });
}

void ApplyBlendShapesToFourVertices(const SkinMeshInfo& info, const uint32_t (&vertexIndices)[4], float* positions,
                                    float* normals)
{
    if (info.blendShapes == nullptr || info.blendShapeWeights == nullptr)
        return;
    const BlendShapeData& data = *info.blendShapes;
    ForEachWeightedFrame(info, [&](int frameIndex, float weight) {
        if (!(weight > kBlendShapeWeightEpsilon))
            return;
        weight = std::min(weight, 1.0f);
        const MeshBlendShape& frame = data.shapes[frameIndex];
        const BlendShapeVertex* begin;
        const BlendShapeVertex* end;
        if (!FrameOffsets(frame, data, begin, end))
            return;
        const bool withNormals = info.hasNormals && frame.hasNormals && normals != nullptr;
        for (int k = 0; k < 4; ++k)
        {
            const uint32_t wanted = vertexIndices[k];
            // The binary search needs the frame's offsets sorted by vertex index. If an index
            // occurs twice, only its first offset is added, whereas the whole-buffer path adds
            // both.
            const BlendShapeVertex* found = std::lower_bound(
                begin, end, wanted, [](const BlendShapeVertex& v, uint32_t index) { return v.index < index; });
            if (found == end || found->index != wanted)
                continue;
            for (int axis = 0; axis < 3; ++axis)
            {
                // Values are grouped by axis: the y of the third vertex (axis 1, k 2) is element
                // 6.
                positions[axis * 4 + k] += (&found->vertex.x)[axis] * weight;
                if (withNormals)
                    normals[axis * 4 + k] += (&found->normal.x)[axis] * weight;
            }
        }
    });
}
