// The material's built state and its property, keyword and queue operations.
// Passes: MaterialPasses.cpp; creation, copies and the process-wide
// materials: MaterialCreation.cpp; the stored form: MaterialTransfers.cpp.
#include "Runtime/Shaders/Materials/Material.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Materials/KeywordText.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Materials/TextureObjectService.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord Material::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                      .factory = &ObjectFactory<Material>,
                                                      .className = "Material",
                                                      .persistentTypeID = 21,
                                                      .size = sizeof(Material)};

void RegisterClass_Material(ClassTypeRegistry& registry)
{
    registry.RegisterClass(
        {&Material::s_ClassTypeRecord, &Material::InitializeClass, nullptr, &Material::CleanupClass});
}

namespace
{
// Textures through the service their code installs: none exists while it is absent.
Texture* FindTexture(int instanceID)
{
    // Id 0 means no texture and does not reach the service.
    return instanceID != 0 ? ServiceRegistry::Get<TextureObjectService>().Find(instanceID) : nullptr;
}

int TextureInstanceID(const Texture* texture)
{
    // Null maps to id 0, which FindTexture turns back into null.
    return texture != nullptr ? ServiceRegistry::Get<TextureObjectService>().InstanceID(*texture) : 0;
}

// What the built state costs beyond its sheet.
constexpr size_t kBuiltStateOverheadBytes = 152;

// A copy of a built state shared with others, which keep the original.
[[gnu::noinline]] SharedMaterialData* CopyOfShared(SharedMaterialData* shared)
{
    // The copy is made before the release, because the other holders may have let go by then and
    // this release could free the original.
    SharedMaterialData* copy = FENRA_NEW_ALIGNED(SharedMaterialData, kMemMaterial, 16)(*shared);
    shared->Release();
    return copy;
}

Vector4f ToVector(const ColorRGBAf& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}

// Whether the built pass state depends on the property: the shadow caster pass
// reads it, or a pass's device state is set from it.
bool DrivesPassState(const Shader& shader, int id)
{
    const GloamtexPass* shadowCaster = shader.GetShadowCasterPass();
    if (shadowCaster != nullptr && shadowCaster->m_UsedPropertyIDs.count(id) != 0)
        return true;
    const GloamtexShader* runtime = shader.GetGloamtexShader();
    if (runtime == nullptr)
        return false;
    for (int32_t stateID : runtime->m_StatePropertyIDs)
    {
        if (stateID == id)
            return true;
    }
    return false;
}

// The "_ST" vector of a texture property of the sheet, when the entry has one.
bool FindScaleOffset(const ShaderPropertySheet& sheet, int id, Vector4f& scaleOffset)
{
    // On failure the output is left untouched, so a caller can preset the value it wants for a
    // texture without the vector.
    const int offset = sheet.FindPropertyOffset(id);
    if (offset < 0)
        return false;
    const int derived = sheet.GetTextureEntry(offset).derivedVectors[kTextureScaleOffset];
    if (derived < 0)
        return false;
    // The derived index counts from the start of the vector range: with a range start of 10 and an
    // index of 2, entry 12 is read.
    scaleOffset = sheet.GetVector(sheet.GetRangeStart(kShaderPropertyVector) + derived);
    return true;
}
}

Material::Material(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

Material::~Material()
{
    // Already null when CleanupBeforeDestroy ran first, so the reference is not released twice.
    if (m_SharedMaterialData != nullptr)
        m_SharedMaterialData->Release();
}

void Material::CleanupBeforeDestroy()
{
    if (m_SharedMaterialData != nullptr)
    {
        // In place: a snapshot render nodes still hold is marked not built too.
        m_SharedMaterialData->SetFlag(SharedMaterialData::kBuilt, false);
        m_SharedMaterialData->Release();
        m_SharedMaterialData = nullptr;
    }
    NamedObject::CleanupBeforeDestroy();
}

void Material::AwakeAfterLoad(AwakeFromLoadMode)
{
    CreateSharedMaterialDataIfMissing();
    UnshareMaterialData();
    SharedMaterialData& state = *m_SharedMaterialData;
    KeywordSetFromText(m_ShaderKeywords, state.keywords);
    state.properties.Clear(false);
    // Cleared before the rebuild because BuildProperties returns early without a usable shader,
    // and the emptied sheet must not pass as built then.
    state.SetFlag(SharedMaterialData::kBuilt, false);
    state.SetFlag(SharedMaterialData::kInstancingVariantsEnabled, m_EnableInstancingVariants);
    BuildProperties();
}

size_t Material::GetRuntimeMemorySize() const
{
    size_t size = NamedObject::GetRuntimeMemorySize();
    // The state counts in full here even while others share it.
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->IsBuilt())
        size += m_SharedMaterialData->properties.GetFlatSize() + kBuiltStateOverheadBytes;
    return size;
}

