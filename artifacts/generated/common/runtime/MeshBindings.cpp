// Internal calls of FenraEngine.Mesh: creation, counts and bounds, channel
// arrays, indices, clearing and recalculation. The managed side checks that
// the mesh is readable before it calls any of them.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Utilities/StringFormat.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The array's first element and its length; no elements for a null or empty array.
const void* ElementsOf(ScriptingArrayPtr array, size_t elementSize, int64_t& length)
{
    // length is written on every path, so callers can rely on it even when the returned pointer is
    // null.
    length = array != nullptr ? ScriptingArrayLength(array) : 0;
    return length > 0 ? ScriptingArrayElementAddress(array, 0, elementSize) : nullptr;
}

// The script passes a count with the array; one beyond its length is refused.
bool CountFitsArray(const Mesh& mesh, const char* what, int64_t count, int64_t length)
{
    // The count may be smaller than the array: 6 with an array of 10 uses the first 6 elements.
    // Negative counts are refused, which makes the later casts to unsigned sound.
    if (count >= 0 && count <= length)
        return true;
    ErrorStringWithInstanceID(FormatString("Mesh '%s': %d %s given with an array of %d.", mesh.GetName(), int(count),
                                           what, int(length)),
                              mesh.GetInstanceID());
    return false;
}

// The bytes of one script element of a channel's array; 0 for a dimension the channel does not take.
size_t ChannelElementSize(int channel, int type, int dimension)
{
    // The setter multiplies nothing itself; this size is what its array is addressed with, so it
    // must match the type the values are cast to in that setter.
    switch (channel)
    {
        case kShaderChannelVertex:
        case kShaderChannelNormal: return sizeof(Vector3f);
        // Colours come in two layouts chosen by type, packed Color32 or float Color. The dimension
        // is ignored here, as it is for positions, normals and tangents.
        case kShaderChannelColor: return type != 0 ? sizeof(ColorRGBA32) : sizeof(ColorRGBAf);
        case kShaderChannelTangent: return sizeof(Vector4f);
        // Every other channel takes 2 to 4 floats, so dimension 3 gives 12 bytes and dimension 5
        // gives 0. Channel numbers out of range also end up here, which is why the setter tests
        // the range separately.
        default: return dimension >= 2 && dimension <= 4 ? sizeof(float) * size_t(dimension) : 0;
    }
}

// The element class is int32 while the values are uint32_t; both are four bytes wide. Without a
// scripting manager there is no class to build from, and the script gets null.
ScriptingArrayPtr NewIntArray(const dynamic_array<uint32_t>& values)
{
    const ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr)
        return nullptr;
    return ScriptingArrayFromValues(scripting->GetCommonClasses().int32, values.data(), values.size());
}

void Mesh_Internal_Create(ScriptingObjectPtr self)
{
    auto* mesh = static_cast<Mesh*>(
        Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    // The order matters: defaults are set before the wrapper is bound, and the awake step comes
    // last, when the mesh is both initialised and bound.
    mesh->ResetToDefaults();
    BindScriptingObjectToNative(self, *mesh);
    mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
}

// Resolves the id through a PPtr, then finds or makes the managed object for the result.
ScriptingObjectPtr Mesh_FromInstanceID(int32_t instanceID)
{
    return GetOrCreateScriptingObject(PPtr<Mesh>(instanceID).Resolve());
}

int32_t Mesh_get_vertexCount(ScriptingObjectPtr self)
{
    return int32_t(ScriptingGetSelf<Mesh>(self)->GetVertexCount());
}

int32_t Mesh_get_subMeshCount(ScriptingObjectPtr self)
{
    return int32_t(ScriptingGetSelf<Mesh>(self)->GetSubMeshCount());
}

void Mesh_get_bounds_Injected(ScriptingObjectPtr self, AABB* bounds)
{
    *bounds = ScriptingGetSelf<Mesh>(self)->GetBounds();
}

ScriptingBool Mesh_get_canAccess(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Mesh>(self)->GetIsReadable() ? 1 : 0;
}

ScriptingBool Mesh_HasChannel(ScriptingObjectPtr self, int32_t channel)
{
    return ScriptingGetSelf<Mesh>(self)->HasChannel(channel) ? 1 : 0;
}

// Colours as Color32 (type not 0) or Color; other channels as vectors of the dimension.
ScriptingArrayPtr Mesh_GetAllocArrayFromChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t type,
                                                    int32_t dimension)
{
    // The array always has one element per vertex of the mesh. An unknown channel or missing core
    // classes gives null, whereas a mesh without vertices gives an empty array.
    const Mesh& mesh = *ScriptingGetSelf<Mesh>(self);
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    if (classes == nullptr || channel < 0 || channel >= kShaderChannelCount)
        return nullptr;
    const int64_t count = mesh.GetVertexCount();
    // Color32 is the only result that is not made of floats, so it has its own path before the
    // general one.
    if (channel == kShaderChannelColor && type != 0)
    {
        ScriptingArrayPtr array = ScriptingArrayNew(classes->color32, sizeof(ColorRGBA32), count);
        if (array != nullptr && count != 0)
            mesh.GetColors32(static_cast<ColorRGBA32*>(ScriptingArrayElementAddress(array, 0, sizeof(ColorRGBA32))));
        return array;
    }
    // Colours are always read as four floats, whatever dimension the script passed.
    if (channel == kShaderChannelColor)
        dimension = 4;
    ScriptingClassPtr elementClass = nullptr;
    // The managed element type must have exactly as many floats as the dimension, since the data
    // is written straight into the array. Four floats are either Color or Vector4, and only the
    // channel tells them apart.
    switch (dimension)
    {
        case 2: elementClass = classes->vector2; break;
        case 3: elementClass = classes->vector3; break;
        case 4: elementClass = channel == kShaderChannelColor ? classes->color : classes->vector4; break;
        default: return nullptr;
    }
    const size_t elementSize = sizeof(float) * size_t(dimension);
    // Element 0 is addressed only when there is one; an empty array is returned without extracting
    // anything.
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, elementSize, count);
    if (array != nullptr && count != 0)
        mesh.ExtractChannelAsFloats(channel, dimension,
                                    static_cast<float*>(ScriptingArrayElementAddress(array, 0, elementSize)));
    return array;
}

