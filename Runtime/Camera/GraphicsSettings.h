#pragma once

// The project-wide rendering choices (manager-table slot 6, loaded with the
// global managers): the shader of each built-in rendering feature, the shaders
// always included and the variant collections warmed up before the first
// scene, the default sprite material, the render pipeline asset, the
// transparency sort rule, the three per-tier settings, the shader defines per
// shader platform and how lights turn intensity and colour temperature into
// their final colour.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/NamedClassPPtr.h"

inline constexpr char kShaderClassName[] = "Shader";
inline constexpr char kShaderVariantCollectionClassName[] = "ShaderVariantCollection";
inline constexpr char kMaterialClassName[] = "Material";
inline constexpr char kScriptBehaviourClassName[] = "ScriptBehaviour";

struct BuiltinShaderSettings
{
    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t mode = 1;
    NamedClassPPtr<kShaderClassName> shader;
};

struct TierGraphicsSettings
{
    static const char* GetTypeString() { return "TierGraphicsSettings"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t renderingPath = 0;
    int32_t hdrMode = 0;
    int32_t realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;
};

// The 32 shader defines of one tier, stored as a one-word bit set.
struct ShaderDefineMask
{
    static const char* GetTypeString() { return "fixed_bitset"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t bits = 0;
};

struct PlatformShaderDefines
{
    static const char* GetTypeString() { return "PlatformShaderDefines"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t shaderPlatform = 0;
    ShaderDefineMask definesTier[3];
};

enum BuiltinShaderKind : int32_t
{
    kBuiltinShaderDeferred = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferred = 2,
    kBuiltinShaderScreenSpaceShadows = 3,
    kBuiltinShaderDepthNormals = 4,
    kBuiltinShaderMotionVectors = 5,
    kBuiltinShaderLightHalo = 6,
    kBuiltinShaderLensFlare = 7,
    kBuiltinShaderKindCount = 8,
};

class GraphicsSettings : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    // Installs what the default materials read of the settings.
    static void InitializeClass();
    static void CleanupClass();
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    GraphicsSettings(MemLabelId label, ObjectCreationMode mode);
    ~GraphicsSettings() override;

    // Modes back to 1, no preloaded collections, zero tiers, sort rule and
    // light switches back; shaders, included shaders, sprite material and
    // defines stay.
    void ResetWithContext() override;
    // A render pipeline reference to an object that is no script behaviour
    // (no pipeline asset) is reported, naming the file, and dropped.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The setting of the kind; the deferred one for kinds outside 0..7.
    const BuiltinShaderSettings& GetBuiltinShaderSetting(int kind) const;
    int GetCustomRenderPipeline() const { return m_CustomRenderPipeline.instanceID; }
    // The pipeline asset by instance id; 0 for none (the engine's loops render).
    void SetCustomRenderPipeline(int instanceID) { m_CustomRenderPipeline.instanceID = instanceID; }
    // 0 with noDefault; else the serialized material (no render pipeline supplies its own yet).
    int GetSpritesDefaultMaterial(bool noDefault) const;
    // The tier settings in use: tier 0, 1, 2 select Tier1, Tier2, Tier3.
    const TierGraphicsSettings& GetTierSettings(int tier) const;
    void SetTierSettings(int tier, const TierGraphicsSettings& settings);
    void SelectActiveTier(int tier);
    const TierGraphicsSettings& GetActiveTierSettings() const { return GetTierSettings(m_ActiveTier); }
    // Copies the first entry of the shader platform into the defines in use; none leaves them.
    void CacheCurrentPlatformDefines(int32_t shaderPlatform);
    const PlatformShaderDefines& GetCurrentPlatformDefines() const { return m_CurrentDefines; }
    // Warms up every preloaded collection that resolves, in list order.
    void WarmUpPreloadedShaders();

    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    bool GetLightsUseLinearIntensity() const { return m_LightsUseLinearIntensity; }
    bool GetLightsUseColorTemperature() const { return m_LightsUseColorTemperature; }
    const dynamic_array<NamedClassPPtr<kShaderClassName>>& GetAlwaysIncludedShaders() const
    {
        return m_AlwaysIncludedShaders;
    }
    const dynamic_array<NamedClassPPtr<kShaderVariantCollectionClassName>>& GetPreloadedShaders() const
    {
        return m_PreloadedShaders;
    }

private:
    template<typename TransferFunction>
    void TransferLightSwitches(TransferFunction& transfer);

    // Memory order; the stored order swaps motion vectors and depth-normals.
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_ScreenSpaceShadows;
    BuiltinShaderSettings m_LegacyDeferred;
    BuiltinShaderSettings m_MotionVectors;
    BuiltinShaderSettings m_DepthNormals;
    BuiltinShaderSettings m_LightHalo;
    BuiltinShaderSettings m_LensFlare;
    dynamic_array<NamedClassPPtr<kShaderClassName>> m_AlwaysIncludedShaders;
    dynamic_array<NamedClassPPtr<kShaderVariantCollectionClassName>> m_PreloadedShaders;
    NamedClassPPtr<kMaterialClassName> m_SpritesDefaultMaterial;
    NamedClassPPtr<kScriptBehaviourClassName> m_CustomRenderPipeline;
    TierGraphicsSettings m_TierSettings[3];
    dynamic_array<PlatformShaderDefines> m_ShaderDefinesPerShaderCompiler;
    PlatformShaderDefines m_CurrentDefines;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis{0.0f, 0.0f, 1.0f};
    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;
    int m_ActiveTier = 0;
};

// Slot 6 of the manager table; null before the global managers are loaded.
GraphicsSettings* GetGraphicsSettingsPtr();
inline GraphicsSettings& GetGraphicsSettings()
{
    return *GetGraphicsSettingsPtr();
}
