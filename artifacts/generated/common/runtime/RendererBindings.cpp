// Internal calls of FenraEngine.Renderer and FenraEngine.MeshFilter: the
// renderer's settings, sorting, materials and property block, its bounds, and
// the filter's mesh.

#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The native sheet of a managed property block (its first field), or null.
ShaderPropertySheet* PropertyBlockOf(ScriptingObjectPtr block)
{
    // The cached pointer is untyped, so the cast is right only when the object is a managed
    // property block. A null block and a block whose cached pointer is null both come out as null,
    // so callers have just the result to test.
    return block != nullptr ? static_cast<ShaderPropertySheet*>(ScriptingObjectGetCachedPtr(block)) : nullptr;
}

// The element class is looked up from the native Material type, not from the first element, so the
// array is typed as materials even when count is 0.
ScriptingArrayPtr MaterialArray(Material* const* materials, size_t count)
{
    return ScriptingArrayFromObjects(GetManagedClassOfNativeType(Material::s_ClassTypeRecord), materials, count);
}
} // namespace

ScriptingBool Renderer_get_enabled(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Renderer>(self)->GetEnabled() ? 1 : 0;
}
// The two arguments are the two halves of the function's name, so a renamed function needs its
// registration changed with it.
FENRA_INTERNAL_CALL(Renderer, get_enabled)

void Renderer_set_enabled(ScriptingObjectPtr self, ScriptingBool enabled)
{
    // A nonzero managed value counts as true; the comparison gives the native setter a real bool.
    ScriptingGetSelf<Renderer>(self)->SetEnabled(enabled != 0);
}
FENRA_INTERNAL_CALL(Renderer, set_enabled)

ScriptingBool Renderer_get_isVisible(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Renderer>(self)->IsVisibleInScene() ? 1 : 0;
}
FENRA_INTERNAL_CALL(Renderer, get_isVisible)

void Renderer_set_shadowCastingMode(ScriptingObjectPtr self, int32_t mode)
{
    ScriptingGetSelf<Renderer>(self)->SetShadowCastingMode(mode);
}
FENRA_INTERNAL_CALL(Renderer, set_shadowCastingMode)

void Renderer_set_receiveShadows(ScriptingObjectPtr self, ScriptingBool receive)
{
    ScriptingGetSelf<Renderer>(self)->SetReceiveShadows(receive != 0);
}
FENRA_INTERNAL_CALL(Renderer, set_receiveShadows)

void Renderer_set_motionVectorGenerationMode(ScriptingObjectPtr self, int32_t mode)
{
    ScriptingGetSelf<Renderer>(self)->SetMotionVectors(mode);
}
FENRA_INTERNAL_CALL(Renderer, set_motionVectorGenerationMode)

void Renderer_set_lightProbeUsage(ScriptingObjectPtr self, int32_t usage)
{
    ScriptingGetSelf<Renderer>(self)->SetLightProbeUsage(usage);
}
FENRA_INTERNAL_CALL(Renderer, set_lightProbeUsage)

void Renderer_set_reflectionProbeUsage(ScriptingObjectPtr self, int32_t usage)
{
    ScriptingGetSelf<Renderer>(self)->SetReflectionProbeUsage(usage);
}
FENRA_INTERNAL_CALL(Renderer, set_reflectionProbeUsage)

int32_t Renderer_get_sortingLayerID(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Renderer>(self)->GetSortingLayerID();
}
FENRA_INTERNAL_CALL(Renderer, get_sortingLayerID)

int32_t Renderer_get_sortingOrder(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<Renderer>(self)->GetSortingOrder();
}
FENRA_INTERNAL_CALL(Renderer, get_sortingOrder)

void Renderer_set_sortingOrder(ScriptingObjectPtr self, int32_t order)
{
    // The native order is 16 bits wide. Values from -32768 to 32767 pass unchanged, while the cast
    // keeps just the low 16 bits of others: 40000 arrives as -25536.
    ScriptingGetSelf<Renderer>(self)->SetSortingOrder(int16_t(order));
}
FENRA_INTERNAL_CALL(Renderer, set_sortingOrder)

void Renderer_set_allowOcclusionWhenDynamic(ScriptingObjectPtr self, ScriptingBool allow)
{
    ScriptingGetSelf<Renderer>(self)->SetDynamicOccludee(allow != 0);
}
FENRA_INTERNAL_CALL(Renderer, set_allowOcclusionWhenDynamic)

void Renderer_SetPropertyBlock(ScriptingObjectPtr self, ScriptingObjectPtr block)
{
    Renderer* renderer = ScriptingGetSelf<Renderer>(self);
    ShaderPropertySheet* source = PropertyBlockOf(block);
    // A null block is a valid request here and takes the renderer's own block away.
    // Renderer_GetPropertyBlock differs: it needs a sheet to write to and raises on null.
    if (source == nullptr)
    {
        renderer->ClearPropertyBlock();
        return;
    }
    // The hash is brought up to date on the caller's own sheet before the renderer is handed it,
    // so the sheet passed on carries a hash for its present values. Swapping these two lines would
    // hand over the sheet with whatever hash it had before.
    source->ComputeHash();
    renderer->SetPropertyBlock(*source);
}
FENRA_INTERNAL_CALL(Renderer, SetPropertyBlock)

