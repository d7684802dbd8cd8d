#include "Runtime/Graphics/Mesh/MeshCombiner.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr float kScaleTolerance = 0.00001f;
constexpr uint32_t kBit(int channel)
{
    return 1u << channel;
}

bool IsIdentityScaleOffset(const Vector4f& v)
{
    return v.x == 1.0f && v.y == 1.0f && v.z == 0.0f && v.w == 0.0f;
}

// The vertices [first, first + count) of the mesh an instance contributes.
struct VertexRange
{
    uint32_t first;
    uint32_t count;
};

VertexRange RangeOf(const CombineInstance& instance)
{
    const SubMesh& subMesh = instance.mesh->GetSubMesh(uint32_t(instance.subMeshIndex));
    const uint32_t vertexCount = instance.mesh->GetVertexCount();
    const uint32_t first = std::min(subMesh.firstVertex + subMesh.baseVertex, vertexCount);
    return {first, std::min(subMesh.vertexCount, vertexCount - first)};
}

float Determinant3x3(const Matrix4x4f& m)
{
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
           m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
           m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kScaleTolerance ? v / length : Vector3f(0, 0, 0);
}

// Directions through the upper 3x3 of a transform, by the kind of its scale.
class DirectionTransform
{
public:
    DirectionTransform(const Matrix4x4f& matrix, bool inverseTranspose)
        : m_Scale(matrix.ClassifyScale(kScaleTolerance))
    {
        m_Linear.FromMatrix4x4f(matrix);
        if (m_Scale == kMatrixNonUniformScale && inverseTranspose)
            m_Linear.InvertTranspose();
        else if (m_Scale == kMatrixUniformScale)
        {
            const float axis = Magnitude(matrix.GetAxisX());
            for (int i = 0; i < 9; ++i)
                m_Linear[i] /= axis;
        }
    }
    Vector3f Apply(const Vector3f& v) const
    {
        const Vector3f result = m_Linear.MultiplyVector3(v);
        return m_Scale == kMatrixNonUniformScale ? NormalizeOrZero(result) : result;
    }

private:
    Matrix3x3f m_Linear;
    MatrixScaleClass m_Scale;
};

// Writes count values of a Float channel from first on, one per vertex.
template<typename T>
void WriteChannel(VertexData& data, int channel, uint32_t first, uint32_t count, const T* values)
{
    int stride = 0;
    uint8_t* p = data.GetChannelPointer(channel, first, stride);
    if (p == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i, p += stride)
        std::memcpy(p, &values[i], sizeof(T));
}

struct CombinedLayout
{
    uint32_t channels = kBit(kShaderChannelVertex);
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    bool bones = false;
    uint32_t vertexCount = 0;
    uint32_t bindPoseCount = 0;
};

// Which uv set an instance gets from its mesh for set k (the nearest lower one it has), or -1.
int SourceUVSet(const Mesh& mesh, int set)
{
    for (int k = set; k >= 0; --k)
        if (mesh.HasChannel(kShaderChannelTexCoord0 + k))
            return k;
    return -1;
}

CombinedLayout PlanLayout(const dynamic_array<CombineInstance>& instances)
{
    CombinedLayout layout;
    int uvDimensions[4] = {};
    for (const CombineInstance& instance : instances)
    {
        const Mesh& mesh = *instance.mesh;
        layout.vertexCount += RangeOf(instance).count;
        layout.channels |= mesh.GetChannelMask();
        int dimensions[4] = {};
        for (int k = 0; k < 4; ++k)
            if (mesh.HasChannel(kShaderChannelTexCoord0 + k))
                dimensions[k] = mesh.GetVertexData().GetChannel(kShaderChannelTexCoord0 + k).dimension;
        // A rescaled lightmap set is made from the first uvs where the mesh lacks it.
        const Vector4f* scaleOffsets[2] = {&instance.lightmapScaleOffset, &instance.realtimeLightmapScaleOffset};
        for (int k = 1; k <= 2; ++k)
            if (dimensions[0] != 0 && dimensions[k] == 0 && !IsIdentityScaleOffset(*scaleOffsets[k - 1]))
            {
                dimensions[k] = dimensions[0];
                layout.channels |= kBit(kShaderChannelTexCoord0 + k);
            }
        for (int k = 0; k < 4; ++k)
            uvDimensions[k] = std::max(uvDimensions[k], dimensions[k]);
        if (!mesh.GetSharedData().skin.empty() && !mesh.GetSharedData().bindPose.empty())
            layout.bones = true;
        layout.bindPoseCount += uint32_t(mesh.GetSharedData().bindPose.size());
    }
    int running = 0;
    for (int k = 0; k < 4; ++k)
    {
        if ((layout.channels & kBit(kShaderChannelTexCoord0 + k)) == 0)
            continue;
        running = std::max(running, uvDimensions[k]);
        layout.formats.channels[kShaderChannelTexCoord0 + k] = {kChannelFormatFloat, uint8_t(std::max(running, 1))};
    }
    return layout;
}