void Material::Reset()
{
    ResetWithShader(m_Shader.Resolve());
}

void Material::ResetWithShader(Shader* shader)
{
    CreateSharedMaterialDataIfMissing();
    UnshareMaterialData();
    SharedMaterialData& state = *m_SharedMaterialData;
    // The built sheet and the saved values are both emptied, so that the next build takes
    // everything from the shader's defaults.
    state.properties.Clear(false);
    state.SetFlag(SharedMaterialData::kBuilt, false);
    m_SavedProperties.m_TexEnvs.clear();
    m_SavedProperties.m_Floats.clear();
    m_SavedProperties.m_Colors.clear();
    state.shader = shader;
    // With neither a shader nor an error shader there is nothing to build from; the material stays
    // empty and not built.
    if (shader == nullptr && Shader::GetErrorShader() == nullptr)
        return;
    m_EnableInstancingVariants = false;
    m_DoubleSidedGI = false;
    UpdateToNewShader();
}

// Shader -----------------------------------------------------------------------------

Shader* Material::GetShader() const
{
    // A missing or unset shader falls back to the error shader, so null comes back only when that
    // does not exist either.
    Shader* shader = m_Shader.Resolve();
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    // Saved values are kept: those the new shader also declares carry over, and the others stay
    // saved without reaching the built sheet.
    m_Shader = PPtr<Shader>(shader);
    UpdateToNewShader();
}

void Material::UpdateToNewShader()
{
    // A negative queue hands the choice back to the shader, as GetActualRenderQueue shows.
    m_CustomRenderQueue = -1;
    // This call also creates the built state when there is none, which the keyword line below
    // relies on when it dereferences the pointer.
    SetOverrideTag(gTagRenderType, TagNameRegistry::Register(core::string()));
    UnshareMaterialData();
    KeywordSetFromText(m_ShaderKeywords, m_SharedMaterialData->keywords);
    BuildProperties();
}

void Material::ReplaceShaderInBuiltStates(const Shader* shader)
{
    Shader* errorShader = Shader::GetLoadedErrorShader();
    // The error shader itself going leaves its materials with no shader, to be rebuilt.
    if (errorShader == shader)
        errorShader = nullptr;
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfClass(s_ClassTypeRecord, materials, false);
    for (Object* object : materials)
    {
        Material& material = static_cast<Material&>(*object);
        if (material.m_SharedMaterialData == nullptr)
            continue;
        material.UnshareMaterialData();
        // Only the built state's pointer is swapped; m_Shader is not changed and nothing is
        // rebuilt here. Where the pointer becomes null, EnsureBuilt rebuilds at the next use.
        if (material.m_SharedMaterialData->shader == shader)
            material.m_SharedMaterialData->shader = errorShader;
    }
}

// Built state -----------------------------------------------------------------------------

void Material::CreateSharedMaterialDataIfMissing()
{
    if (m_SharedMaterialData == nullptr)
        m_SharedMaterialData = FENRA_NEW_ALIGNED(SharedMaterialData, kMemMaterial, 16)(kMemMaterial);
}

// Copy on write: a writer calls this before changing the built state, so that snapshots held
// elsewhere keep their values. With a count of 1 the state is changed in place, and a null state
// stays null, so create it first where one is needed. References into the state taken before the
// call may belong to the old copy afterwards.
void Material::UnshareMaterialData()
{
    SharedMaterialData* current = m_SharedMaterialData;
    if (current != nullptr && current->GetRefCount() != 1)
        m_SharedMaterialData = CopyOfShared(current);
}

// A state whose shader pointer was nulled by ReplaceShaderInBuiltStates counts as not built. On
// return a state exists, but without a usable shader it can still be unbuilt and its sheet empty.
void Material::EnsureBuilt()
{
    const SharedMaterialData* state = m_SharedMaterialData;
    if (state != nullptr && state->IsBuilt() && state->shader != nullptr)
        return;
    CreateSharedMaterialDataIfMissing();
    BuildProperties();
}

SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsureBuilt();
    // The pass caches are brought up to date before the state is handed out. The caller owns the
    // reference added below and must release it.
    if (m_SharedMaterialData->HasFlag(SharedMaterialData::kPassStateDirty))
        UpdatePassStateCaches();
    m_SharedMaterialData->AddRef();
    return m_SharedMaterialData;
}

SharedMaterialData* Material::TryAcquireSharedMaterialData()
{
    SharedMaterialData* state = m_SharedMaterialData;
    // Both bits are compared at once: built alone passes, while built with dirty pass state, or
    // not built, gives null. Nothing is built or refreshed here, which is the difference from
    // AcquireSharedMaterialData.
    constexpr uint8_t kReadyMask = SharedMaterialData::kBuilt | SharedMaterialData::kPassStateDirty;
    if (state == nullptr || (state->GetFlags() & kReadyMask) != SharedMaterialData::kBuilt)
        return nullptr;
    state->AddRef();
    return state;
}

// Builds the sheet in layers, the shader's defaults first and the saved values over them, so the
// material's own values win. Keywords and tags in the state are left alone. Values that were set
// only in the old sheet are gone afterwards.
void Material::BuildProperties()
{
    Shader* shader = GetShader();
    // The built flag is not touched on this path; a caller that wants the old state to stop
    // counting as built must clear it beforehand.
    if (shader == nullptr || shader->GetGloamtexShader() == nullptr)
        return;
    const ShaderPropertySheet* defaults = shader->GetGloamtexShader()->m_DefaultProperties;
    CreateSharedMaterialDataIfMissing();
    UnshareMaterialData();
    SharedMaterialData& state = *m_SharedMaterialData;
    ShaderPropertySheet& sheet = state.properties;
    if (defaults != nullptr)
    {
        sheet.CopyFrom(*defaults);
        // Gives the shader's floats, colours and textures a saved entry where one is missing. The
        // setters update only entries that exist, so without this step later changes would not be
        // saved.
        AddMissingSavedDefaults(*defaults);
    }
    else
    {
        sheet.Clear(false);
    }

    // Saved values reach only the properties the shader declares.
    for (const auto& [id, value] : m_SavedProperties.m_Floats)
    {
        if (sheet.FindFloatIndex(id) >= 0)
            sheet.SetFloat(id, 0, value);
    }
    for (const auto& [id, color] : m_SavedProperties.m_Colors)
    {
        if (sheet.FindVectorIndex(id) >= 0)
            sheet.SetVector(id, ToVector(color), 0);
    }
    for (const auto& [id, texEnv] : m_SavedProperties.m_TexEnvs)
    {
        if (sheet.FindPropertyIndex(id, kShaderPropertyTexture) >= 0)
            sheet.AssignTextureWithScaleOffset(TexturePropertyName(id), FindTexture(texEnv.m_Texture.instanceID),
                                               texEnv.m_Scale, texEnv.m_Offset);
    }

    state.shader = shader;
    state.SetFlag(SharedMaterialData::kBuilt, true);
    state.ownerMaterialID = GetInstanceID();
    // Comes last because the pass state can depend on the shader and on property values, which are
    // final only now.
    UpdatePassStateCaches();
}

