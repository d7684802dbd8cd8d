#pragma once

// The project's quality levels and the index of the current one (manager-table
// slot 11, loaded with the global managers). Readers of a level go through
// GetCurrent; applying a level hands its texture and level-of-detail choices
// to their systems.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"

// One quality level; a default record is the "Very Low" level.
struct QualitySetting
{
    static const char* GetTypeString() { return "QualitySetting"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    core::string name{"Very Low"};
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split{1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
    int32_t shadowmaskMode = 0;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 4;
    float resolutionScalingFixedDPIFactor = 1.0f;
};

// The names of the six built-in levels, lowest first.
inline constexpr const char* kQualityLevelNames[6] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
inline constexpr int kQualityLevelHigh = 3;

// The quality level index the user chose, when it holds an integer. Nothing
// stores it on this platform yet, so it is read through this hook.
using QualityPreferenceQuery = bool (*)(int32_t& level);
void SetQualityPreferenceQuery(QualityPreferenceQuery query);

class QualitySettings : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    QualitySettings(MemLabelId label, ObjectCreationMode mode);
    ~QualitySettings() override;

    // The six built-in levels, the current one "Ultra".
    void ResetToDefaults() override;
    // An empty list gets the "High" level; every value into its range; the index into the list.
    void CheckConsistency() override;
    // The user's preferred level (else the stored one), clamped, then applied.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    static void BuildDefaultLevels(dynamic_array<QualitySetting>& levels);

    const QualitySetting& GetCurrent() const { return m_QualitySettings[static_cast<size_t>(m_CurrentQuality)]; }
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    const dynamic_array<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    dynamic_array<QualitySetting>& EditLevels() { return m_QualitySettings; }
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }

    static float GetShadowDistance();
    // Negative distances store 0.
    void SetShadowDistance(float distance);
    void SetVSyncCount(int32_t count);
    void SetAntiAliasing(int32_t samples);
    // The level's texture limits and level-of-detail choices to their systems.
    void ApplyCurrentLevel();
    // The screen sets its surfaces up again with the level's samples and vSync.
    void ReapplyDisplaySettings();

    // What applying the level gave the level-of-detail choices (the LOD group manager reads them when it is made).
    float GetAppliedLODBias() const { return m_AppliedLODBias; }
    int32_t GetAppliedMaximumLODLevel() const { return m_AppliedMaximumLODLevel; }

private:
    template<typename TransferFunction>
    void TransferLegacyFields(TransferFunction& transfer);

    dynamic_array<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
    float m_AppliedLODBias = 0.0f;
    int32_t m_AppliedMaximumLODLevel = 0;
};

// Slot 11 of the manager table; null before the global managers are loaded.
QualitySettings* GetQualitySettingsPtr();
inline QualitySettings& GetQualitySettings()
{
    return *GetQualitySettingsPtr();
}