void CombineMeshVertices(const dynamic_array<CombineInstance>& instances, Mesh& target, bool useMatrices)
{
    const CombinedLayout layout = PlanLayout(instances);
    target.Clear(true);
    SharedMeshData& data = target.GetWritableSharedData();
    if (layout.bones)
    {
        data.skin.resize_fill(layout.vertexCount, BoneWeights4{});
        data.bindPose.resize_uninitialized(0);
        target.GetBoneNameHashes().resize_uninitialized(0);
    }
    target.ResizeVerticesWithFormats(layout.vertexCount, layout.channels, layout.formats);
    VertexData& vertices = target.GetWritableSharedData().vertexData;

    uint32_t offset = 0;
    int32_t bindPoseOffset = 0;
    dynamic_array<float> scratch(kMemTempAlloc);
    for (const CombineInstance& instance : instances)
    {
        const Mesh& mesh = *instance.mesh;
        const VertexRange range = RangeOf(instance);
        const uint32_t n = mesh.GetVertexCount();
        auto extract = [&](int channel, int dimension) {
            scratch.resize_fill(size_t(n) * dimension, 0.0f);
            mesh.ExtractChannelAsFloats(channel, dimension, scratch.data());
            return scratch.data() + size_t(range.first) * dimension;
        };

        dynamic_array<Vector3f> values(range.count, Vector3f(0, 0, 0), kMemTempAlloc);
        const Vector3f* positions = reinterpret_cast<const Vector3f*>(extract(kShaderChannelVertex, 3));
        for (uint32_t i = 0; i < range.count; ++i)
            values[i] = useMatrices ? instance.transform.MultiplyPoint3(positions[i]) : positions[i];
        WriteChannel(vertices, kShaderChannelVertex, offset, range.count, values.data());

        if (layout.channels & kBit(kShaderChannelNormal))
        {
            const DirectionTransform normalTransform(instance.transform, true);
            const bool has = mesh.HasChannel(kShaderChannelNormal);
            const Vector3f* normals = has ? reinterpret_cast<const Vector3f*>(extract(kShaderChannelNormal, 3)) : nullptr;
            for (uint32_t i = 0; i < range.count; ++i)
                values[i] = !has ? Vector3f(0, 1, 0) : useMatrices ? normalTransform.Apply(normals[i]) : normals[i];
            WriteChannel(vertices, kShaderChannelNormal, offset, range.count, values.data());
        }
        if (layout.channels & kBit(kShaderChannelTangent))
        {
            const DirectionTransform tangentTransform(instance.transform, false);
            const bool has = mesh.HasChannel(kShaderChannelTangent);
            const Vector4f* tangents = has ? reinterpret_cast<const Vector4f*>(extract(kShaderChannelTangent, 4)) : nullptr;
            dynamic_array<Vector4f> out(range.count, Vector4f(1, 0, 0, 1), kMemTempAlloc);
            for (uint32_t i = 0; has && i < range.count; ++i)
            {
                const Vector3f xyz(tangents[i].x, tangents[i].y, tangents[i].z);
                const Vector3f moved = useMatrices ? tangentTransform.Apply(xyz) : xyz;
                out[i] = Vector4f(moved.x, moved.y, moved.z, tangents[i].w);
            }
            WriteChannel(vertices, kShaderChannelTangent, offset, range.count, out.data());
        }
        for (int k = 0; k < 4; ++k)
        {
            const int channel = kShaderChannelTexCoord0 + k;
            if ((layout.channels & kBit(channel)) == 0)
                continue;
            const int dimension = layout.formats.channels[channel].dimension;
            dynamic_array<float> uvs(size_t(range.count) * dimension, 0.0f, kMemTempAlloc);
            const int source = SourceUVSet(mesh, k);
            if (source >= 0)
            {
                const int sourceDimension =
                    std::min<int>(mesh.GetVertexData().GetChannel(kShaderChannelTexCoord0 + source).dimension, dimension);
                const float* from = extract(kShaderChannelTexCoord0 + source, sourceDimension);
                for (uint32_t i = 0; i < range.count; ++i)
                    std::memcpy(&uvs[size_t(i) * dimension], from + size_t(i) * sourceDimension,
                                sizeof(float) * size_t(sourceDimension));
            }
            const Vector4f* scaleOffset = k == 1   ? &instance.lightmapScaleOffset
                                          : k == 2 ? &instance.realtimeLightmapScaleOffset
                                                   : nullptr;
            if (scaleOffset != nullptr && dimension > 1 && !IsIdentityScaleOffset(*scaleOffset))
                for (uint32_t i = 0; i < range.count; ++i)
                {
                    float* uv = &uvs[size_t(i) * dimension];
                    uv[0] = scaleOffset->z + scaleOffset->x * uv[0];
                    uv[1] = scaleOffset->w + scaleOffset->y * uv[1];
                }
            int stride = 0;
            uint8_t* p = vertices.GetChannelPointer(channel, offset, stride);
            for (uint32_t i = 0; p != nullptr && i < range.count; ++i, p += stride)
                std::memcpy(p, &uvs[size_t(i) * dimension], sizeof(float) * size_t(dimension));
        }
        if (layout.channels & kBit(kShaderChannelColor))
        {
            dynamic_array<ColorRGBA32> colors(n, ColorRGBA32(255, 255, 255, 255), kMemTempAlloc);
            if (mesh.HasChannel(kShaderChannelColor))
                mesh.GetColors32(colors.data());
            WriteChannel(vertices, kShaderChannelColor, offset, range.count, colors.data() + range.first);
        }
        if (layout.bones)
        {
            SharedMeshData& combined = target.GetWritableSharedData();
            const SharedMeshData& from = mesh.GetSharedData();
            for (uint32_t i = 0; i < range.count && !from.skin.empty(); ++i)
            {
                BoneWeights4 weights = from.skin[range.first + i];
                for (int32_t& bone : weights.boneIndex)
                    bone += bindPoseOffset;
                combined.skin[offset + i] = weights;
            }
            for (const Matrix4x4f& pose : from.bindPose)
                combined.bindPose.push_back(pose);
            const dynamic_array<uint32_t>& hashes = mesh.GetBoneNameHashes();
            for (size_t b = 0; b < from.bindPose.size(); ++b)
                target.GetBoneNameHashes().push_back(hashes.size() == from.bindPose.size() ? hashes[b] : 0u);
            bindPoseOffset += int32_t(from.bindPose.size());
        }
        offset += range.count;
    }
    if (layout.bones && !instances.empty())
        target.SetRootBoneNameHash(instances[0].mesh->GetRootBoneNameHash());
    target.SetChanged(layout.channels, false);
}

