/*
 * Carries mesh operations to the engine through internal calls, each held in a function-local
 * static and bound by its signature string. Accessors for vertex and index data ask get_canAccess
 * first; when refused, they log an error and return an empty array or leave the mesh alone. Vertex
 * writes meet in SetChannel and triangle writes in SetTrianglesFrom, whether they start from an
 * array or a list. The Impl functions do no checks, so new callers must go through the gated ones.
 * Counts, bounds, Clear and CombineMeshes go to the engine without that gate.
 */
#include "Runtime/Export/Core/Mesh.h"

#include <string>

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraEngine
{
void Mesh::Construct()
{
    // Mesh declares no fields of its own, so this call is all the set-up there is. The template's
    // parameter types must agree with the signature string, here and in every wrapper below; the
    // compiler cannot compare the two.
    static orrery::InternalCall<void(Mesh*)> s_Call("FenraEngine.Mesh::Internal_Create(FenraEngine.Mesh)");
    s_Call(this);
}

int32_t Mesh::get_vertexCount()
{
    static orrery::InternalCall<int32_t(Mesh*)> s_Call("FenraEngine.Mesh::get_vertexCount()");
    return s_Call(this);
}

int32_t Mesh::get_subMeshCount()
{
    static orrery::InternalCall<int32_t(Mesh*)> s_Call("FenraEngine.Mesh::get_subMeshCount()");
    return s_Call(this);
}

Bounds Mesh::get_bounds()
{
    // The struct comes back through a pointer to a local, which is why the signature takes a
    // Bounds reference and returns nothing.
    static orrery::InternalCall<void(Mesh*, Bounds*)> s_Call(
        "FenraEngine.Mesh::get_bounds_Injected(FenraEngine.Bounds&)");
    Bounds bounds;
    s_Call(this, &bounds);
    return bounds;
}

bool Mesh::get_canAccess()
{
    // Managed booleans cross this boundary as 32-bit integers: results are compared with 0, and
    // arguments are sent as 1 or 0.
    static orrery::InternalCall<int32_t(Mesh*)> s_Call("FenraEngine.Mesh::get_canAccess()");
    return s_Call(this) != 0;
}

bool Mesh::HasChannel(int32_t channel)
{
    static orrery::InternalCall<int32_t(Mesh*, int32_t)> s_Call("FenraEngine.Mesh::HasChannel(System.Int32)");
    return s_Call(this, channel) != 0;
}

// Neither readability nor the channel's presence is tested here; GetChannel does both before it
// calls.
orrery::Array* Mesh::GetAllocArrayFromChannelImpl(int32_t channel, int32_t type, int32_t dimension)
{
    static orrery::InternalCall<orrery::Array*(Mesh*, int32_t, int32_t, int32_t)> s_Call(
        "FenraEngine.Mesh::GetAllocArrayFromChannelImpl(System.Int32,System.Int32,System.Int32)");
    return s_Call(this, channel, type, dimension);
}

void Mesh::SetArrayForChannelImpl(int32_t channel, int32_t type, int32_t dimension, orrery::Array* values,
                                  int32_t count)
{
    // The count travels apart from the array because a list's backing array can be longer than the
    // list.
    static orrery::InternalCall<void(Mesh*, int32_t, int32_t, int32_t, orrery::Array*, int32_t)> s_Call(
        "FenraEngine.Mesh::SetArrayForChannelImpl(System.Int32,System.Int32,System.Int32,System.Array,System.Int32)");
    s_Call(this, channel, type, dimension, values, count);
}

void Mesh::PrintErrorCantAccessChannel(int32_t channel)
{
    static orrery::InternalCall<void(Mesh*, int32_t)> s_Call(
        "FenraEngine.Mesh::PrintErrorCantAccessChannel(System.Int32)");
    s_Call(this, channel);
}

void Mesh::PrintErrorCantAccess(const char* what)
{
    // The word passed in completes the sentence, as in "Not allowed to access triangles on mesh
    // 'Rock'". It must not be null, since it is appended to a std::string.
    const std::string message = std::string("Not allowed to access ") + what + " on mesh '" + get_name()->ToUtf8() +
                                "' (isReadable is false; Read/Write must be enabled in import settings)";
    Debug::LogError(orrery::String::New(message.c_str()), this);
}

void Mesh::SetChannel(int32_t channel, int32_t type, int32_t dimension, orrery::Array* values, int32_t count)
{
    // A null array arrives with count 0 and is still passed on to the engine, not dropped here.
    if (get_canAccess())
        SetArrayForChannelImpl(channel, type, dimension, values, count);
    else
        PrintErrorCantAccessChannel(channel);
}

bool Mesh::CheckUVSet(int32_t uvSet)
{
    // The bound protects the neighbouring channels: uv set 4 would map to 3 + 4 = 7, the tangents,
    // and -1 to 2, the colors.
    if (uvSet >= 0 && uvSet <= 3)
        return true;
    Debug::LogError(orrery::String::New("The uv index is invalid. Must be in the range 0 to 3."));
    return false;
}

orrery::ArrayOf<int32_t>* Mesh::GetTrianglesImpl(int32_t submesh, bool applyBaseVertex)
{
    static orrery::InternalCall<orrery::ArrayOf<int32_t>*(Mesh*, int32_t, int32_t)> s_Call(
        "FenraEngine.Mesh::GetTrianglesImpl(System.Int32,System.Boolean)");
    return s_Call(this, submesh, applyBaseVertex ? 1 : 0);
}

orrery::ArrayOf<int32_t>* Mesh::GetIndicesImpl(int32_t submesh, bool applyBaseVertex)
{
    static orrery::InternalCall<orrery::ArrayOf<int32_t>*(Mesh*, int32_t, int32_t)> s_Call(
        "FenraEngine.Mesh::GetIndicesImpl(System.Int32,System.Boolean)");
    return s_Call(this, submesh, applyBaseVertex ? 1 : 0);
}

bool Mesh::SetIndicesImpl(int32_t submesh, MeshTopology topology, orrery::Array* indices, int32_t count,
                          bool calculateBounds, int32_t baseVertex)
{
    static orrery::InternalCall<int32_t(Mesh*, int32_t, int32_t, orrery::Array*, int32_t, int32_t, int32_t)> s_Call(
        "FenraEngine.Mesh::SetIndicesImpl(System.Int32,FenraEngine.MeshTopology,System.Array,System.Int32,"
        "System.Boolean,System.Int32)");
    return s_Call(this, submesh, int32_t(topology), indices, count, calculateBounds ? 1 : 0, baseVertex) != 0;
}

orrery::ArrayOf<int32_t>* Mesh::get_triangles()
{
    // Submesh -1 asks for the whole mesh instead of one part.
    if (get_canAccess())
        return GetTrianglesImpl(-1, true);
    PrintErrorCantAccess("triangles");
    // Callers get an empty array, not null, so they can read its length without a test.
    return orrery::ArrayOf<int32_t>::New(0);
}

void Mesh::set_triangles(orrery::ArrayOf<int32_t>* triangles)
{
    // Again -1 addresses the whole mesh; bounds are recalculated and the base vertex is 0.
    SetTrianglesFrom(triangles, ArrayLength(triangles), -1, true, 0);
}

orrery::ArrayOf<int32_t>* Mesh::GetTriangles(int32_t submesh, bool applyBaseVertex)
{
    if (get_canAccess())
        return GetTrianglesImpl(submesh, applyBaseVertex);
    PrintErrorCantAccess("triangles");
    return orrery::ArrayOf<int32_t>::New(0);
}

orrery::ArrayOf<int32_t>* Mesh::GetIndices(int32_t submesh, bool applyBaseVertex)
{
    if (get_canAccess())
        return GetIndicesImpl(submesh, applyBaseVertex);
    PrintErrorCantAccess("indices");
    return orrery::ArrayOf<int32_t>::New(0);
}

// The parameter is the untyped Array so that a script's array and a list's backing array share one
// path. The topology is fixed to triangles; other shapes go through SetIndices.
void Mesh::SetTrianglesFrom(orrery::Array* triangles, int32_t count, int32_t submesh, bool calculateBounds,
                            int32_t baseVertex)
{
    if (get_canAccess())
        SetIndicesImpl(submesh, MeshTopology::Triangles, triangles, count, calculateBounds, baseVertex);
    else
        PrintErrorCantAccess("triangles");
}

void Mesh::SetTriangles(orrery::ArrayOf<int32_t>* triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex)
{
    SetTrianglesFrom(triangles, ArrayLength(triangles), submesh, calculateBounds, baseVertex);
}

void Mesh::SetTriangles(orrery::List<int32_t>* triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex)
{
    // A list of 6 indices in an 8-slot backing array is sent as that array with count 6, so the
    // spare slots are not taken as indices. A null list becomes a null array with count 0.
    SetTrianglesFrom(triangles != nullptr ? triangles->m_Items : nullptr, triangles != nullptr ? triangles->get_Count() : 0,
                     submesh, calculateBounds, baseVertex);
}

void Mesh::SetIndices(orrery::ArrayOf<int32_t>* indices, MeshTopology topology, int32_t submesh, bool calculateBounds,
                      int32_t baseVertex)
{
    // The topology comes from the caller, so this repeats the gate instead of using
    // SetTrianglesFrom, and the error names indices.
    if (get_canAccess())
        SetIndicesImpl(submesh, topology, indices, ArrayLength(indices), calculateBounds, baseVertex);
    else
        PrintErrorCantAccess("indices");
}

void Mesh::Clear(bool keepVertexLayout)
{
    // Works on an unreadable mesh as well, as no access test precedes the call.
    static orrery::InternalCall<void(Mesh*, int32_t)> s_Call("FenraEngine.Mesh::ClearImpl(System.Boolean)");
    s_Call(this, keepVertexLayout ? 1 : 0);
}

void Mesh::RecalculateBounds()
{
    static orrery::InternalCall<void(Mesh*)> s_Call("FenraEngine.Mesh::RecalculateBoundsImpl()");
    if (get_canAccess())
        s_Call(this);
    else
        PrintErrorCantAccess("bounds");
}

void Mesh::RecalculateNormals()
{
    static orrery::InternalCall<void(Mesh*)> s_Call("FenraEngine.Mesh::RecalculateNormalsImpl()");
    if (get_canAccess())
        s_Call(this);
    else
        PrintErrorCantAccess("normals");
}

void Mesh::MarkDynamic()
{
    static orrery::InternalCall<void(Mesh*)> s_Call("FenraEngine.Mesh::MarkDynamicImpl()");
    // An unreadable mesh is passed over silently here, while the recalculations above log an
    // error.
    if (get_canAccess())
        s_Call(this);
}

void Mesh::CombineMeshes(orrery::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices,
                         bool hasLightmapData)
{
    static orrery::InternalCall<void(Mesh*, orrery::Array*, int32_t, int32_t, int32_t)> s_Call(
        "FenraEngine.Mesh::CombineMeshesImpl(FenraEngine.CombineInstance[],System.Boolean,System.Boolean,"
        "System.Boolean)");
    // No count goes along, so the array's own length is the number of inputs. Its elements are
    // read in place by the engine, which ties them to the layout of CombineInstance.
    s_Call(this, combine, mergeSubMeshes ? 1 : 0, useMatrices ? 1 : 0, hasLightmapData ? 1 : 0);
}

Mesh* Mesh::FromInstanceID(int32_t instanceID)
{
    static orrery::InternalCall<Mesh*(int32_t)> s_Call("FenraEngine.Mesh::FromInstanceID(System.Int32)");
    return s_Call(instanceID);
}

Mesh* CombineInstance::get_mesh() const
{
    // The mesh is looked up on each call, so the result can become null once no mesh has the id.
    return Mesh::FromInstanceID(m_MeshInstanceID);
}

void CombineInstance::set_mesh(Mesh* mesh)
{
    // Id 0 records that no mesh is set. Only the number is stored, so this struct does not keep
    // the mesh alive.
    m_MeshInstanceID = mesh != nullptr ? mesh->GetInstanceID() : 0;
}
}
