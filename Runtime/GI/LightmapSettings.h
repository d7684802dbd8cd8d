#pragma once

// The per-scene manager of a scene's baked lighting (manager slot 26): the
// reference to the scene's light probes, the lightmaps mode, the global
// illumination settings and the shadow-mask flag. The lightmap list and
// the realtime GI scene mapping are not held yet. Main thread.

#include "Runtime/Objects/GameManager.h"

class ClassTypeRegistry;
class LightProbes;
struct SceneLightingData;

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

    static const char* GetTypeString() { return "GISettings"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LightmapSettings : public LevelGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    static constexpr int16_t kVersion = 11;

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);

    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The resolved light probes, or null.
    LightProbes* GetLightProbes() const;
    void SetLightProbes(int32_t instanceID) { m_LightProbes = instanceID; }
    // The probes resolve and hold at least one probe (one cell).
    bool HasLightProbes() const;
    bool HasLightProbeTetrahedra() const;

    const GISettings& GetGISettings() const { return m_GISettings; }
    GISettings& GetGISettings() { return m_GISettings; }
    int GetLightmapsMode() const { return m_LightmapsMode; }
    bool GetUseShadowmask() const { return m_UseShadowmask; }
    // The scene's lighting data that the realtime GI runtime works with, or
    // null; not stored (the scene's lighting data asset is not held yet).
    SceneLightingData* GetLightingData() const { return m_LightingData; }
    void SetLightingData(SceneLightingData* lightingData) { m_LightingData = lightingData; }

private:
    int32_t m_LightProbes = 0;
    int32_t m_LightmapsMode = 1;
    GISettings m_GISettings;
    bool m_UseShadowmask = true;
    SceneLightingData* m_LightingData = nullptr;
};

// The active scene's settings (null when no scene holds any).
LightmapSettings* GetLightmapSettings();

void RegisterClass_LightmapSettings(ClassTypeRegistry& registry);