void CombineMeshIndices(const dynamic_array<CombineInstance>& instances, Mesh& target, bool mergeSubMeshes)
{
    dynamic_array<uint32_t> merged(kMemTempAlloc);
    dynamic_array<uint32_t> own(kMemTempAlloc);
    target.SetSubMeshCount(mergeSubMeshes ? 1 : uint32_t(instances.size()), false);
    uint32_t offset = 0;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const CombineInstance& instance = instances[i];
        const VertexRange range = RangeOf(instance);
        dynamic_array<uint32_t>& out = mergeSubMeshes ? merged : own;
        if (!mergeSubMeshes)
            out.clear();
        const size_t start = out.size();
        instance.mesh->GetTriangles(out, uint32_t(instance.subMeshIndex), true);
        for (size_t t = start; t < out.size(); ++t)
            out[t] = out[t] - range.first + offset;
        if (Determinant3x3(instance.transform) < 0.0f)
            std::reverse(out.begin() + start, out.end());
        offset += range.count;
        if (!mergeSubMeshes)
            target.SetIndices(out.data(), uint32_t(out.size()), uint32_t(i), kPrimitiveTriangles,
                              kMeshIndicesDontCheckRange);
    }
    if (mergeSubMeshes)
    {
        target.SetIndices(merged.data(), uint32_t(merged.size()), 0, kPrimitiveTriangles,
                          kMeshIndicesDontCheckRange | kMeshIndicesWholeMesh);
        target.RecalculateSubMeshBounds(0, true);
    }
}
}

