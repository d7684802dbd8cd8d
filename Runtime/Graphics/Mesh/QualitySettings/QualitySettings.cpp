/*
 * Holds the project's quality levels and keeps the current one's index usable, so other systems
 * can read that level. Data reaches the object through the transfers, which also convert older
 * layouts; CheckConsistency then bounds the values, and AwakeAfterLoad picks the level and hands
 * its choices on through ApplyCurrentLevel. The layers below pull the vertical-sync count and
 * upload values through two installed query functions, which look the manager up on every call.
 * The setters and GetCurrent index the list without a check, so the list must be filled and the
 * index clamped before they run.
 */
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Mesh/LOD/LODGroupManager.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

// Constant-initialised, so the record and its link to the base record are complete before any
// dynamic initialiser in the program can look at them.
constinit ClassTypeRecord QualitySettings::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                             .factory = &ObjectFactory<QualitySettings>,
                                                             .className = "QualitySettings",
                                                             .persistentTypeID = 47,
                                                             .size = sizeof(QualitySettings)};

void RegisterClass_QualitySettings(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&QualitySettings::s_ClassTypeRecord});
}

QualitySettings* GetQualitySettingsPtr()
{
    // The cast is unchecked: whatever is put into this slot must be a QualitySettings or null.
    return static_cast<QualitySettings*>(GetGameManagerAt(kQualitySettingsSlot));
}

namespace
{
// The render-surface scales record the current level's vertical-sync count.
int CurrentLevelVSyncCount()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // The size test also covers an empty list, where index 0 is already out of range, so the count
    // reads 0 instead of indexing nothing.
    if (quality == nullptr || quality->GetCurrentIndex() < 0 ||
        size_t(quality->GetCurrentIndex()) >= quality->GetLevels().size())
        return 0;
    return quality->GetCurrent().vSyncCount;
}

// The asynchronous texture upload reads the current level's buffer size and time slice.
bool CurrentLevelAsyncUploadValues(AsyncUploadQualityValues& out)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // On false the output is left unwritten, so the caller must keep its own fallback values.
    if (quality == nullptr)
        return false;
    out.bufferSizeMB = quality->GetCurrent().asyncUploadBufferSize;
    out.timeSliceMs = quality->GetCurrent().asyncUploadTimeSlice;
    return true;
}

// Only function pointers are stored here. The queries find the manager when they are called, so
// this may run before any settings object exists.
void InstallQualityQueries(void*)
{
    SetVSyncCountQuery(&CurrentLevelVSyncCount);
    SetAsyncUploadQualityQuery(&CurrentLevelAsyncUploadValues);
}

// Puts both queries back to null, so neither layer keeps a pointer into this file after cleanup.
void RemoveQualityQueries(void*)
{
    SetVSyncCountQuery(nullptr);
    SetAsyncUploadQualityQuery(nullptr);
}

// Constructing this static registers the pair above; nothing else in this file calls them.
RegisterRuntimeInitializeAndCleanup s_QualityQueries(&InstallQualityQueries, &RemoveQualityQueries);
}

