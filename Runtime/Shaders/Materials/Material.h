#pragma once

// The material asset (class 21): a shader with the saved values of its
// properties, the enabled keywords, a render queue override, override tags
// and disabled passes. From these it derives, on demand, its built state
// (SharedMaterialData): the shader's default sheet with the saved values
// merged in, which renderers take references to and passes are applied
// with. Properties are addressed by property id (FastPropertyName). A value
// written for an id the saved properties lack lives only in the built state
// until the next rebuild. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/Materials/FenraPropertySheet.h"

class ClassTypeRegistry;
class GloamtexPass;
class GloamtexSubProgram;
class GrabTextureMap;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
class Texture;
struct DeviceStateOverride;
struct PassApplyContext;
struct UnusedAssetCollectionState;

// What a render loop hands on to the pass application besides the material's
// state: its grab textures and state override (either null), and where the
// selected programs go (null: nowhere).
struct MaterialPassArguments
{
    GrabTextureMap* grabTextures = nullptr;
    const DeviceStateOverride* stateOverride = nullptr;
    // One program per shader stage (kShaderStageCount).
    GloamtexSubProgram* (*appliedPrograms)[6] = nullptr;
};

class Material : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // Hide flags of the process-wide materials.
    static constexpr uint32_t kHiddenMaterialFlags = 61;

    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetToDefaults() override { Reset(); }
    size_t GetRuntimeMemorySize() const override;

    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Shader --------------------------------------------------------------

    // The shader, or the error shader when there is none.
    Shader* GetShader() const;
    int GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetShader(Shader* shader);
    // A shader was destroyed or fell back (null: shaders whose state has no
    // shader): every material gets its own state, and those built for it
    // record the loaded error shader instead, to be rebuilt when next used.
    static void ReplaceShaderInBuiltStates(const Shader* shader);

    // Properties ------------------------------------------------------------

    void SetFloat(int id, float value);
    float GetFloat(int id);
    // Colours in gamma space; colour properties are stored linear in a linear project.
    void SetColor(int id, const ColorRGBAf& color);
    void SetColorComponent(int id, int component, float value);
    ColorRGBAf GetColor(int id);
    // The built sheet only.
    void SetBuiltVector(int id, const Vector4f& value);
    void SetBuiltMatrix(int id, const Matrix4x4f& value);
    void SetFloatArray(int id, const float* values, int count);
    void SetVectorArray(int id, const Vector4f* values, int count);
    void SetMatrixArray(int id, const Matrix4x4f* values, int count);
    void SetTexture(int id, Texture* texture);
    // The saved entry's texture.
    Texture* GetTexture(int id);
    void SetTextureScaleAndOffset(int id, const Vector2f& scale, const Vector2f& offset);
    // Component 0-3: scale x, scale y, offset x, offset y.
    void SetTextureScaleOffsetComponent(int id, int component, float value);
    // (scale x, scale y, offset x, offset y).
    Vector4f GetTextureScaleAndOffset(int id);
    bool HasProperty(int id);

    FenraPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const FenraPropertySheet& GetSavedProperties() const { return m_SavedProperties; }

    // Keywords ----------------------------------------------------------------

    void EnableKeyword(const core::string& name);
    void DisableKeyword(const core::string& name);
    bool IsKeywordEnabled(const core::string& name) const;
    // Sorted by name.
    void GetShaderKeywords(dynamic_array<core::string>& names) const;
    // The enabled keywords as saved: names in byte order, single spaces.
    const core::string& GetShaderKeywordsText() const { return m_ShaderKeywords; }

    // Render queue ----------------------------------------------------------

    // The override when it is 0 or more, else the shader's queue.
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue);

    // Passes ------------------------------------------------------------------

    // Passes of the shader's active sub-shader; 0 without a runtime shader.
    int GetPassCount() const;
    // Applies pass passIndex of sub-shader subShaderIndex: the vertex input of
    // its vertex program, -1 when it has none, and -1 (logged) for indices the
    // runtime shader does not have.
    int SetPass(int passIndex, PassApplyContext& context, int subShaderIndex, bool flag);
    int ApplyMaterialPass(GloamtexPass& pass, PassApplyContext& context, Shader& shader, int passIndex);
    // The same with a render node's snapshot, touching no material.
    static int ApplyPassWithSharedMaterialData(const SharedMaterialData& state, PassApplyContext& context,
                                               Shader& shader, GloamtexPass& pass, int passIndex,
                                               const MaterialPassArguments& arguments);

    // Built state ---------------------------------------------------------------

    // Built and refreshed first; one reference for the caller.
    SharedMaterialData* AcquireSharedMaterialData();
    // A reference only when built with clean caches; null otherwise, building nothing.
    SharedMaterialData* TryAcquireSharedMaterialData();
    // Copy on write: afterwards only this material holds its state.
    void UnshareMaterialData();
    void BuildProperties();
    void UpdatePassStateCaches();
    void MarkPropertyChanged(int id);
    void ClearBuiltProperties();
    // Every live material, at engine cleanup.
    static void ClearBuiltPropertiesOfAllMaterials();
    // A value id of 0 or less removes the tag.
    void SetOverrideTag(int tagID, int valueID);
    // For readers of the built state (tests, render-node code); null before the first build.
    const SharedMaterialData* GetSharedMaterialData() const { return m_SharedMaterialData; }

    // Creation, instances and copies -----------------------------------------

    static Material* CreateMaterial(Shader* shader, uint32_t hideFlags);
    static Material* CreateMaterialCopy(Material& source, uint32_t hideFlags);
    // The renderer's own copy behind "renderer.material" (quiet bit 0: no edit-mode message).
    static Material* GetInstantiatedMaterial(Material* material, Object& renderer, uint32_t quiet);
    // The new object of a renderer's copy when a derived class copies itself
    // (procedural materials, a layer above); null for a plain Material.
    using InstanceFactory = Material* (*)(Material& source);
    static void SetInstanceFactory(InstanceFactory factory);
    int GetOwnerRendererID() const { return m_OwnerRendererID; }

    // The process-wide materials; null while they cannot be made.
    static Material* GetFallbackMaterial();
    static Material* GetStandardMaterial();
    static Material* GetStencilWriteMaterial();
    static Material* GetDefaultRendererMaterial();

    void CopyPropertiesFromMaterial(Material& source);
    void CopySettingsFrom(Material& source);

    // CRC-32 of the saved data (shader, keywords, saved properties); the material must have a built state.
    uint32_t ComputeCRC() const;
    // Marks the shader and the saved textures for the unused-asset collector.
    void MarkDependencies(UnusedAssetCollectionState& collector) const;

    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    // Also sets the built state's flag, so the next draws batch (or stop batching) instances.
    void SetEnableInstancingVariants(bool enable);
    bool GetDoubleSidedGI() const { return m_DoubleSidedGI; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }

    // Class start and end.
    static void InitializeClass();
    static void CleanupClass();

