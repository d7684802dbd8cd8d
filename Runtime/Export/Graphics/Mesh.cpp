/*
 * Forwards mesh and mesh filter calls to the engine through static InternalCall objects, each
 * built with a full managed signature the first time its function runs. Vertex data goes through a
 * channel, an element type and a component count, and SetChannel is the one gate for writing it.
 * Index data goes through CheckCanAccessSubmesh, except for the whole-mesh triangle property,
 * which tests readability itself. Refused work is logged and dropped or answered with an empty
 * array, while a wrong channel or element type throws. Booleans cross the native boundary as
 * int32_t, so they are converted on both sides of a call.
 */
#include "Runtime/Export/Graphics/Mesh.h"

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/BindingAttributes.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraEngine
{
// Mesh ------------------------------------------------------------------------

void Mesh::Construct()
{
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
    // The struct comes back through a pointer, so the signature names the _Injected form and the
    // C++ return type is void.
    static orrery::InternalCall<void(Mesh*, Bounds*)> s_Call(
        "FenraEngine.Mesh::get_bounds_Injected(FenraEngine.Bounds&)");
    Bounds bounds{};
    s_Call(this, &bounds);
    return bounds;
}

bool Mesh::get_canAccess()
{
    static orrery::InternalCall<int32_t(Mesh*)> s_Call("FenraEngine.Mesh::get_canAccess()");
    return s_Call(this) != 0;
}

// Gives the number of floats per vertex, which must match the element type the caller uses: 3 for
// Vector3, 4 for Color or Vector4, 2 for Vector2. Color32 accessors must not use it, since they
// pass a count of 1 with ChannelType::Color.
int32_t Mesh::DefaultDimension(Channel channel)
{
    switch (channel)
    {
        case Channel::Vertex:
        case Channel::Normal: return 3;
        case Channel::Color:
        case Channel::Tangent: return 4;
        case Channel::TexCoord0:
        case Channel::TexCoord1:
        case Channel::TexCoord2:
        case Channel::TexCoord3: return 2;
    }
    // Reached only by a number cast to Channel that matches no enumerator, because every
    // enumerator returns above.
    orrery::ThrowNew<orrery::ArgumentException>(texts::kMeshUnknownChannel);
}

// GetChannel asks this before fetching, so a missing channel yields an empty array without
// reaching the allocating call.
bool Mesh::HasChannel(Channel channel)
{
    static orrery::InternalCall<int32_t(Mesh*, Channel)> s_Call(
        "FenraEngine.Mesh::HasChannel(FenraEngine.Mesh/InternalShaderChannel)");
    return s_Call(this, channel) != 0;
}

// The result is untyped, and GetChannel compares its element class with the expected type before
// casting. A null result skips that comparison.
orrery::Array* Mesh::GetAllocArrayFromChannelImpl(Channel channel, ChannelType type, int32_t dimension)
{
    static orrery::InternalCall<orrery::Array*(Mesh*, Channel, ChannelType, int32_t)> s_Call(
        "FenraEngine.Mesh::GetAllocArrayFromChannelImpl(FenraEngine.Mesh/InternalShaderChannel,"
        "FenraEngine.Mesh/InternalVertexChannelType,System.Int32)");
    return s_Call(this, channel, type, dimension);
}

// The count travels apart from the array because a list's backing array can be longer than the
// list.
void Mesh::SetArrayForChannelImpl(Channel channel, ChannelType type, int32_t dimension, orrery::Array* values,
                                  int32_t valuesCount)
{
    static orrery::InternalCall<void(Mesh*, Channel, ChannelType, int32_t, orrery::Array*, int32_t)> s_Call(
        "FenraEngine.Mesh::SetArrayForChannelImpl(FenraEngine.Mesh/InternalShaderChannel,"
        "FenraEngine.Mesh/InternalVertexChannelType,System.Int32,System.Array,System.Int32)");
    s_Call(this, channel, type, dimension, values, valuesCount);
}

void Mesh::PrintErrorCantAccessChannel(Channel channel)
{
    static orrery::InternalCall<void(Mesh*, Channel)> s_Call(
        "FenraEngine.Mesh::PrintErrorCantAccessChannel(FenraEngine.Mesh/InternalShaderChannel)");
    s_Call(this, channel);
}

// Must not return: GetChannel casts the array right after this call, relying on the element class
// having matched.
void Mesh::ThrowChannelElementType()
{
    orrery::ThrowNew<orrery::InvalidCastException>(texts::kMeshChannelElementType);
}

// Every array and list setter of vertex data ends here. A null source arrives as a null array with
// count 0 and is still passed on when the mesh is readable.
void Mesh::SetChannel(Channel channel, ChannelType type, int32_t dimension, orrery::Array* values, int32_t valuesCount)
{
    if (get_canAccess())
        SetArrayForChannelImpl(channel, type, dimension, values, valuesCount);
    else
        PrintErrorCantAccessChannel(channel);
}

void Mesh::SetUVs(int32_t uvIndex, orrery::List<Vector2>* values)
{
    // The bound matters because the channel is found by addition: index 2 gives 3 + 2 = 5,
    // TexCoord2, but index 4 would give 7, which is Tangent.
    if (uvIndex < 0 || uvIndex > 3)
    {
        Debug::LogError(orrery::String::New(texts::kMeshUVIndexOutOfRange));
        return;
    }
    SetChannelFromList(Channel(int32_t(Channel::TexCoord0) + uvIndex), values, ChannelType::Float, 2);
}

// The format receives one argument, the mesh's name, so a text passed here can use only
// placeholder 0.
void Mesh::LogErrorWithName(const char* format)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
    arguments->Data()[0] = get_name();
    Debug::LogError(EngineString::Format(format, arguments));
}