namespace
{
// Has to stay above 4, because TransferLegacyFields treats data of version 4 or lower as the old
// layout.
constexpr int16_t kQualitySettingsVersion = 5;
constexpr int16_t kLevelSerializedVersion = 2;
// The names under which data of version 3 and older stores its six levels.
constexpr const char* kLegacyLevelFieldNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

// While this is null, AwakeAfterLoad keeps the stored index.
constinit QualityPreferenceQuery s_PreferenceQuery = nullptr;

// Into 1, 2 or 4.
int32_t ClampToOneTwoOrFour(int32_t value)
{
    // Zero and negative values give 1; 3 rounds down to 2, and 9 ends at 4.
    if (value <= 1)
        return 1;
    return value < 4 ? 2 : 4;
}

// Rounds down to 0, 2, 4 or 8 samples: 1 gives 0, 3 gives 2, 5 gives 4 and 9 gives 8. A single
// sample counts as no anti-aliasing.
int32_t ClampAntiAliasing(int32_t samples)
{
    if (samples < 2)
        return 0;
    if (samples < 4)
        return 2;
    return samples < 8 ? 4 : 8;
}

// Fields without a line here, such as shadowmaskMode, the cascade splits and the upload values,
// pass through unchanged. Running it twice gives the same result as running it once, so the
// setters can repeat the whole check freely.
void ClampLevel(QualitySetting& level)
{
    level.pixelLightCount = std::max(level.pixelLightCount, 0);
    level.shadows = std::clamp(level.shadows, 0, 2);
    level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
    level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
    level.shadowCascades = ClampToOneTwoOrFour(level.shadowCascades);
    level.shadowDistance = std::max(level.shadowDistance, 0.0f);
    level.shadowNearPlaneOffset = std::max(level.shadowNearPlaneOffset, 0.0f);
    level.blendWeights = ClampToOneTwoOrFour(level.blendWeights);
    level.textureQuality = std::clamp(level.textureQuality, 0, 10);
    level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 2);
    level.antiAliasing = ClampAntiAliasing(level.antiAliasing);
    level.vSyncCount = std::clamp(level.vSyncCount, 0, 4);
    // The negated comparison also catches NaN, which fails every ordering test and would slip past
    // a plain "less than" check.
    if (!(level.lodBias > 0.01f))
        level.lodBias = 0.01f;
    level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
}

int32_t ClampIndex(int32_t index, size_t count)
{
    // The inner max keeps the upper bound from becoming -1 for an empty list, since std::clamp
    // needs low <= high. The result is then 0, which is still not a valid index, so callers must
    // deal with an empty list themselves. Index 5 with six levels stays 5; with one level it
    // becomes 0.
    return std::clamp(index, 0, std::max(static_cast<int32_t>(count) - 1, 0));
}
}

void SetQualityPreferenceQuery(QualityPreferenceQuery query)
{
    // Takes effect at the next AwakeAfterLoad; a level that is already applied does not change.
    // Null removes the hook.
    s_PreferenceQuery = query;
}

template<typename TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    // Decided at compile time: only the type tree builder and the converting reader are given a
    // version, and the other transfers compile without the call.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer> ||
                  std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        transfer.SetVersion(kLevelSerializedVersion);
    // The order of these calls is the order of the fields in the stored form, and the strings are
    // the names the converting reader matches. Moving or renaming a line changes the format, so it
    // needs a new version and a conversion.
    transfer.Transfer(name, "name", kAlignBytesFlag);
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split");
    transfer.Transfer(shadowmaskMode, "shadowmaskMode");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation", kStringCharacterArrayFlag);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    // The align flag sits on the last of four adjacent bools, before the 32-bit fields resume.
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kAlignBytesFlag);
    transfer.Transfer(vSyncCount, "vSyncCount");
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    transfer.Transfer(resolutionScalingFixedDPIFactor, "resolutionScalingFixedDPIFactor", kAlignBytesFlag);
}

// The list starts empty. ResetToDefaults, a read or CheckConsistency has to fill it before
// GetCurrent may be used.
QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QualitySettings(label)
{
}

QualitySettings::~QualitySettings() = default;