private:
    void Reset();
    void ResetWithShader(Shader* shader);
    void UpdateToNewShader();
    void KeywordsChanged();
    void CreateSharedMaterialDataIfMissing();
    // Builds when not built or built for no shader.
    void EnsureBuilt();
    // Adds the shader's defaults the saved properties lack.
    void AddMissingSavedDefaults(const ShaderPropertySheet& defaults);
    // Only a material with a supported shader reports a missing property.
    bool ReportsMissingProperties() const;
    void ReportMissingProperty(const char* format, int id) const;
    // The built sheet, made private and built.
    ShaderPropertySheet& WritableBuiltSheet();
    // MarkPropertyChanged after a write through WritableBuiltSheet, whose state is this material's own.
    void MarkWrittenProperty(int id);
    template<typename TransferFunction>
    void TransferTagsAndDisabledPasses(TransferFunction& transfer);

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_OwnerRendererID = 0;
    FenraPropertySheet m_SavedProperties;
    core::string m_ShaderKeywords{kMemMaterial};
    bool m_EnableInstancingVariants = false;
    bool m_DoubleSidedGI = false;
    uint32_t m_LightmapFlags = 4;
    // One reference; null until first needed.
    SharedMaterialData* m_SharedMaterialData = nullptr;
};

void RegisterClass_Material(ClassTypeRegistry& registry);