bool CombineInstance::IsValid() const
{
    return mesh != nullptr && mesh->GetVertexCount() != 0 && subMeshIndex >= 0 &&
           uint32_t(subMeshIndex) < mesh->GetSubMeshCount();
}

void CombineMeshes(const dynamic_array<CombineInstance>& instances, Mesh& target, bool mergeSubMeshes, bool useMatrices)
{
    if (!target.GetIsReadable())
    {
        ErrorString(FormatString("Cannot combine into mesh that does not allow access: %s", target.GetName()));
        return;
    }
    dynamic_array<CombineInstance> accepted(kMemTempAlloc);
    bool wide = target.GetIndexFormat() == kMeshIndexFormat32;
    uint64_t totalVertices = 0;
    for (size_t i = 0; i < instances.size(); ++i)
    {
        const CombineInstance& instance = instances[i];
        const Mesh* mesh = instance.mesh;
        if (mesh == nullptr)
        {
            WarningString(FormatString("Combine mesh instance %zu is null.", i));
            continue;
        }
        if (mesh == &target)
        {
            ErrorString(FormatString("Cannot combine into a mesh that is also in the CombineInstances input: %s",
                                     target.GetName()));
            return;
        }
        if (instance.subMeshIndex < 0 || uint32_t(instance.subMeshIndex) >= mesh->GetSubMeshCount())
        {
            WarningString(FormatString("Submesh index %d is invalid for mesh %s.", instance.subMeshIndex,
                                       mesh->GetName()));
            continue;
        }
        if (!mesh->GetIsReadable())
        {
            WarningString(FormatString("Cannot combine mesh that does not allow access: %s", mesh->GetName()));
            continue;
        }
        if (mesh->GetVertexCount() == 0)
            continue;
        if (!instance.IsValid())
        {
            WarningString(FormatString("Cannot combine mesh: %s", mesh->GetName()));
            continue;
        }
        accepted.push_back(instance);
        wide |= mesh->GetIndexFormat() == kMeshIndexFormat32;
        totalVertices += RangeOf(instance).count;
    }
    // 16-bit indices cannot address more vertices than this.
    wide |= totalVertices > 65536;
    target.SetIndexFormat(wide ? kMeshIndexFormat32 : kMeshIndexFormat16);
    CombineMeshVertices(accepted, target, useMatrices);
    CombineMeshIndices(accepted, target, mergeSubMeshes);
    target.RecalculateBounds(true);
    target.DropUnsupportedFormats();
}

void CombineMeshesFromScript(const ScriptCombineInstance* records, size_t count, Mesh& target, bool mergeSubMeshes,
                             bool useMatrices, bool hasLightmapData)
{
    dynamic_array<CombineInstance> instances(kMemTempAlloc);
    instances.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        CombineInstance instance;
        instance.mesh = PPtr<Mesh>(records[i].meshInstanceID).Resolve();
        instance.subMeshIndex = records[i].subMeshIndex;
        instance.transform = records[i].transform;
        if (hasLightmapData)
        {
            instance.lightmapScaleOffset = records[i].lightmapScaleOffset;
            instance.realtimeLightmapScaleOffset = records[i].realtimeLightmapScaleOffset;
        }
        instances[i] = instance;
    }
    CombineMeshes(instances, target, mergeSubMeshes, useMatrices);
}