// aboutTriangles changes only the word in the range message, not the test. With two sub-meshes, 0
// and 1 pass while -1 and 2 are refused.
bool Mesh::CheckCanAccessSubmesh(int32_t submesh, bool aboutTriangles)
{
    if (!get_canAccess())
    {
        LogErrorWithName(texts::kMeshCantAccessIndicesFormat);
        return false;
    }
    if (submesh < 0 || submesh >= get_subMeshCount())
    {
        auto* arguments = orrery::ArrayOf<orrery::Object*>::New(1);
        arguments->Data()[0] = orrery::String::New(aboutTriangles ? texts::kMeshTrianglesWord : texts::kMeshIndicesWord);
        // This text is filled with the word rather than the mesh's name, so the mesh itself goes
        // along as the second argument.
        Debug::LogError(EngineString::Format(texts::kMeshSubmeshOutOfRangeFormat, arguments), this);
        return false;
    }
    return true;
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

// Returns the native success flag, which both callers in this class ignore.
bool Mesh::SetIndicesImpl(int32_t submesh, MeshTopology topology, orrery::Array* indices, int32_t arraySize,
                          bool calculateBounds, int32_t baseVertex)
{
    static orrery::InternalCall<int32_t(Mesh*, int32_t, MeshTopology, orrery::Array*, int32_t, int32_t, int32_t)>
        s_Call("FenraEngine.Mesh::SetIndicesImpl(System.Int32,FenraEngine.MeshTopology,System.Array,System.Int32,"
               "System.Boolean,System.Int32)");
    return s_Call(this, submesh, topology, indices, arraySize, calculateBounds ? 1 : 0, baseVertex) != 0;
}

orrery::ArrayOf<int32_t>* Mesh::get_triangles()
{
    // Sub-mesh -1 stands for the whole mesh. CheckCanAccessSubmesh would refuse it, so only
    // readability is tested here.
    if (get_canAccess())
        return GetTrianglesImpl(-1, true);
    LogErrorWithName(texts::kMeshCantAccessIndicesFormat);
    return orrery::ArrayOf<int32_t>::New(0);
}

void Mesh::set_triangles(orrery::ArrayOf<int32_t>* triangles)
{
    // Sub-mesh -1: the native side first makes the mesh exactly one sub-mesh.
    if (get_canAccess())
        SetIndicesImpl(-1, MeshTopology::Triangles, triangles, ArrayLength(triangles), true, 0);
    else
        LogErrorWithName(texts::kMeshCantAccessIndicesFormat);
}

orrery::ArrayOf<int32_t>* Mesh::GetTriangles(int32_t submesh, bool applyBaseVertex)
{
    // A refused request gives an empty array, never null, so callers can read its length without a
    // test.
    if (CheckCanAccessSubmesh(submesh, true))
        return GetTrianglesImpl(submesh, applyBaseVertex);
    return orrery::ArrayOf<int32_t>::New(0);
}

orrery::ArrayOf<int32_t>* Mesh::GetIndices(int32_t submesh, bool applyBaseVertex)
{
    if (CheckCanAccessSubmesh(submesh, false))
        return GetIndicesImpl(submesh, applyBaseVertex);
    return orrery::ArrayOf<int32_t>::New(0);
}

// Shared end of the array and list overloads. The sub-mesh must already exist, as an index equal
// to the current count is refused and logged.
void Mesh::SetTrianglesChecked(orrery::Array* triangles, int32_t count, int32_t submesh, bool calculateBounds,
                               int32_t baseVertex)
{
    if (CheckCanAccessSubmesh(submesh, true))
        SetIndicesImpl(submesh, MeshTopology::Triangles, triangles, count, calculateBounds, baseVertex);
}

void Mesh::SetTriangles(orrery::ArrayOf<int32_t>* triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex)
{
    SetTrianglesChecked(triangles, ArrayLength(triangles), submesh, calculateBounds, baseVertex);
}

void Mesh::SetTriangles(orrery::List<int32_t>* triangles, int32_t submesh, bool calculateBounds, int32_t baseVertex)
{
    // Passes the backing array with the list's own count, so spare capacity is not read as
    // indices: 6 indices held in 8 slots are sent as 6.
    SetTrianglesChecked(triangles != nullptr ? triangles->m_Items : nullptr,
                        triangles != nullptr ? triangles->get_Count() : 0, submesh, calculateBounds, baseVertex);
}

void Mesh::ClearImpl(bool keepVertexLayout)
{
    static orrery::InternalCall<void(Mesh*, int32_t)> s_Call("FenraEngine.Mesh::ClearImpl(System.Boolean)");
    s_Call(this, keepVertexLayout ? 1 : 0);
}

// Clears with the keep-layout flag set, and without testing readability first.
void Mesh::Clear()
{
    ClearImpl(true);
}

void Mesh::RecalculateBounds()
{
    static orrery::InternalCall<void(Mesh*)> s_Call("FenraEngine.Mesh::RecalculateBoundsImpl()");
    if (get_canAccess())
        s_Call(this);
    else
        LogErrorWithName(texts::kMeshCantRecalculateBoundsFormat);
}

void Mesh::RecalculateNormals()
{
    static orrery::InternalCall<void(Mesh*)> s_Call("FenraEngine.Mesh::RecalculateNormalsImpl()");
    if (get_canAccess())
        s_Call(this);
    else
        LogErrorWithName(texts::kMeshCantRecalculateNormalsFormat);
}

void Mesh::MarkDynamic()
{
    static orrery::InternalCall<void(Mesh*)> s_Call("FenraEngine.Mesh::MarkDynamicImpl()");
    // Unlike the recalculation methods, an unreadable mesh is skipped without a log entry.
    if (get_canAccess())
        s_Call(this);
}

void Mesh::CombineMeshesImpl(orrery::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices,
                             bool hasLightmapData)
{
    static orrery::InternalCall<void(Mesh*, orrery::Array*, int32_t, int32_t, int32_t)> s_Call(
        "FenraEngine.Mesh::CombineMeshesImpl(FenraEngine.CombineInstance[],System.Boolean,System.Boolean,"
        "System.Boolean)");
    s_Call(this, combine, mergeSubMeshes ? 1 : 0, useMatrices ? 1 : 0, hasLightmapData ? 1 : 0);
}

void Mesh::CombineMeshes(orrery::ArrayOf<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices)
{
    // The lightmap flag is always false on this path, whatever the instances hold in their scale
    // and offset fields.
    CombineMeshesImpl(combine, mergeSubMeshes, useMatrices, false);
}

Mesh* Mesh::FromInstanceID(int32_t instanceID)
{
    static orrery::InternalCall<Mesh*(int32_t)> s_Call("FenraEngine.Mesh::FromInstanceID(System.Int32)");
    return s_Call(instanceID);
}

// CombineInstance ---------------------------------------------------------------

Mesh* CombineInstance::get_mesh() const
{
    // The struct holds an id instead of a pointer, so each read looks the mesh up again and may
    // give null.
    return Mesh::FromInstanceID(m_MeshInstanceID);
}

// Null and destroyed meshes are both stored as id 0, and GetInstanceID is called only on a live
// mesh.
void CombineInstance::set_mesh(Mesh* mesh)
{
    // A destroyed mesh compares equal to null.
    m_MeshInstanceID = Object::op_Implicit(mesh) ? mesh->GetInstanceID() : 0;
}

// MeshFilter --------------------------------------------------------------------

Mesh* MeshFilter::get_sharedMesh()
{
    static orrery::InternalCall<Mesh*(MeshFilter*)> s_Call("FenraEngine.MeshFilter::get_sharedMesh()");
    return s_Call(this);
}

void MeshFilter::set_sharedMesh(Mesh* mesh)
{
    static orrery::InternalCall<void(MeshFilter*, Mesh*)> s_Call(
        "FenraEngine.MeshFilter::set_sharedMesh(FenraEngine.Mesh)");
    s_Call(this, mesh);
}

// Reading this can create a mesh, so code that only inspects the geometry should use
// get_sharedMesh.
Mesh* MeshFilter::get_mesh()
{
    static orrery::InternalCall<Mesh*(MeshFilter*)> s_Call("FenraEngine.MeshFilter::get_mesh()");
    return s_Call(this);
}

void MeshFilter::set_mesh(Mesh* mesh)
{
    static orrery::InternalCall<void(MeshFilter*, Mesh*)> s_Call("FenraEngine.MeshFilter::set_mesh(FenraEngine.Mesh)");
    s_Call(this, mesh);
}
}