void QualitySettings::BuildDefaultLevels(dynamic_array<QualitySetting>& levels)
{
    // Holds just the values that differ between the built-in levels. Anything absent, such as
    // shadowProjection, the cascade splits and the upload values, keeps the initialiser in
    // QualitySetting.
    struct Column
    {
        int32_t pixelLights, shadows, shadowResolution, cascades;
        float shadowDistance;
        int32_t shadowmask, blendWeights, textureQuality, anisotropic, antiAliasing, vSync;
        bool softParticles, softVegetation, reflectionProbes, billboardsFaceCamera;
        float lodBias;
        int32_t raycastBudget;
    };
    // One row per level, in the order of kQualityLevelNames; the loop below pairs them by index,
    // so both tables must change together.
    constexpr Column kColumns[6] = {
        {0, 0, 0, 1, 15.0f, 0, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
        {0, 0, 0, 1, 20.0f, 0, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
        {1, 1, 0, 1, 20.0f, 0, 2, 0, 1, 0, 1, false, false, false, false, 0.7f, 64},
        {2, 2, 1, 2, 40.0f, 1, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
        {3, 2, 2, 2, 70.0f, 1, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
        {4, 2, 2, 4, 150.0f, 1, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
    };
    // Clearing first means a list that already has entries still ends with exactly six.
    levels.clear();
    for (int i = 0; i < 6; ++i)
    {
        const Column& column = kColumns[i];
        QualitySetting& level = levels.emplace_back();
        level.name = kQualityLevelNames[i];
        level.pixelLightCount = column.pixelLights;
        level.shadows = column.shadows;
        level.shadowResolution = column.shadowResolution;
        level.shadowCascades = column.cascades;
        level.shadowDistance = column.shadowDistance;
        level.shadowmaskMode = column.shadowmask;
        level.blendWeights = column.blendWeights;
        level.textureQuality = column.textureQuality;
        level.anisotropicTextures = column.anisotropic;
        level.antiAliasing = column.antiAliasing;
        level.vSyncCount = column.vSync;
        level.softParticles = column.softParticles;
        level.softVegetation = column.softVegetation;
        level.realtimeReflectionProbes = column.reflectionProbes;
        level.billboardsFaceCameraPosition = column.billboardsFaceCamera;
        level.lodBias = column.lodBias;
        level.particleRaycastBudget = column.raycastBudget;
    }
}

void QualitySettings::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    BuildDefaultLevels(m_QualitySettings);
    // The last of the six levels just built.
    m_CurrentQuality = 5;
}

void QualitySettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    if (m_QualitySettings.empty())
    {
        // The whole set is built in temporary memory just to copy one entry, so the repaired level
        // cannot drift from the built-in table.
        dynamic_array<QualitySetting> defaults(kMemTempAlloc);
        BuildDefaultLevels(defaults);
        m_QualitySettings.push_back(defaults[kQualityLevelHigh]);
    }
    for (QualitySetting& level : m_QualitySettings)
        ClampLevel(level);
    // Runs after the repair above, because the bound depends on the final size: an empty list with
    // index 5 becomes one level with index 0.
    m_CurrentQuality = ClampIndex(m_CurrentQuality, m_QualitySettings.size());
}

void QualitySettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    int32_t level = m_CurrentQuality;
    // A query may write to its argument and still return false, so the stored index is restored in
    // that case.
    if (s_PreferenceQuery != nullptr && !s_PreferenceQuery(level))
        level = m_CurrentQuality;
    // The preference comes from outside the stored data and may not fit this list: 7 with six
    // levels becomes 5.
    m_CurrentQuality = ClampIndex(level, m_QualitySettings.size());
    ApplyCurrentLevel();
}

// Data of version 4 and older: the platform defaults, and for version 3 and
// older the six levels under their old names.
template<typename TransferFunction>
void QualitySettings::TransferLegacyFields(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // Current data has nothing to convert, so the values already read stand.
        if (!transfer.IsVersionAtMost(4))
            return;
        // Version 4 sets neither flag, version 3 sets only the first, and version 2 and older set
        // both.
        const bool namedLevels = transfer.IsVersionAtMost(3);
        const bool noShadowProjection = transfer.IsVersionAtMost(2);
        // These values stand when the data lacks the field. The standalone and editor values are
        // read but not used afterwards.
        int32_t standaloneDefault = 3;
        int32_t mobileDefault = 2;
        int32_t editorQuality = 0;
        transfer.Transfer(standaloneDefault, "m_DefaultStandaloneQuality");
        transfer.Transfer(mobileDefault, "m_DefaultMobileQuality");
        transfer.Transfer(editorQuality, "m_EditorQuality");
        // Replaces the index TransferFields has just read: a stored 5 with a mobile default of 1
        // ends as 1.
        m_CurrentQuality = mobileDefault;
        if (namedLevels)
        {
            dynamic_array<QualitySetting> levels(GetMemoryLabel());
            // Each old level is read over its built-in counterpart, so a level or field missing
            // from the data keeps the built-in value.
            BuildDefaultLevels(levels);
            for (int i = 0; i < 6; ++i)
            {
                transfer.Transfer(levels[static_cast<size_t>(i)], kLegacyLevelFieldNames[i]);
                // The built-in record starts with projection 1, so data that predates the field
                // has to be set to 0 explicitly.
                if (noShadowProjection)
                    levels[static_cast<size_t>(i)].shadowProjection = 0;
            }
            m_QualitySettings = levels;
        }
        else if (m_QualitySettings.size() == 6)
        {
            for (size_t i = 0; i < 6; ++i)
                m_QualitySettings[i].name = kQualityLevelNames[i];
        }
    }
}

template<typename TransferFunction>
void QualitySettings::TransferFields(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer> ||
                  std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        transfer.SetVersion(kQualitySettingsVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kAlignBytesFlag);
    // Must follow the two transfers above: it overwrites the index and examines the size of the
    // list they have read.
    TransferLegacyFields(transfer);
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(QualitySettings, GlobalGameManager)

float QualitySettings::GetShadowDistance()
{
    // Static, so it goes through the manager slot, which must already be filled.
    return GetQualitySettings().GetCurrent().shadowDistance;
}

void QualitySettings::SetShadowDistance(float distance)
{
    m_QualitySettings[static_cast<size_t>(m_CurrentQuality)].shadowDistance = distance < 0.0f ? 0.0f : distance;
}

void QualitySettings::SetVSyncCount(int32_t count)
{
    QualitySetting& level = m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
    // Compares with the value as passed, before clamping. After a request for 9 has stored 4,
    // another 9 runs the check again and a 4 returns here.
    if (level.vSyncCount == count)
        return;
    level.vSyncCount = count;
    // Clamps the new count along with the other levels, so it has to come before the display is
    // told.
    CheckConsistency();
    ReapplyDisplaySettings();
}

void QualitySettings::SetAntiAliasing(int32_t samples)
{
    QualitySetting& level = m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
    if (level.antiAliasing == samples)
        return;
    level.antiAliasing = samples;
    // Brings the request to a supported count, so asking for 3 stores 2.
    CheckConsistency();
}

void QualitySettings::ApplyCurrentLevel()
{
    // GetCurrent would index an empty list here.
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& level = GetCurrent();
    SetAnisotropicFilteringMode(level.anisotropicTextures);
    SetMasterTextureLimit(level.textureQuality, true);
    // The level-of-detail manager takes the bias and the maximum level; it
    // reads the kept values when it is made later.
    m_AppliedLODBias = level.lodBias;
    m_AppliedMaximumLODLevel = level.maximumLODLevel;
    // In play mode the level cannot go below the stripped maximum: a level value of 0 with a
    // stripped value of 2 applies 2. Outside play mode the level's own value is used.
    if (IsPlayModeActive())
        m_AppliedMaximumLODLevel = std::max(m_AppliedMaximumLODLevel, m_StrippedMaximumLODLevel);
    if (LODGroupManager* lod = GetLODGroupManagerPtr())
    {
        lod->SetLODBias(m_AppliedLODBias);
        lod->SetMaximumLODLevel(m_AppliedMaximumLODLevel);
    }
}

void QualitySettings::ReapplyDisplaySettings()
{
    // The screen manager completes its pending resolution request once it exists.
}
