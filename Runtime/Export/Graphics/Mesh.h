#pragma once

// FenraEngine.Mesh and FenraEngine.MeshFilter. Mesh data lives natively; the
// managed side picks each accessor's channel, element format and component
// count, refuses the data of a mesh that is not readable (with an error)
// before any native call, and checks sub-mesh indices. Every array it answers
// is a copy.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
// FenraEngine.MeshTopology.
enum class MeshTopology : int32_t
{
    Triangles = 0,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5,
};

class Mesh;

// FenraEngine.CombineInstance: one input of Mesh.CombineMeshes, the mesh kept by instance id.
struct CombineInstance
{
    int32_t m_MeshInstanceID = 0;
    int32_t m_SubMeshIndex = 0;
    Matrix4x4 m_Transform;
    Vector4 m_LightmapScaleOffset;
    Vector4 m_RealtimeLightmapScaleOffset;

    Mesh* get_mesh() const;
    void set_mesh(Mesh* mesh);
    int32_t get_subMeshIndex() const { return m_SubMeshIndex; }
    void set_subMeshIndex(int32_t index) { m_SubMeshIndex = index; }
    Matrix4x4 get_transform() const { return m_Transform; }
    void set_transform(Matrix4x4 transform) { m_Transform = transform; }
    Vector4 get_lightmapScaleOffset() const { return m_LightmapScaleOffset; }
    void set_lightmapScaleOffset(Vector4 value) { m_LightmapScaleOffset = value; }
    Vector4 get_realtimeLightmapScaleOffset() const { return m_RealtimeLightmapScaleOffset; }
    void set_realtimeLightmapScaleOffset(Vector4 value) { m_RealtimeLightmapScaleOffset = value; }
};
static_assert(sizeof(CombineInstance) == 104);

class Mesh : public Object
{
public:
    // Mesh/InternalShaderChannel: the names native error messages print are in the comments.
    enum class InternalShaderChannel : int32_t
    {
        Vertex = 0,    // "vertices"
        Normal = 1,    // "normals"
        Color = 2,     // "colors"
        TexCoord0 = 3, // "uv" to "uv4" up to 6
        TexCoord1 = 4,
        TexCoord2 = 5,
        TexCoord3 = 6,
        Tangent = 7, // "tangents"
    };
    // Mesh/InternalVertexChannelType.
    enum class InternalVertexChannelType : int32_t
    {
        Float = 0,
        // One packed 4-byte colour per vertex, declared with component count 1.
        Color = 2,
    };

    // The managed constructor: a new empty mesh.
    void Construct();

    int32_t get_vertexCount();
    int32_t get_subMeshCount();
    Bounds get_bounds();
    bool get_isReadable() { return get_canAccess(); }

    orrery::ArrayOf<Vector3>* get_vertices() { return GetChannel<Vector3>(Channel::Vertex); }
    void set_vertices(orrery::ArrayOf<Vector3>* values) { SetChannel(Channel::Vertex, values); }
    orrery::ArrayOf<Vector3>* get_normals() { return GetChannel<Vector3>(Channel::Normal); }
    void set_normals(orrery::ArrayOf<Vector3>* values) { SetChannel(Channel::Normal, values); }
    orrery::ArrayOf<Vector4>* get_tangents() { return GetChannel<Vector4>(Channel::Tangent); }
    void set_tangents(orrery::ArrayOf<Vector4>* values) { SetChannel(Channel::Tangent, values); }
    orrery::ArrayOf<Vector2>* get_uv() { return GetChannel<Vector2>(Channel::TexCoord0); }
    void set_uv(orrery::ArrayOf<Vector2>* values) { SetChannel(Channel::TexCoord0, values); }
    orrery::ArrayOf<Vector2>* get_uv2() { return GetChannel<Vector2>(Channel::TexCoord1); }
    orrery::ArrayOf<Vector2>* get_uv3() { return GetChannel<Vector2>(Channel::TexCoord2); }
    orrery::ArrayOf<Vector2>* get_uv4() { return GetChannel<Vector2>(Channel::TexCoord3); }
    orrery::ArrayOf<Color>* get_colors() { return GetChannel<Color>(Channel::Color); }
    void set_colors(orrery::ArrayOf<Color>* values) { SetChannel(Channel::Color, values); }
    orrery::ArrayOf<Color32>* get_colors32() { return GetChannel<Color32>(Channel::Color, ChannelType::Color, 1); }
    void set_colors32(orrery::ArrayOf<Color32>* values)
    {
        SetChannel(Channel::Color, ChannelType::Color, 1, values, ArrayLength(values));
    }

    // The list forms pass the list's backing array and its count, without a copy.
    void SetVertices(orrery::List<Vector3>* values) { SetChannelFromList(Channel::Vertex, values); }
    void SetNormals(orrery::List<Vector3>* values) { SetChannelFromList(Channel::Normal, values); }
    void SetTangents(orrery::List<Vector4>* values) { SetChannelFromList(Channel::Tangent, values); }
    void SetColors(orrery::List<Color>* values) { SetChannelFromList(Channel::Color, values); }
    void SetColors(orrery::List<Color32>* values) { SetChannelFromList(Channel::Color, values, ChannelType::Color, 1); }
    // uv set 0 to 3; another set logs an error and writes nothing.
    void SetUVs(int32_t uvIndex, orrery::List<Vector2>* values);

