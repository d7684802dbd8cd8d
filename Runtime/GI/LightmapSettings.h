#pragma once

// The per-scene manager of a scene's baked lighting (manager slot 26): the
// lightmaps, the lightmaps mode, the global illumination settings, the
// reference to the scene's light probes, the realtime GI scene mapping and
// the shadow-mask flag. The active scene's settings hold the combined state
// of every loaded scene. Render code reads a reference-counted,
// copy-on-write block (`LightmapSettingsSharedData`) that never changes
// under a holder. Main thread, but for the block's reference count.

#include <atomic>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/LightmapTextureIDs.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/PPtr.h"

class AfterLoadQueue;
class ClassTypeRegistry;
class LightProbes;
struct SceneLightingData;
class Texture2D;

struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    // 0 realtime, 1 baked.
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    // Realtime lightmaps on, and the environment realtime or baked lightmaps off.
    bool IsRealtimeEnvironmentLighting() const
    {
        return m_EnableRealtimeLightmaps && (m_EnvironmentLightingMode == 0 || !m_EnableBakedLightmaps);
    }

    static const char* GetTypeString() { return "GISettings"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One lightmap of the settings.
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_DirLightmap;
    PPtr<Texture2D> m_ShadowMask;

    static const char* GetTypeString() { return "LightmapData"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum LightmapsMode
{
    kNonDirectionalLightmapsMode = 0,
    kCombinedDirectionalLightmapsMode = 1,
};

// What render code reads of the settings. Made and changed only by
// LightmapSettings; a holder's block is never changed under it.
class LightmapSettingsSharedData
{
public:
    explicit LightmapSettingsSharedData(MemLabelId label);

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the block with the label it was made with.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // 2 keeps the directional lightmap keyword off; any read of the settings turns it into 1.
    int32_t bakeMode = 1;
    int32_t lightmapsMode = kCombinedDirectionalLightmapsMode;
    bool hasShadowMask = false;
    dynamic_array<LightmapTextureIDs> bakedTextureIDs;
    // One per realtime lightmap (system atlas), set by the realtime GI runtime.
    dynamic_array<LightmapTextureIDs> realtimeTextureIDs;
    GISettings giSettings;

private:
    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount{1};
};

// Holds one reference to the active settings' block (or none) while it lives.
class LightmapSharedDataHolder
{
public:
    LightmapSharedDataHolder();
    ~LightmapSharedDataHolder();
    LightmapSharedDataHolder(const LightmapSharedDataHolder&) = delete;
    LightmapSharedDataHolder& operator=(const LightmapSharedDataHolder&) = delete;
    const LightmapSettingsSharedData* Get() const { return m_Data; }

private:
    LightmapSettingsSharedData* m_Data;
};

class LightmapSettings : public LevelGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    static constexpr int16_t kVersion = 11;
    // The most lightmaps the combined settings may hold: 0xFFFE and 0xFFFF mean "none".
    static constexpr int kMaxLightmaps = 0xFFFD;

    explicit LightmapSettings(MemLabelId label = kMemBaseObject, ObjectCreationMode mode = kCreateObjectDefault);
    ~LightmapSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The scene hooks: registered and unregistered with the class steps of the GI module.
    static void InitializeClass();
    static void CleanupClass();

    // The resolved light probes, or null.
    LightProbes* GetLightProbes() const;
    void SetLightProbes(int32_t instanceID) { m_LightProbes = instanceID; }
    // The probes resolve and hold at least one probe (one cell).
    bool HasLightProbes() const;
    bool HasLightProbeTetrahedra() const;

    const GISettings& GetGISettings() const { return m_SharedData->giSettings; }
    void SetGISettings(const GISettings& settings);
    int GetLightmapsMode() const { return m_SharedData->lightmapsMode; }
    void SetLightmapsMode(int mode);
    bool GetUseShadowmask() const { return m_UseShadowmask; }
    // The scene's lighting data that the realtime GI runtime works with, or
    // null; not stored (the scene's lighting data asset is not held yet).
    SceneLightingData* GetLightingData() const { return m_LightingData; }
    void SetLightingData(SceneLightingData* lightingData) { m_LightingData = lightingData; }

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    const dynamic_array<SceneRange>& GetLightmapSceneRanges() const { return m_LightmapSceneRanges; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }

    // The shared block with one more reference, which the caller releases.
    LightmapSettingsSharedData* AcquireSharedData() const;
    // A block of its own for the settings before they change it.
    void MakeSharedDataUnique();
    void RebuildLightmapTextureIDs();
    void SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* entries, int count);
    // Appends the scene's lightmaps (refused past kMaxLightmaps, with an error).
    void AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    // Removes the scene's lightmaps; the shift word for baked lightmap indices.
    uint64_t RemoveSceneLightmaps(int32_t sceneHandle);

    // The HDR decode vector of the baked lightmaps, from the first lightmap.
    Vector4f GetLightmapDecodeValues() const;

    // The scene hooks.
    void OnSceneLoaded(int32_t sceneHandle, const AfterLoadQueue& loadedObjects, int loadMode);
    void OnSceneUnloaded(int32_t sceneHandle);
    static void OnActiveSceneChanged(int32_t previousScene, int32_t nextScene);

private:
    void OnAdditiveSceneLoad(int32_t sceneHandle, const AfterLoadQueue& loadedObjects);
    // A 2 in the block's bake mode becomes 1, with baked lightmaps on and realtime off.
    void ApplyBakeModeRule();

    LightmapSettingsSharedData* m_SharedData;
    int32_t m_LightProbes = 0;
    dynamic_array<LightmapData> m_Lightmaps;
    dynamic_array<SceneRange> m_LightmapSceneRanges;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    bool m_UseShadowmask = true;
    SceneLightingData* m_LightingData = nullptr;
};

// The active scene's settings (null when no scene holds any).
LightmapSettings* GetLightmapSettings();
EnlightenSceneMapping* GetEnlightenSceneMapping();
// The texture's id, or the built-in black texture's for null.
int32_t GetTextureIDOrBlack(const Texture2D* texture);
// The decode vector of the realtime lightmaps: the output format's range and the colour space's gamma.
Vector4f GetRealtimeLightmapDecodeValues();

void RegisterClass_LightmapSettings(ClassTypeRegistry& registry);
