/*
 * Resolves a default material in two stages: a managed method is invoked on the render pipeline
 * asset, and if that yields nothing a native fallback is picked by kind. Failures on the managed
 * path are silent, since null is what sends GetDefaultMaterial on to its fallback. The two UI
 * fallbacks are hidden materials remembered by instance id, so a destroyed one shows as a failed
 * lookup instead of a dangling pointer. Those ids are plain statics without a lock, so calls
 * belong on the main thread.
 */
#include "Runtime/Graphics/Mesh/DefaultMaterials.h"

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Graphics/Mesh/DefaultMaterialSettingsService.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
// Indexed by DefaultMaterialKind, so the order must follow the enum: kind 4 picks
// "GetDefaultUIMaterial".
constexpr const char* kPipelineMethodNames[kDefaultMaterialKindCount] = {
    "GetDefaultMaterial",       "GetDefaultParticleMaterial",  "GetDefaultLineMaterial",
    "GetDefaultTerrainMaterial", "GetDefaultUIMaterial",        "GetDefaultUIOverdrawMaterial",
    "GetDefaultUIETC1SupportedMaterial", "GetDefault2DMaterial"};

// Made once on first use; a destroyed one is made again.
int s_UIMaterialID = 0;
int s_UIETC1MaterialID = 0;

// An id can name an object of another class, so the type is checked before the cast; 0 stands for
// no object.
Material* LiveMaterial(int instanceID)
{
    Object* object = instanceID != 0 ? Object::FindLiveObject(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Material::s_ClassTypeRecord) ? static_cast<Material*>(object)
                                                                                    : nullptr;
}

// The id is passed by reference and serves as the cache: it is read first and overwritten when a
// material has to be made.
Material* NamedHiddenMaterial(int& instanceID, const char* shaderName, const char* materialName)
{
    if (Material* existing = LiveMaterial(instanceID))
        return existing;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string(shaderName)) : nullptr;
    // Without a script mapper or the named shader the material is still made, with the error
    // shader. It is cached like any other, so the shader is not looked up again while that
    // material lives.
    Material* material = Material::CreateMaterial(shader != nullptr ? shader : Shader::GetErrorShader(),
                                                  Material::kHiddenMaterialFlags);
    if (material != nullptr)
        material->SetName(materialName);
    // A failed creation stores 0, so the next call tries again.
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

Material* GetDefaultMaterialFromPipeline(int kind)
{
    // The kind indexes the name table below, so it is checked first.
    if (kind < 0 || kind >= kDefaultMaterialKindCount)
        return nullptr;
    const int pipelineID = ServiceRegistry::Get<DefaultMaterialSettingsService>().CustomRenderPipeline();
    Object* asset = pipelineID != 0 ? Object::FindLiveObject(pipelineID) : nullptr;
    if (asset == nullptr)
        return nullptr;
    const ScriptingObjectHandle& handle = asset->GetScriptingHandle();
    ScriptingObjectPtr managed = handle.HasHandle() ? handle.GetTarget() : nullptr;
    if (managed == nullptr)
        return nullptr;
    ScriptingInvocation invocation = ScriptingInvocation::ForObjectMethod(managed, kPipelineMethodNames[kind]);
    if (invocation.GetMethod() == nullptr)
        return nullptr;
    // A managed exception is taken here and dropped; the caller sees the same null as for a
    // missing method.
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception != nullptr || result == nullptr)
        return nullptr;
    Object* material = ScriptingObjectGetNative<Object>(result);
    return material != nullptr && material->IsDerivedFrom(Material::s_ClassTypeRecord)
               ? static_cast<Material*>(material)
               : nullptr;
}

Material* GetDefaultMaterial(int kind)
{
    if (Material* fromPipeline = GetDefaultMaterialFromPipeline(kind))
        return fromPipeline;
    switch (kind)
    {
    case kDefaultMaterial:
        return Material::GetStandardMaterial();
    case kDefaultUIMaterial:
        return NamedHiddenMaterial(s_UIMaterialID, "UI/Default", "Default UI Material");
    case kDefaultUIETC1SupportedMaterial:
        return NamedHiddenMaterial(s_UIETC1MaterialID, "UI/DefaultETC1", "ETC1 Supported UI Material");
    case kDefault2DMaterial:
        return LiveMaterial(ServiceRegistry::Get<DefaultMaterialSettingsService>().SpritesDefaultMaterial());
    // Kinds 1, 2, 3 and 5 end here, as do values outside the enum.
    default:
        return nullptr;
    }
}