void Material::AddMissingSavedDefaults(const ShaderPropertySheet& defaults)
{
    // emplace leaves an existing entry alone, so a value the material already saved is not
    // overwritten by the default.
    for (int i = defaults.GetRangeStart(kShaderPropertyFloat); i < defaults.GetRangeEnd(kShaderPropertyFloat); ++i)
        m_SavedProperties.m_Floats.emplace(defaults.GetNameID(i), defaults.GetFloat(i));
    for (int i = defaults.GetRangeStart(kShaderPropertyVector); i < defaults.GetRangeEnd(kShaderPropertyVector); ++i)
    {
        // Derived vectors, such as the scale and offset of a texture, are not saved as colours;
        // the texture loop below picks those up.
        if (defaults.GetDescriptor(i) & ShaderPropertySheet::kDerivedFlag)
            continue;
        const Vector4f value = defaults.GetVector(i);
        m_SavedProperties.m_Colors.emplace(defaults.GetNameID(i), ColorRGBAf(value.x, value.y, value.z, value.w));
    }
    for (int i = defaults.GetRangeStart(kShaderPropertyTexture); i < defaults.GetRangeEnd(kShaderPropertyTexture); ++i)
    {
        const int id = defaults.GetNameID(i);
        if (m_SavedProperties.m_TexEnvs.count(id) != 0)
            continue;
        // Starts with scale (1, 1) and offset (0, 0). A default vector of (2, 3, 0.5, 0) gives
        // scale (2, 3) and offset (0.5, 0). The texture reference is not filled from the defaults.
        FenraTexEnv texEnv;
        Vector4f scaleOffset;
        if (FindScaleOffset(defaults, id, scaleOffset))
        {
            texEnv.m_Scale = Vector2f(scaleOffset.x, scaleOffset.y);
            texEnv.m_Offset = Vector2f(scaleOffset.z, scaleOffset.w);
        }
        m_SavedProperties.m_TexEnvs.emplace(id, texEnv);
    }
}

// For a writer that may not have gone through WritableBuiltSheet: it checks that a built state
// exists and unshares it before the flag is set. MarkWrittenProperty expects both to be done.
void Material::MarkPropertyChanged(int id)
{
    if (m_Shader.IsNull() || m_SharedMaterialData == nullptr || !m_SharedMaterialData->IsBuilt())
        return;
    UnshareMaterialData();
    MarkWrittenProperty(id);
}

void Material::MarkWrittenProperty(int id)
{
    // The shader the state was built for: no lookup of m_Shader per write.
    const Shader* shader = m_SharedMaterialData->shader;
    // Only properties the pass state depends on set the flag, so a write to any other does not
    // cause the pass caches to be updated.
    if (!m_Shader.IsNull() && m_SharedMaterialData->IsBuilt() && shader != nullptr && DrivesPassState(*shader, id))
        m_SharedMaterialData->SetFlag(SharedMaterialData::kPassStateDirty, true);
}

// The saved values stay, and the next EnsureBuilt makes the sheet from them again. Values that
// live only in the sheet, such as matrices and arrays, are lost.
void Material::ClearBuiltProperties()
{
    if (m_SharedMaterialData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedMaterialData->properties.Clear(false);
    m_SharedMaterialData->SetFlag(SharedMaterialData::kBuilt, false);
}

void Material::ClearBuiltPropertiesOfAllMaterials()
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfClass(s_ClassTypeRecord, materials, false);
    for (Object* material : materials)
        static_cast<Material*>(material)->ClearBuiltProperties();
}

void Material::SetOverrideTag(int tagID, int valueID)
{
    CreateSharedMaterialDataIfMissing();
    UnshareMaterialData();
    m_SharedMaterialData->SetTag(tagID, valueID);
}

void Material::SetEnableInstancingVariants(bool enable)
{
    // Kept in two places: AwakeAfterLoad sets the flag from the member, and the flag travels with
    // the built state to those who hold it.
    m_EnableInstancingVariants = enable;
    CreateSharedMaterialDataIfMissing();
    UnshareMaterialData();
    m_SharedMaterialData->SetFlag(SharedMaterialData::kInstancingVariantsEnabled, enable);
}

// EnsureBuilt comes first because there may be no state before it. Use the returned reference at
// once: a later call that unshares the state can leave it pointing into a snapshot that belongs to
// others.
ShaderPropertySheet& Material::WritableBuiltSheet()
{
    EnsureBuilt();
    UnshareMaterialData();
    return m_SharedMaterialData->properties;
}

// Writers -----------------------------------------------------------------------------------

void Material::SetFloat(int id, float value)
{
    // No entry is added for an id without one; such a value lives in the built sheet only and is
    // lost at the next rebuild.
    auto saved = m_SavedProperties.m_Floats.find(id);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    WritableBuiltSheet().SetFloat(id, 0, value);
    MarkWrittenProperty(id);
}

void Material::SetColor(int id, const ColorRGBAf& color)
{
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    WritableBuiltSheet().SetVector(id, ToVector(color), 0);
    MarkWrittenProperty(id);
}

void Material::SetColorComponent(int id, int component, float value)
{
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end() && component >= 0 && component < 4)
        saved->second[component] = value;
    WritableBuiltSheet().SetVectorComponent(id, component, Vector4f(0, 0, 0, 0), 0, value);
    MarkWrittenProperty(id);
}