void Mesh_SetArrayForChannelImpl(ScriptingObjectPtr self, int32_t channel, int32_t type, int32_t dimension,
                                 ScriptingArrayPtr array, int32_t count)
{
    Mesh& mesh = *ScriptingGetSelf<Mesh>(self);
    // The size is worked out before the channel range is checked, which is harmless because the
    // switch accepts any number. Either failure returns without changing the mesh and without a
    // message.
    const size_t elementSize = ChannelElementSize(channel, type, dimension);
    if (channel < 0 || channel >= kShaderChannelCount || elementSize == 0)
        return;
    int64_t length = 0;
    const void* values = ElementsOf(array, elementSize, length);
    // A null array has length 0, so it passes only with a count of 0. The setter is then called
    // with a null pointer and no elements.
    if (!CountFitsArray(mesh, GetMeshChannelName(channel), count, length))
        return;
    const uint32_t n = uint32_t(count);
    // Each cast here must agree with ChannelElementSize for the same channel and type, or the
    // values would be read with the wrong stride.
    switch (channel)
    {
        case kShaderChannelVertex: mesh.SetVertices(static_cast<const Vector3f*>(values), n); break;
        case kShaderChannelNormal: mesh.SetNormals(static_cast<const Vector3f*>(values), n); break;
        case kShaderChannelColor:
            if (type != 0)
                mesh.SetColors32(static_cast<const ColorRGBA32*>(values), n);
            else
                mesh.SetColors(static_cast<const ColorRGBAf*>(values), n);
            break;
        case kShaderChannelTangent: mesh.SetTangents(static_cast<const Vector4f*>(values), n); break;
        default:
            // The remaining channels are texture coordinates, numbered from
            // kShaderChannelTexCoord0; the channel one after it sets UV index 1. The values stay
            // plain floats, with the dimension telling how many belong to each vertex.
            mesh.SetUV(channel - kShaderChannelTexCoord0, static_cast<const float*>(values), dimension, n);
            break;
    }
}

// Only reports the refusal; the access decision has been made by the caller.
void Mesh_PrintErrorCantAccessChannel(ScriptingObjectPtr self, int32_t channel)
{
    const Mesh& mesh = *ScriptingGetSelf<Mesh>(self);
    ErrorStringWithInstanceID(FormatString("Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write "
                                           "must be enabled in import settings)",
                                           GetMeshChannelName(channel), mesh.GetName()),
                              mesh.GetInstanceID());
}

// Sub-mesh -1: the triangles of every sub-mesh one after another.
ScriptingArrayPtr Mesh_GetTrianglesImpl(ScriptingObjectPtr self, int32_t subMesh, ScriptingBool applyBaseVertex)
{
    const Mesh& mesh = *ScriptingGetSelf<Mesh>(self);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    // For -1 the applyBaseVertex argument is not used; it matters only when a single sub-mesh is
    // asked for.
    if (subMesh == -1)
        mesh.GetAllTriangles(triangles);
    else
        mesh.GetTriangles(triangles, uint32_t(subMesh), applyBaseVertex != 0);
    return NewIntArray(triangles);
}

// Unlike the triangle getter, this one has no -1 case; the number always names one sub-mesh.
ScriptingArrayPtr Mesh_GetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh, ScriptingBool applyBaseVertex)
{
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    ScriptingGetSelf<Mesh>(self)->GetIndices(indices, uint32_t(subMesh), applyBaseVertex != 0);
    return NewIntArray(indices);
}