void Renderer_GetPropertyBlock(ScriptingObjectPtr self, ScriptingObjectPtr destination)
{
    Renderer* renderer = ScriptingGetSelf<Renderer>(self);
    ShaderPropertySheet* target = PropertyBlockOf(destination);
    // Both branches below dereference target with no further test, so they rely on the raise not
    // returning.
    if (target == nullptr)
        RaiseNullReferenceException("dest property block is null");
    // The destination is overwritten either way. A renderer without a block clears it, so a sheet
    // that a script reuses for several renderers doesn't keep the values of the one read before.
    if (const ShaderPropertySheet* own = renderer->GetPropertyBlock())
        target->CopyFrom(*own);
    else
        target->Clear(false);
}
FENRA_INTERNAL_CALL(Renderer, GetPropertyBlock)

ScriptingObjectPtr Renderer_GetMaterial(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(ScriptingGetSelf<Renderer>(self)->GetMaterial());
}
FENRA_INTERNAL_CALL(Renderer, GetMaterial)

ScriptingObjectPtr Renderer_GetSharedMaterial(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(ScriptingGetSelf<Renderer>(self)->GetSharedMaterial());
}
FENRA_INTERNAL_CALL(Renderer, GetSharedMaterial)

void Renderer_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    ScriptingGetSelf<Renderer>(self)->SetMaterial(ScriptingObjectArgument<Material>(material));
}
FENRA_INTERNAL_CALL(Renderer, SetMaterial)

ScriptingArrayPtr Renderer_GetMaterialArray(ScriptingObjectPtr self)
{
    Renderer* renderer = ScriptingGetSelf<Renderer>(self);
    // The list lives for this call alone, so the managed array has to be built from it before the
    // return.
    dynamic_array<Material*> materials(kMemTempAlloc);
    // Entry i of the result is what GetMaterialInstance gives for slot i, so the array follows the
    // slot order, and a renderer with no materials gives an empty array, not null.
    for (int i = 0; i < renderer->GetMaterialCount(); ++i)
        materials.push_back(renderer->GetMaterialInstance(i, 0));
    return MaterialArray(materials.data(), materials.size());
}
FENRA_INTERNAL_CALL(Renderer, GetMaterialArray)

void Renderer_SetMaterialArrayImpl(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    Renderer* renderer = ScriptingGetSelf<Renderer>(self);
    // This has to come before the length is read from the array. A null array is an error, while
    // an empty one goes through and sets zero materials.
    if (array == nullptr)
        RaiseArgumentNullException("materials");
    const int64_t length = ScriptingArrayLength(array);
    dynamic_array<Material*> materials(kMemTempAlloc);
    // ScriptingObjectArgument can give null, and such an entry is pushed like the others. Slots
    // therefore keep their places: an array of A, null, B gives three entries with B still at
    // index 2.
    for (int64_t i = 0; i < length; ++i)
        materials.push_back(ScriptingObjectArgument<Material>(*ScriptingArrayRefElementAddress(array, i)));
    // The renderer gets a pointer into the temporary list, which is released when this call
    // returns.
    renderer->SetMaterialArray(materials.data(), int(materials.size()));
}
FENRA_INTERNAL_CALL(Renderer, SetMaterialArrayImpl)

void Renderer_get_bounds_Injected(ScriptingObjectPtr self, AABB* bounds)
{
    // The bounds are worked out from the game object, not asked of the renderer, so a renderer
    // that has no game object gets the zero box.
    const GameObject* gameObject = ScriptingGetSelf<Renderer>(self)->GetGameObjectPtr();
    *bounds = gameObject != nullptr ? GetRendererWorldBounds(*gameObject) : AABB::zero;
}
FENRA_INTERNAL_CALL(Renderer, get_bounds_Injected)

ScriptingObjectPtr MeshFilter_get_sharedMesh(ScriptingObjectPtr self)
{
    // The filter's answer is wrapped in a PPtr and resolved to the native mesh before the managed
    // object is looked up or made.
    return GetOrCreateScriptingObject(PPtr<Mesh>(ScriptingGetSelf<MeshFilter>(self)->GetSharedMesh()).Resolve());
}
FENRA_INTERNAL_CALL(MeshFilter, get_sharedMesh)

void MeshFilter_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    const Mesh* native = ScriptingObjectArgument<Mesh>(mesh);
    // The filter is given the mesh's instance id, not a pointer, and 0 stands for no mesh.
    // Assigning null from a script therefore clears the filter.
    ScriptingGetSelf<MeshFilter>(self)->SetSharedMesh(native != nullptr ? native->GetInstanceID() : 0);
}
FENRA_INTERNAL_CALL(MeshFilter, set_sharedMesh)

ScriptingObjectPtr MeshFilter_get_mesh(ScriptingObjectPtr self)
{
    // This getter asks for the instantiated mesh, where get_sharedMesh asks for the shared one;
    // the two are not interchangeable.
    return GetOrCreateScriptingObject(ScriptingGetSelf<MeshFilter>(self)->GetInstantiatedMesh());
}
FENRA_INTERNAL_CALL(MeshFilter, get_mesh)

void MeshFilter_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    // Both setters do the same thing, so a mesh assigned through mesh becomes the shared mesh. The
    // difference between the two properties lies in their getters.
    MeshFilter_set_sharedMesh(self, mesh);
}
FENRA_INTERNAL_CALL(MeshFilter, set_mesh)
