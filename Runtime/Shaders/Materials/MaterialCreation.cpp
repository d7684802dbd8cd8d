// Materials made at run time: for a shader, as copies, as per-renderer
// instances and the three process-wide materials; copies of settings and
// properties, the content checksum and the dependencies the unused-asset
// collector follows.
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/UnloadUnusedAssets.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// These names must match what the script mapper knows: FindShaderOrError falls back to the error
// shader on a miss, so a misspelt name still yields a material, drawn with the wrong shader.
constexpr const char* kStandardShaderName = "Standard";
constexpr const char* kStencilWriteShaderName = "Hidden/Internal-StencilWrite";

// The process-wide materials, by instance id (0: not made, or gone).
int gFallbackMaterialID = 0;
int gStandardMaterialID = 0;
int gStencilWriteMaterialID = 0;
Material::InstanceFactory s_InstanceFactory = nullptr;

// Ids are resolved afresh on each call, so a material destroyed in the meantime gives null instead
// of a dangling pointer. The class check guards the cast in case the id belongs to an object of
// another class.
Material* LiveMaterial(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::FindLiveObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(Material::s_ClassTypeRecord) ? static_cast<Material*>(object)
                                                                                    : nullptr;
}

// A run-time material: the factory's object with a new id, reset and awake.
Material* NewMaterial()
{
    auto* material = static_cast<Material*>(Object::ProduceObject(
        Material::s_ClassTypeRecord, &Material::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->ResetToDefaults();
    material->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return material;
}

// The shader of the name through the script mapper, else the error shader.
Shader* FindShaderOrError(const char* name)
{
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string(name)) : nullptr;
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

// The shader counts only when a material has to be made; a live one is returned as it is. A failed
// creation stores 0, so the next call tries again, and a destroyed material is replaced under a
// new id.
Material* ProcessWideMaterial(int& instanceID, Shader* shader)
{
    if (Material* existing = LiveMaterial(instanceID))
        return existing;
    Material* material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void CreateFallbackMaterial()
{
    ProcessWideMaterial(gFallbackMaterialID, nullptr);
}

void ScanMaterialDependencies(Object& material, bool, UnusedAssetCollectionState& state)
{
    static_cast<Material&>(material).MarkDependencies(state);
}

// Entries go in through insert, not assignment, so with unique-key maps a value the target already
// holds wins: target {5: 1.0} and source {5: 2.0, 7: 3.0} give {5: 1.0, 7: 3.0}.
template<typename TMap>
void AddMissingEntries(TMap& target, const TMap& source)
{
    for (const auto& entry : source)
        target.insert(entry);
}

// Hashes the bytes as they lie in memory, so T must be a plain value without padding or pointers,
// and changing a hashed field's width changes the checksum.
template<typename T>
void CRCAppend(uint32_t& crc, const T& value)
{
    crc = CRC32Update(crc, &value, sizeof(value));
}
}

void Material::InitializeClass()
{
    // Creation waits for the engine graphics callback; until it runs, GetFallbackMaterial returns
    // null.
    GlobalCallbacks::Get().initializedEngineGraphics.RegisterOnce(&CreateFallbackMaterial);
    RegisterUnusedAssetScanner(s_ClassTypeRecord, &ScanMaterialDependencies);
}

void Material::CleanupClass()
{
    GlobalCallbacks::Get().initializedEngineGraphics.Unregister(&CreateFallbackMaterial);
    UnregisterUnusedAssetScanner(s_ClassTypeRecord);
    // The materials are only forgotten here, not destroyed.
    gFallbackMaterialID = 0;
    gStandardMaterialID = 0;
    gStencilWriteMaterialID = 0;
}

// Creation --------------------------------------------------------------------------------

Material* Material::CreateMaterial(Shader* shader, uint32_t hideFlags)
{
    Material* material = NewMaterial();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shader != nullptr ? shader->GetName() : "");
    material->m_Shader = PPtr<Shader>(shader);
    // Unsharing first guarantees a state that exists and belongs to this material alone, which the
    // next line writes through without a null check.
    material->UnshareMaterialData();
    material->m_SharedMaterialData->shader = shader;
    material->BuildProperties();
    return material;
}

// Carries over the saved values and builds a new sheet from them, so a value living only in the
// source's built state is not copied. GetInstantiatedMaterial differs here: it clones the built
// state.
Material* Material::CreateMaterialCopy(Material& source, uint32_t hideFlags)
{
    Material* material = NewMaterial();
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    AddMissingEntries(material->m_SavedProperties.m_TexEnvs, source.m_SavedProperties.m_TexEnvs);
    AddMissingEntries(material->m_SavedProperties.m_Floats, source.m_SavedProperties.m_Floats);
    AddMissingEntries(material->m_SavedProperties.m_Colors, source.m_SavedProperties.m_Colors);
    material->BuildProperties();
    material->CopySettingsFrom(source);
    return material;
}

void Material::SetInstanceFactory(InstanceFactory factory)
{
    s_InstanceFactory = factory;
}

Material* Material::GetInstantiatedMaterial(Material* material, Object& renderer, uint32_t quiet)
{
    if (material == nullptr)
        material = GetDefaultRendererMaterial();
    if (material == nullptr)
        return nullptr;
    // A renderer's own copy is returned unchanged, while one owned by another renderer is copied
    // again: for renderer 12, owner 12 returns the material and owner 30 clones it. The copy is
    // not stored on the renderer here; that is left to the caller.
    if (material->m_OwnerRendererID == renderer.GetInstanceID())
        return material;
    if ((quiet & 1) == 0 && !IsPlayModeActive())
        ErrorStringWithInstanceID("Instantiating material due to calling renderer.material during edit mode. This "
                                  "will leak materials into the scene. You most likely want to use "
                                  "renderer.sharedMaterial instead.",
                                  renderer.GetInstanceID());
    // The clone below dereferences the source's state, so it has to exist and be built by now.
    material->EnsureBuilt();
    Material* copy = s_InstanceFactory != nullptr ? s_InstanceFactory(*material) : nullptr;
    if (copy == nullptr)
        copy = NewMaterial();
    if (copy == nullptr)
        return nullptr;
    copy->SetName(FormatString("%s (Instance)", material->GetName()).c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerRendererID = renderer.GetInstanceID();

    SharedMaterialData* state = FENRA_NEW_ALIGNED(SharedMaterialData, kMemMaterial, 16)(*material->m_SharedMaterialData);
    state->ownerMaterialID = copy->GetInstanceID();
    // The factory or NewMaterial may already have given the copy a state; its reference is dropped
    // before the pointer is overwritten. The clone is stored without a further retain, so the copy
    // takes over the reference it starts with.
    if (copy->m_SharedMaterialData != nullptr)
        copy->m_SharedMaterialData->Release();
    copy->m_SharedMaterialData = state;
    // Must follow the state swap, since it works on the copy's current state and would otherwise
    // set up the one being discarded.
    copy->CopySettingsFrom(*material);
    // Replaces the saved values whole and triggers no rebuild, so values present only in the
    // cloned sheet survive for now.
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

// The process-wide materials -----------------------------------------------------------------

Material* Material::GetFallbackMaterial()
{
    return LiveMaterial(gFallbackMaterialID);
}

Material* Material::GetStandardMaterial()
{
    // Checked here as well as in ProcessWideMaterial, because the argument below would otherwise
    // cost a shader lookup on each call.
    if (Material* existing = LiveMaterial(gStandardMaterialID))
        return existing;
    return ProcessWideMaterial(gStandardMaterialID, FindShaderOrError(kStandardShaderName));
}

Material* Material::GetStencilWriteMaterial()
{
    if (Material* existing = LiveMaterial(gStencilWriteMaterialID))
        return existing;
    return ProcessWideMaterial(gStencilWriteMaterialID, FindShaderOrError(kStencilWriteShaderName));
}

Material* Material::GetDefaultRendererMaterial()
{
    // No render pipeline asset supplies its own default material in this build.
    return GetStandardMaterial();
}

// Copies ---------------------------------------------------------------------------------------

void Material::CopySettingsFrom(Material& source)
{
    // Shader and saved properties stay the target's own; what is copied is the keywords, flags,
    // queue, tags and disabled passes.
    EnsureBuilt();
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_EnableInstancingVariants = source.m_EnableInstancingVariants;
    m_DoubleSidedGI = source.m_DoubleSidedGI;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    m_LightmapFlags = source.m_LightmapFlags;
    // Other holders of the old state must not see the writes below. The reference to the state is
    // taken afterwards because unsharing may replace the pointer.
    UnshareMaterialData();
    source.CreateSharedMaterialDataIfMissing();
    SharedMaterialData& state = *m_SharedMaterialData;
    const SharedMaterialData& from = *source.m_SharedMaterialData;
    state.keywords = from.keywords;
    // Both are the same object when a material copies from itself; clearing the tags would then
    // empty the list about to be read.
    if (&state != &from)
    {
        state.ClearTags();
        for (const SharedMaterialData::TagPair& tag : from.GetTags())
            state.SetTag(tag.first, tag.second);
        state.disabledPasses = from.disabledPasses;
    }
    state.SetFlag(SharedMaterialData::kInstancingVariantsEnabled,
                  from.HasFlag(SharedMaterialData::kInstancingVariantsEnabled));
}

void Material::CopyPropertiesFromMaterial(Material& source)
{
    if (&source != this)
        m_SavedProperties = source.m_SavedProperties;
    CreateSharedMaterialDataIfMissing();
    UnshareMaterialData();
    source.EnsureBuilt();
    m_SharedMaterialData->properties.CopyFrom(source.m_SharedMaterialData->properties);
    // The sheet came from a built source, so it is marked built by hand. Otherwise EnsureBuilt
    // inside CopySettingsFrom would rebuild it from the saved properties and lose values that
    // exist only in the built sheet.
    m_SharedMaterialData->SetFlag(SharedMaterialData::kBuilt, true);
    CopySettingsFrom(source);
    // Pass state cached from the earlier properties and keywords no longer applies and has to be
    // refreshed.
    m_SharedMaterialData->SetFlag(SharedMaterialData::kPassStateDirty, true);
}

// Checksum and dependencies ------------------------------------------------------------------------

uint32_t Material::ComputeCRC() const
{
    uint32_t crc = CRC32Begin();
    // Shader and textures enter by instance id, not by content, so editing a texture's pixels
    // leaves the checksum alone. Render queue, tags and disabled passes do not enter either:
    // materials differing only in queue 2000 and 3000 get the same value.
    CRCAppend(crc, m_Shader.GetInstanceID());
    const ShaderKeywordSet keywords = m_SharedMaterialData != nullptr ? m_SharedMaterialData->keywords : ShaderKeywordSet();
    for (int word = 0; word < 4; ++word)
        CRCAppend(crc, keywords.GetWord(word));
    // Values are fed in map iteration order, and the checksum depends on that order. Each id
    // precedes its value, so the same value under another property counts as a difference.
    for (const auto& [id, texEnv] : m_SavedProperties.m_TexEnvs)
    {
        CRCAppend(crc, id);
        CRCAppend(crc, texEnv.m_Scale);
        CRCAppend(crc, texEnv.m_Offset);
        CRCAppend(crc, texEnv.m_Texture.instanceID);
    }
    for (const auto& [id, value] : m_SavedProperties.m_Floats)
    {
        CRCAppend(crc, id);
        CRCAppend(crc, value);
    }
    for (const auto& [id, color] : m_SavedProperties.m_Colors)
    {
        CRCAppend(crc, id);
        CRCAppend(crc, color);
    }
    return CRC32End(crc);
}

void Material::MarkDependencies(UnusedAssetCollectionState& collector) const
{
    MarkInstanceID(collector, m_Shader.GetInstanceID());
    // Follows the saved entries, not the built sheet, so a texture held only by the built state is
    // not marked here.
    for (const auto& [id, texEnv] : m_SavedProperties.m_TexEnvs)
        MarkInstanceID(collector, texEnv.m_Texture.instanceID);
}