// Sub-mesh -1 makes the mesh one sub-mesh first and sets that one.
ScriptingBool Mesh_SetIndicesImpl(ScriptingObjectPtr self, int32_t subMesh, int32_t topology, ScriptingArrayPtr array,
                                  int32_t count, ScriptingBool calculateBounds, int32_t baseVertex)
{
    Mesh& mesh = *ScriptingGetSelf<Mesh>(self);
    int64_t length = 0;
    const void* indices = ElementsOf(array, sizeof(int32_t), length);
    // The count is checked before the sub-meshes are touched, so a refused call leaves the
    // existing sub-mesh layout as it was.
    if (array != nullptr && !CountFitsArray(mesh, "indices", count, length))
        return 0;
    if (subMesh == -1)
    {
        // After this the mesh has a single sub-mesh, so index 0 is the one to fill.
        mesh.SetSubMeshCount(1, true);
        subMesh = 0;
    }
    // The script's flag and the engine's have opposite senses: asking for bounds means passing no
    // flag, and declining sets kMeshIndicesDontRecalculateBounds.
    const uint32_t flags = calculateBounds != 0 ? 0u : uint32_t(kMeshIndicesDontRecalculateBounds);
    // A negative count can get here only with a null array, and becomes 0 instead of a huge
    // unsigned number. The base vertex is cast with its bits unchanged.
    return mesh.SetIndices(indices, uint32_t(count < 0 ? 0 : count), uint32_t(subMesh), topology, flags,
                           uint32_t(baseVertex))
               ? 1
               : 0;
}

// The script chooses whether the vertex layout survives; any value other than 0 keeps it.
void Mesh_ClearImpl(ScriptingObjectPtr self, ScriptingBool keepVertexLayout)
{
    ScriptingGetSelf<Mesh>(self)->Clear(keepVertexLayout != 0);
}

void Mesh_RecalculateBoundsImpl(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Mesh>(self)->RecalculateBounds(true);
}

void Mesh_RecalculateNormalsImpl(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Mesh>(self)->RecalculateNormals();
}

void Mesh_MarkDynamicImpl(ScriptingObjectPtr self)
{
    ScriptingGetSelf<Mesh>(self)->MarkDynamic();
}

// The script's CombineInstance records are read in place.
void Mesh_CombineMeshesImpl(ScriptingObjectPtr self, ScriptingArrayPtr instances, ScriptingBool mergeSubMeshes,
                            ScriptingBool useMatrices, ScriptingBool hasLightmapData)
{
    // ScriptCombineInstance must match the managed record field for field, because the array
    // memory is viewed as that type without conversion. A null or empty array goes on as a null
    // pointer with length 0.
    Mesh& target = *ScriptingGetSelf<Mesh>(self);
    int64_t length = 0;
    const void* records = ElementsOf(instances, sizeof(ScriptCombineInstance), length);
    CombineMeshesFromScript(static_cast<const ScriptCombineInstance*>(records), size_t(length), target,
                            mergeSubMeshes != 0, useMatrices != 0, hasLightmapData != 0);
}
}

// Each name must match its function above without the Mesh_ prefix. ElementsOf, CountFitsArray,
// ChannelElementSize and NewIntArray are internal helpers and are not listed.
FENRA_INTERNAL_CALL(Mesh, Internal_Create)
FENRA_INTERNAL_CALL(Mesh, FromInstanceID)
FENRA_INTERNAL_CALL(Mesh, get_vertexCount)
FENRA_INTERNAL_CALL(Mesh, get_subMeshCount)
FENRA_INTERNAL_CALL(Mesh, get_bounds_Injected)
FENRA_INTERNAL_CALL(Mesh, get_canAccess)
FENRA_INTERNAL_CALL(Mesh, HasChannel)
FENRA_INTERNAL_CALL(Mesh, GetAllocArrayFromChannelImpl)
FENRA_INTERNAL_CALL(Mesh, SetArrayForChannelImpl)
FENRA_INTERNAL_CALL(Mesh, PrintErrorCantAccessChannel)
FENRA_INTERNAL_CALL(Mesh, GetTrianglesImpl)
FENRA_INTERNAL_CALL(Mesh, GetIndicesImpl)
FENRA_INTERNAL_CALL(Mesh, SetIndicesImpl)
FENRA_INTERNAL_CALL(Mesh, ClearImpl)
FENRA_INTERNAL_CALL(Mesh, RecalculateBoundsImpl)
FENRA_INTERNAL_CALL(Mesh, RecalculateNormalsImpl)
FENRA_INTERNAL_CALL(Mesh, MarkDynamicImpl)
FENRA_INTERNAL_CALL(Mesh, CombineMeshesImpl)