    // Every sub-mesh's triangles, one after another.
    orrery::ArrayOf<int32_t>* get_triangles();
    // Makes the mesh one sub-mesh of these triangles.
    void set_triangles(orrery::ArrayOf<int32_t>* triangles);
    orrery::ArrayOf<int32_t>* GetTriangles(int32_t submesh) { return GetTriangles(submesh, true); }
    orrery::ArrayOf<int32_t>* GetTriangles(int32_t submesh, bool applyBaseVertex);
    orrery::ArrayOf<int32_t>* GetIndices(int32_t submesh) { return GetIndices(submesh, true); }
    orrery::ArrayOf<int32_t>* GetIndices(int32_t submesh, bool applyBaseVertex);
    void SetTriangles(orrery::ArrayOf<int32_t>* triangles, int32_t submesh) { SetTriangles(triangles, submesh, true, 0); }
    void SetTriangles(orrery::ArrayOf<int32_t>* triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex);
    void SetTriangles(orrery::List<int32_t>* triangles, int32_t submesh) { SetTriangles(triangles, submesh, true, 0); }
    void SetTriangles(orrery::List<int32_t>* triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex);

    void Clear();
    // Logs an error for a mesh that is not readable.
    void RecalculateBounds();
    void RecalculateNormals();
    // Nothing for a mesh that is not readable.
    void MarkDynamic();
    void CombineMeshes(orrery::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices);
    // Null when no mesh has the id.
    static Mesh* FromInstanceID(int32_t instanceID);

private:
    using Channel = InternalShaderChannel;
    using ChannelType = InternalVertexChannelType;

    static int32_t ArrayLength(orrery::Array* array) { return array != nullptr ? array->GetLength() : 0; }
    // ArgumentException for a value outside the channels.
    static int32_t DefaultDimension(Channel channel);
    bool get_canAccess();
    bool HasChannel(Channel channel);
    orrery::Array* GetAllocArrayFromChannelImpl(Channel channel, ChannelType type, int32_t dimension);
    void SetArrayForChannelImpl(Channel channel, ChannelType type, int32_t dimension, orrery::Array* values,
                                int32_t valuesCount);
    void PrintErrorCantAccessChannel(Channel channel);
    // Logs one of the fixed texts filled with the mesh's name.
    void LogErrorWithName(const char* format);
    // Passes when readable and the sub-mesh exists; logs otherwise.
    bool CheckCanAccessSubmesh(int32_t submesh, bool aboutTriangles);
    orrery::ArrayOf<int32_t>* GetTrianglesImpl(int32_t submesh, bool applyBaseVertex);
    orrery::ArrayOf<int32_t>* GetIndicesImpl(int32_t submesh, bool applyBaseVertex);
    bool SetIndicesImpl(int32_t submesh, MeshTopology topology, orrery::Array* indices, int32_t arraySize,
                        bool calculateBounds, int32_t baseVertex);
    void ClearImpl(bool keepVertexLayout);
    void CombineMeshesImpl(orrery::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices,
                           bool hasLightmapData);

    // Empty when not readable (with an error) or without the channel (silently);
    // InvalidCastException when the native array is not of T.
    template<class T>
    orrery::ArrayOf<T>* GetChannel(Channel channel, ChannelType type, int32_t dimension)
    {
        if (!get_canAccess())
        {
            PrintErrorCantAccessChannel(channel);
            return orrery::ArrayOf<T>::New(0);
        }
        if (!HasChannel(channel))
            return orrery::ArrayOf<T>::New(0);
        orrery::Array* values = GetAllocArrayFromChannelImpl(channel, type, dimension);
        if (values != nullptr && values->GetElementClass() != orrery::ClassOf<T>())
            ThrowChannelElementType();
        return orrery::ReferenceAs<orrery::ArrayOf<T>>(values);
    }
    template<class T>
    orrery::ArrayOf<T>* GetChannel(Channel channel)
    {
        return GetChannel<T>(channel, ChannelType::Float, DefaultDimension(channel));
    }
    [[noreturn]] static void ThrowChannelElementType();
    void SetChannel(Channel channel, ChannelType type, int32_t dimension, orrery::Array* values, int32_t valuesCount);
    void SetChannel(Channel channel, orrery::Array* values)
    {
        SetChannel(channel, ChannelType::Float, DefaultDimension(channel), values, ArrayLength(values));
    }
    template<class T>
    void SetChannelFromList(Channel channel, orrery::List<T>* values, ChannelType type, int32_t dimension)
    {
        SetChannel(channel, type, dimension, values != nullptr ? values->m_Items : nullptr,
                   values != nullptr ? values->get_Count() : 0);
    }
    template<class T>
    void SetChannelFromList(Channel channel, orrery::List<T>* values)
    {
        SetChannelFromList(channel, values, ChannelType::Float, DefaultDimension(channel));
    }
    void SetTrianglesChecked(orrery::Array* triangles, int32_t count, int32_t submesh, bool calculateBounds,
                             int32_t baseVertex);
};

class MeshFilter : public Component
{
public:
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* mesh);
    // This filter's own copy of its mesh, made on first use.
    Mesh* get_mesh();
    void set_mesh(Mesh* mesh);
};
}
