/*
 * Puts typed properties over an untyped channel interface, in which vertex data is named by a
 * channel number, an element type code and a dimension. Getters go through GetChannel and setters
 * through SetChannel; the list and uv forms reduce to that same setter. Short overloads fill in
 * defaults and call the long ones. Since getters fetch a new array on each call, a loop should
 * read a property once, edit that array and assign it back: changing the returned array alone
 * leaves the mesh as it was.
 */
#pragma once

// FenraEngine.Mesh: geometry that scripts build and edit. Every array it
// answers is a copy. The data of a mesh that is not readable is refused here,
// with an error, before any native call.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
// FenraEngine.MeshTopology.
enum class MeshTopology : int32_t
{
    // These numbers are passed to the engine as they stand, so they must not be renumbered to
    // close the gap at 1.
    Triangles = 0,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5,
};

// CombineInstance uses Mesh pointers before the class is defined.
class Mesh;

// FenraEngine.CombineInstance: one input of Mesh.CombineMeshes, the mesh kept by instance id.
struct CombineInstance
{
    // 0 when no mesh is set; set_mesh writes it and get_mesh turns it back into a mesh.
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
// Two 4-byte integers, a 64-byte matrix and two 16-byte vectors make 104. Arrays of this struct
// are handed to the engine as raw memory, so a new, moved or resized field would break the
// agreement on layout.
static_assert(sizeof(CombineInstance) == 104);

class Mesh : public Object
{
public:
    // The managed constructor: a new empty mesh.
    void Construct();

    int32_t get_vertexCount();
    int32_t get_subMeshCount();
    Bounds get_bounds();
    // The same test gates the accessors below, so asking first avoids the logged error.
    bool get_isReadable() { return get_canAccess(); }

    // The dimension must equal the number of components in the element type: 3 for Vector3, 4 for
    // Vector4 and Color.
    orrery::ArrayOf<Vector3>* get_vertices() { return GetChannel<Vector3>(kVertex, 3); }
    void set_vertices(orrery::ArrayOf<Vector3>* values) { SetChannel(kVertex, 0, 3, values, ArrayLength(values)); }
    orrery::ArrayOf<Vector3>* get_normals() { return GetChannel<Vector3>(kNormal, 3); }
    void set_normals(orrery::ArrayOf<Vector3>* values) { SetChannel(kNormal, 0, 3, values, ArrayLength(values)); }
    orrery::ArrayOf<Vector4>* get_tangents() { return GetChannel<Vector4>(kTangent, 4); }
    void set_tangents(orrery::ArrayOf<Vector4>* values) { SetChannel(kTangent, 0, 4, values, ArrayLength(values)); }
    orrery::ArrayOf<Vector2>* get_uv() { return GetChannel<Vector2>(kTexCoord0, 2); }
    void set_uv(orrery::ArrayOf<Vector2>* values) { SetChannel(kTexCoord0, 0, 2, values, ArrayLength(values)); }
    // Property names count from 1 but sets from 0: uv2 is set 1, channel 3 + 1 = 4, and uv4 is
    // channel 6.
    orrery::ArrayOf<Vector2>* get_uv2() { return GetChannel<Vector2>(kTexCoord0 + 1, 2); }
    void set_uv2(orrery::ArrayOf<Vector2>* values) { SetChannel(kTexCoord0 + 1, 0, 2, values, ArrayLength(values)); }
    orrery::ArrayOf<Vector2>* get_uv3() { return GetChannel<Vector2>(kTexCoord0 + 2, 2); }
    void set_uv3(orrery::ArrayOf<Vector2>* values) { SetChannel(kTexCoord0 + 2, 0, 2, values, ArrayLength(values)); }
    orrery::ArrayOf<Vector2>* get_uv4() { return GetChannel<Vector2>(kTexCoord0 + 3, 2); }
    void set_uv4(orrery::ArrayOf<Vector2>* values) { SetChannel(kTexCoord0 + 3, 0, 2, values, ArrayLength(values)); }
    orrery::ArrayOf<Color>* get_colors() { return GetChannel<Color>(kColor, 4); }
    void set_colors(orrery::ArrayOf<Color>* values) { SetChannel(kColor, 0, 4, values, ArrayLength(values)); }
    // Shares the color channel with get_colors; type code 1 instead of 0 asks for Color32
    // elements, and the two must change together.
    orrery::ArrayOf<Color32>* get_colors32() { return GetChannel<Color32>(kColor, 4, 1); }
    void set_colors32(orrery::ArrayOf<Color32>* values) { SetChannel(kColor, 1, 4, values, ArrayLength(values)); }

    // The list forms use the list's items without copying them.
    void SetVertices(orrery::List<Vector3>* values) { SetChannelFromList(kVertex, 0, 3, values); }
    void SetNormals(orrery::List<Vector3>* values) { SetChannelFromList(kNormal, 0, 3, values); }
    void SetTangents(orrery::List<Vector4>* values) { SetChannelFromList(kTangent, 0, 4, values); }
    void SetColors(orrery::List<Color>* values) { SetChannelFromList(kColor, 0, 4, values); }
    void SetColors(orrery::List<Color32>* values) { SetChannelFromList(kColor, 1, 4, values); }
    // uv set 0 to 3; another set is an error.
    void SetUVs(int32_t channel, orrery::List<Vector2>* values) { SetUVsFromList(channel, 2, values); }
    // Three and four components can be written this way, while the uv getters ask for two.
    void SetUVs(int32_t channel, orrery::List<Vector3>* values) { SetUVsFromList(channel, 3, values); }
    void SetUVs(int32_t channel, orrery::List<Vector4>* values) { SetUVsFromList(channel, 4, values); }