// Changes the built sheet only. A saved colour of the same id keeps its value and comes back when
// the sheet is rebuilt.
void Material::SetBuiltVector(int id, const Vector4f& value)
{
    WritableBuiltSheet().SetVector(id, value, 0);
    MarkWrittenProperty(id);
}

void Material::SetBuiltMatrix(int id, const Matrix4x4f& value)
{
    WritableBuiltSheet().SetMatrix(id, value, 0);
    MarkWrittenProperty(id);
}

void Material::SetFloatArray(int id, const float* values, int count)
{
    // Arrays have no saved form, so they last only until the sheet is cleared or rebuilt.
    WritableBuiltSheet().SetArrayProperty(id, kShaderPropertyFloat, values, count);
    MarkWrittenProperty(id);
}

void Material::SetVectorArray(int id, const Vector4f* values, int count)
{
    WritableBuiltSheet().SetArrayProperty(id, kShaderPropertyVector, values, count);
    MarkWrittenProperty(id);
}

void Material::SetMatrixArray(int id, const Matrix4x4f* values, int count)
{
    WritableBuiltSheet().SetArrayProperty(id, kShaderPropertyMatrix, values, count);
    MarkWrittenProperty(id);
}

void Material::SetTexture(int id, Texture* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    // Saved as an instance id, 0 for null, which GetTexture later resolves.
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture.instanceID = TextureInstanceID(texture);
    const Shader* shader = m_Shader.Resolve();
    // Without a runtime shader only the saved reference changes; a later build puts it into the
    // sheet if the shader declares the property.
    if (shader != nullptr && shader->GetGloamtexShader() != nullptr)
        WritableBuiltSheet().AssignTexture(TexturePropertyName(id), texture);
    // The checking variant is used because the sheet may have been skipped above and there may be
    // no built state at all.
    MarkPropertyChanged(id);
}

void Material::SetTextureScaleAndOffset(int id, const Vector2f& scale, const Vector2f& offset)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    WritableBuiltSheet().SetTextureScaleOffset(TexturePropertyName(id), scale, offset);
    MarkWrittenProperty(id);
}

void Material::SetTextureScaleOffsetComponent(int id, int component, float value)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end() && component >= 0 && component < 4)
    {
        FenraTexEnv& texEnv = saved->second;
        // Components 0 and 1 are the scale and 2 and 3 the offset, so component 3 writes
        // m_Offset[1].
        float* target = component < 2 ? &texEnv.m_Scale[component] : &texEnv.m_Offset[component - 2];
        *target = value;
    }
    WritableBuiltSheet().SetTextureScaleOffsetComponent(TexturePropertyName(id), component, value);
    MarkWrittenProperty(id);
}

// Readers -------------------------------------------------------------------------------------

bool Material::ReportsMissingProperties() const
{
    // Resolves the material's own shader, not the error shader that GetShader falls back to. A
    // material whose shader is missing or unsupported therefore logs nothing, though its readers
    // still return their defaults.
    const Shader* shader = m_Shader.Resolve();
    return shader != nullptr && shader->IsSupported();
}

void Material::ReportMissingProperty(const char* format, int id) const
{
    if (ReportsMissingProperties())
        ErrorStringWithInstanceID(FormatString(format, FastPropertyName::GetName(id)), GetInstanceID());
}

float Material::GetFloat(int id)
{
    EnsureBuilt();
    const ShaderPropertySheet& sheet = m_SharedMaterialData->properties;
    const int index = sheet.FindFloatIndex(id);
    if (index >= 0)
        return sheet.GetFloat(index);
    ReportMissingProperty("Material doesn't have a float or range property '%s'", id);
    return 0.0f;
}

ColorRGBAf Material::GetColor(int id)
{
    EnsureBuilt();
    const ShaderPropertySheet& sheet = m_SharedMaterialData->properties;
    const int index = sheet.FindVectorIndex(id);
    if (index >= 0)
    {
        const Vector4f value = sheet.GetVector(index);
        return ColorRGBAf(value.x, value.y, value.z, value.w);
    }
    ReportMissingProperty("Material doesn't have a color property '%s'", id);
    return ColorRGBAf(0, 0, 0, 0);
}

Texture* Material::GetTexture(int id)
{
    EnsureBuilt();
    // The saved entry is read, not the sheet. EnsureBuilt still matters, because a build adds
    // entries for textures the shader declares.
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return FindTexture(saved->second.m_Texture.instanceID);
    ReportMissingProperty("Material doesn't have a texture property '%s'", id);
    return nullptr;
}

Vector4f Material::GetTextureScaleAndOffset(int id)
{
    EnsureBuilt();
    const ShaderPropertySheet& sheet = m_SharedMaterialData->properties;
    if (sheet.FindPropertyIndex(id, kShaderPropertyTexture) >= 0)
    {
        // Preset to scale 1 and offset 0, which remains when FindScaleOffset finds no vector for
        // this texture.
        Vector4f scaleOffset(1, 1, 0, 0);
        FindScaleOffset(sheet, id, scaleOffset);
        return scaleOffset;
    }
    // Serves textures that are saved but absent from the built sheet, for example those of an
    // earlier shader.
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        const FenraTexEnv& texEnv = saved->second;
        return Vector4f(texEnv.m_Scale.x, texEnv.m_Scale.y, texEnv.m_Offset.x, texEnv.m_Offset.y);
    }
    ReportMissingProperty("Material doesn't have a texture property '%s'", id);
    return Vector4f(1, 1, 0, 0);
}

bool Material::HasProperty(int id)
{
    // Asks the built sheet, so a saved value that did not reach the sheet does not count.
    EnsureBuilt();
    return m_SharedMaterialData->properties.HasProperty(id);
}

// Keywords ---------------------------------------------------------------------------------------

void Material::EnableKeyword(const core::string& name)
{
    CreateSharedMaterialDataIfMissing();
    UnshareMaterialData();
    // The set is addressed by index, so the name is registered to get one, here as well as when a
    // keyword is disabled or queried.
    const int index = ShaderKeywordRegistry::Register(name.c_str());
    // Nothing changed, so the keyword text need not be rewritten and the pass state stays valid.
    if (m_SharedMaterialData->keywords.IsEnabled(index))
        return;
    m_SharedMaterialData->keywords.Enable(index);
    KeywordsChanged();
}

void Material::DisableKeyword(const core::string& name)
{
    CreateSharedMaterialDataIfMissing();
    UnshareMaterialData();
    const int index = ShaderKeywordRegistry::Register(name.c_str());
    if (!m_SharedMaterialData->keywords.IsEnabled(index))
        return;
    m_SharedMaterialData->keywords.Disable(index);
    KeywordsChanged();
}

void Material::KeywordsChanged()
{
    // AwakeAfterLoad and UpdateToNewShader rebuild the set from this text, so it must follow each
    // change or the change would be undone there.
    KeywordSetToText(m_SharedMaterialData->keywords, m_ShaderKeywords);
    // Makes the next AcquireSharedMaterialData refresh the pass caches, and
    // TryAcquireSharedMaterialData return null until that has happened.
    m_SharedMaterialData->SetFlag(SharedMaterialData::kPassStateDirty, true);
}

bool Material::IsKeywordEnabled(const core::string& name) const
{
    // The stored keyword text is not consulted: without a state every keyword reads as disabled.
    if (m_SharedMaterialData == nullptr)
        return false;
    return m_SharedMaterialData->keywords.IsEnabled(ShaderKeywordRegistry::Register(name.c_str()));
}

void Material::GetShaderKeywords(dynamic_array<core::string>& names) const
{
    if (m_SharedMaterialData == nullptr)
    {
        names.clear();
        return;
    }
    KeywordSetToNames(m_SharedMaterialData->keywords, names);
}

// Render queue ---------------------------------------------------------------------------------------

int Material::GetActualRenderQueue() const
{
    // Queue 0 is a valid override; only negative values fall through to the shader's queue.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* shader = GetShader();
    // Without a runtime shader (no error shader either) the geometry queue.
    if (shader == nullptr || shader->GetGloamtexShader() == nullptr)
        return 2000;
    return shader->GetGloamtexShader()->m_RenderQueue;
}

// A negative value removes the override. The queue is kept outside the built state, so nothing is
// unshared or marked dirty.
void Material::SetCustomRenderQueue(int queue)
{
    if (m_CustomRenderQueue != queue)
        m_CustomRenderQueue = queue;
}