    // Every sub-mesh's triangles, one after another.
    orrery::ArrayOf<int32_t>* get_triangles();
    // Makes the mesh one sub-mesh of these triangles.
    void set_triangles(orrery::ArrayOf<int32_t>* triangles);
    // The short readers apply the base vertex.
    orrery::ArrayOf<int32_t>* GetTriangles(int32_t submesh) { return GetTriangles(submesh, true); }
    orrery::ArrayOf<int32_t>* GetTriangles(int32_t submesh, bool applyBaseVertex);
    orrery::ArrayOf<int32_t>* GetIndices(int32_t submesh) { return GetIndices(submesh, true); }
    orrery::ArrayOf<int32_t>* GetIndices(int32_t submesh, bool applyBaseVertex);
    // The short writers recalculate the bounds and use base vertex 0. Callers that write several
    // submeshes can pass false to the long form and call RecalculateBounds once at the end.
    void SetTriangles(orrery::ArrayOf<int32_t>* triangles, int32_t submesh) { SetTriangles(triangles, submesh, true, 0); }
    void SetTriangles(orrery::ArrayOf<int32_t>* triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex);
    void SetTriangles(orrery::List<int32_t>* triangles, int32_t submesh) { SetTriangles(triangles, submesh, true, 0); }
    void SetTriangles(orrery::List<int32_t>* triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex);
    void SetIndices(orrery::ArrayOf<int32_t>* indices, MeshTopology topology, int32_t submesh)
    {
        SetIndices(indices, topology, submesh, true, 0);
    }
    void SetIndices(orrery::ArrayOf<int32_t>* indices, MeshTopology topology, int32_t submesh, bool calculateBounds,
                    int32_t baseVertex);

    // Keeps the vertex layout by default; pass false to give it up.
    void Clear() { Clear(true); }
    void Clear(bool keepVertexLayout);
    void RecalculateBounds();
    void RecalculateNormals();
    // Nothing for a mesh that is not readable.
    void MarkDynamic();
    // By default the inputs are merged into one submesh with their matrices used and no lightmap
    // data.
    void CombineMeshes(orrery::ArrayOf<CombineInstance>* combine) { CombineMeshes(combine, true, true, false); }
    void CombineMeshes(orrery::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices,
                       bool hasLightmapData);
    // Null when no mesh has the id.
    static Mesh* FromInstanceID(int32_t instanceID);

private:
    // The engine receives these numbers directly. The four uv sets take 3 to 6 by addition to
    // kTexCoord0, which is why kTangent follows at 7 and nothing may be placed between.
    enum Channel : int32_t
    {
        kVertex = 0,
        kNormal = 1,
        kColor = 2,
        kTexCoord0 = 3,
        kTangent = 7,
    };

    // Lets setters accept null: a null array is sent on with count 0.
    static int32_t ArrayLength(orrery::Array* array) { return array != nullptr ? array->GetLength() : 0; }
    bool get_canAccess();
    bool HasChannel(int32_t channel);
    orrery::Array* GetAllocArrayFromChannelImpl(int32_t channel, int32_t type, int32_t dimension);
    void SetArrayForChannelImpl(int32_t channel, int32_t type, int32_t dimension, orrery::Array* values, int32_t count);
    void PrintErrorCantAccessChannel(int32_t channel);
    // Logs that the mesh is not readable for the named access.
    void PrintErrorCantAccess(const char* what);
    orrery::ArrayOf<int32_t>* GetTrianglesImpl(int32_t submesh, bool applyBaseVertex);
    orrery::ArrayOf<int32_t>* GetIndicesImpl(int32_t submesh, bool applyBaseVertex);
    bool SetIndicesImpl(int32_t submesh, MeshTopology topology, orrery::Array* indices, int32_t count,
                        bool calculateBounds, int32_t baseVertex);

    // The channel as a new array; empty when absent or not readable.
    template<class T>
    orrery::ArrayOf<T>* GetChannel(int32_t channel, int32_t dimension, int32_t type = 0)
    {
        // Readability is tested before presence, so the two empty results differ: an unreadable
        // mesh logs an error, while a readable mesh without the channel stays silent. The cast is
        // unchecked, so T must match both type and dimension.
        if (get_canAccess())
        {
            if (HasChannel(channel))
                return static_cast<orrery::ArrayOf<T>*>(GetAllocArrayFromChannelImpl(channel, type, dimension));
        }
        else
            PrintErrorCantAccessChannel(channel);
        return orrery::ArrayOf<T>::New(0);
    }
    // Here type comes before dimension, while GetChannel takes dimension first and type last. Both
    // are int32_t, so swapped arguments would compile.
    void SetChannel(int32_t channel, int32_t type, int32_t dimension, orrery::Array* values, int32_t count);
    template<class T>
    void SetChannelFromList(int32_t channel, int32_t type, int32_t dimension, orrery::List<T>* values)
    {
        // Hands over the list's own backing array, whose slots past get_Count hold no list items;
        // the count marks the end.
        SetChannel(channel, type, dimension, values != nullptr ? values->m_Items : nullptr,
                   values != nullptr ? values->get_Count() : 0);
    }
    template<class T>
    void SetUVsFromList(int32_t uvSet, int32_t dimension, orrery::List<T>* values)
    {
        // Set 2 becomes channel 5. A set outside the range is logged by CheckUVSet and nothing is
        // written.
        if (CheckUVSet(uvSet))
            SetChannelFromList(kTexCoord0 + uvSet, 0, dimension, values);
    }
    static bool CheckUVSet(int32_t uvSet);
    void SetTrianglesFrom(orrery::Array* triangles, int32_t count, int32_t submesh, bool calculateBounds,
                          int32_t baseVertex);
};
}
