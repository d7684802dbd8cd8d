/*
 * Keeps a light's settings record, its entry in the light manager, its halo and its flare in step
 * with each other, and moves the settings to and from stored data. A setter unshares the record,
 * writes the field and refreshes what depends on it; the refresh ends by setting up halo and flare
 * from the new values. The load path does the same after the transfer, and the manager path
 * repeats it when the light is added. Since unsharing may swap the record, a reference taken
 * before such a call can point to the old one.
 */
#include "Runtime/GI/Enlighten/Light.h"

#include <cmath>

#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GI/Enlighten/LightAnimationBindings.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/TransferFlags.h"

constinit ClassTypeRecord Light::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                   .factory = &ObjectFactory<Light>,
                                                   .className = "Light",
                                                   .persistentTypeID = 108,
                                                   .size = sizeof(Light),
                                                   .flagA = true};

namespace
{
// Halos of lights use the halo manager's system index 1; flares the second mask value 6.
constexpr int32_t kLightHaloSystem = 1;
constexpr uint32_t kFlareIgnoreLayers = 6;
constexpr uint32_t kAreaSizeMetaFlags = kFlowMappedMetaFlag;
// Each constant is the highest stored version that still needs its conversion, and the conversions
// add up: version 5 data gets the lightmapping, intensity and temperature steps, version 2 data
// the cookie size step as well.
constexpr int16_t kLastVersionWithoutCookieSize = 2;
constexpr int16_t kLastVersionWithActuallyLightmapped = 6;
constexpr int16_t kLastVersionWithHalfIntensity = 5;
constexpr int16_t kLastVersionWithoutColorTemperature = 7;

// The active scene's render settings, or their defaults while no scene supplies them.
const RenderSettings& ActiveRenderSettings()
{
    // Static, so the reference returned without a scene stays valid after the call.
    static const RenderSettings s_Defaults;
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? *settings : s_Defaults;
}

// The shader record's colour in gamma space, whatever the colour space.
ColorRGBAf RecordColorInGamma(const SharedLightData& data)
{
    ColorRGBAf color = data.shaderRecord.color;
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        // With linear colour space the record holds linear channels, so red, green and blue are
        // converted back; alpha is passed on unchanged.
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    return color;
}
}

template<typename TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_CustomResolution, "m_CustomResolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_NormalBias, "m_NormalBias");
    transfer.Transfer(m_NearPlane, "m_NearPlane");
}

template<typename TransferFunction>
void LightmapBakeMode::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(lightmapBakeType, "lightmapBakeType");
    transfer.Transfer(mixedLightingMode, "mixedLightingMode");
}

template<typename TransferFunction>
void LightBakingOutput::Transfer(TransferFunction& transfer)
{
    // Only transfers that offer SetVersion are given the version; for the others this compiles to
    // nothing.
    if constexpr (requires { transfer.SetVersion(kVersion); })
        transfer.SetVersion(kVersion);
    transfer.Transfer(probeOcclusionLightIndex, "probeOcclusionLightIndex");
    transfer.Transfer(occlusionMaskChannel, "occlusionMaskChannel");
    transfer.Transfer(lightmapBakeMode, "lightmapBakeMode");
    transfer.Transfer(isBaked, "isBaked", kAlignBytesFlag);
}

Light::Light(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_LightData(SharedLightData::Create(label))
{
}

Light::~Light()
{
    // Null here once CleanupBeforeDestroy has given the reference back.
    if (m_LightData != nullptr)
        m_LightData->Release();
}

SharedLightData& Light::UnshareLightData()
{
    // A count of 1 means this light is the sole holder and may write in place. Otherwise the light
    // moves to a clone and gives up its reference to the old record, which the other holders go on
    // reading unchanged.
    if (m_LightData->refCount.load(std::memory_order_acquire) != 1)
    {
        SharedLightData* copy = SharedLightData::Clone(*m_LightData);
        m_LightData->Release();
        m_LightData = copy;
    }
    return *m_LightData;
}

void Light::CleanupBeforeDestroy()
{
    Behaviour::CleanupBeforeDestroy();
    if (m_LightData == nullptr)
        return;
    m_LightData->commandBuffers.RemoveAllCommandBuffers();
    m_LightData->Release();
    // Keeps the destructor from releasing a second time. From here on the getters and setters must
    // not be called, since they use the pointer without a check.
    m_LightData = nullptr;
}

void Light::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    SharedLightData& data = UnshareLightData();
    // Set on each load, after unsharing, so the id goes into this light's own record and not into
    // one that others hold.
    data.ownerID = GetInstanceID();
    if ((mode & 1) == 0 && IsLit())
    {
        if (const Transform* transform = GetLightTransform())
            data.UpdateMatrices(*transform);
    }
    RefreshDerivedData();
    // Goes through the member and not the local reference, because the refresh unshares again and
    // could have replaced the record.
    m_LightData->UpdateCookieData();
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    SharedLightData& data = UnshareLightData();
    {
        // The fields with a two-sided range meet their clamp; those with one side take no infinity.
        StoredFloatRepair repair(*this);
        // Bad floats are replaced before the record's own check at the end, because a NaN compares
        // false with any bound and can slip through a clamp. The second argument is the
        // replacement value, so a NaN range becomes 10.
        repair.Finite(data.m_Color.r, 1.0f, "m_Color.r");
        repair.Finite(data.m_Color.g, 1.0f, "m_Color.g");
        repair.Finite(data.m_Color.b, 1.0f, "m_Color.b");
        repair.Finite(data.m_Color.a, 1.0f, "m_Color.a");
        repair.Finite(data.m_Intensity, 1.0f, "m_Intensity");
        repair.Finite(data.m_Range, 10.0f, "m_Range");
        repair.NotNaN(data.m_SpotAngle, 30.0f, "m_SpotAngle");
        repair.Finite(data.m_CookieSize, 10.0f, "m_CookieSize");
        repair.Finite(data.m_AreaSize.x, 1.0f, "m_AreaSize.x");
        repair.Finite(data.m_AreaSize.y, 1.0f, "m_AreaSize.y");
        repair.Finite(data.m_BounceIntensity, 1.0f, "m_BounceIntensity");
        repair.Finite(data.m_ColorTemperature, 6570.0f, "m_ColorTemperature");
        // A default-made object supplies the shadow replacements, so they follow the defaults of
        // ShadowSettings without being repeated here.
        const ShadowSettings defaults;
        repair.NotNaN(data.m_Shadows.m_Strength, defaults.m_Strength, "m_Shadows.m_Strength");
        repair.NotNaN(data.m_Shadows.m_Bias, defaults.m_Bias, "m_Shadows.m_Bias");
        repair.NotNaN(data.m_Shadows.m_NormalBias, defaults.m_NormalBias, "m_Shadows.m_NormalBias");
        repair.NotNaN(data.m_Shadows.m_NearPlane, defaults.m_NearPlane, "m_Shadows.m_NearPlane");
    }
    data.CheckConsistency();
}

void Light::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    UnshareLightData().Reset();
}

void Light::AddToManager()
{
    // Matrices and derived values are brought up to date before the manager gets the light, and
    // before the halo and flare, which read their colour from the refreshed shader record. Without
    // a Transform the matrices stay as they were.
    SharedLightData& data = UnshareLightData();
    if (const Transform* transform = GetLightTransform())
        data.UpdateMatrices(*transform);
    data.RefreshDerivedData();
    if (LightManager* manager = GetLightManager())
        manager->AddLight(*this);
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    // Each part is undone only if it is held, so a repeated call does nothing. Halo id 0 and flare
    // slot -1 mean none, and both are set back even when their manager is already gone, so that no
    // stale id is used if the light is added again.
    if (LightManager* manager = GetLightManager(); manager != nullptr && IsInList())
        manager->RemoveLight(*this);
    if (m_HaloID != 0)
    {
        if (HaloManager* halos = GetHaloManager())
            halos->RemoveHalo(m_HaloID);
        m_HaloID = 0;
    }
    if (m_FlareSlot != -1)
    {
        if (FlareManager* flares = GetFlareManagerPtr())
        {
            // The Transform is detached while the slot still belongs to this light; after the
            // release the slot number must not be used.
            flares->SetFlareTransform(m_FlareSlot, nullptr);
            flares->ReleaseFlare(m_FlareSlot);
        }
        m_FlareSlot = -1;
    }
}

Transform* Light::GetLightTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

bool Light::IsLit() const
{
    // Being enabled is not enough: the game object must exist and be active in the hierarchy.
    // SetupHalo and SetupFlare rely on this when they use the game object without a null check.
    const GameObject* gameObject = GetGameObjectPtr();
    return GetEnabled() && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// Settings ---------------------------------------------------------------------------------------

void Light::SetColor(const ColorRGBAf& color)
{
    UnshareLightData().m_Color = color;
    RefreshDerivedData();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData().m_Intensity = intensity < 0.0f ? 0.0f : intensity;
    RefreshDerivedData();
}

void Light::SetType(int type)
{
    UnshareLightData().m_Type = type;
    // The record's check works on stored values, so it runs after the write and before the refresh
    // that derives from them. The member can be used directly because the line above has just
    // unshared it.
    m_LightData->CheckConsistency();
    RefreshDerivedData();
}

void Light::SetRange(float range)
{
    UnshareLightData().m_Range = range <= 0.0f ? 0.0f : range;
    RefreshDerivedData();
}

void Light::SetSpotAngle(float angle)
{
    UnshareLightData().m_SpotAngle = angle;
    m_LightData->CheckConsistency();
    RefreshDerivedData();
}

void Light::SetCookieSize(float size)
{
    UnshareLightData().m_CookieSize = size;
    m_LightData->CheckConsistency();
    RefreshDerivedData();
}

void Light::SetDrawHalo(bool drawHalo)
{
    UnshareLightData().m_DrawHalo = drawHalo;
    // Only the halo is set up again; derived values and the flare are left alone.
    SetupHalo();
}

void Light::TransformChanged()
{
    // Halo and flare are not set up again here: they were given the Transform itself, not a copy
    // of its position.
    SharedLightData& data = UnshareLightData();
    if (const Transform* transform = GetLightTransform())
        data.UpdateMatrices(*transform);
    data.RefreshDerivedData();
}

void Light::EnsureTransformUpToDate()
{
    LightManager* manager = GetLightManager();
    if (manager != nullptr && !manager->IsTransformUpToDate(*this))
        manager->ProcessChangedTransforms();
}

void Light::RefreshDerivedData()
{
    SharedLightData& data = UnshareLightData();
    // The cookie is kept as an instance id; an id that resolves to no texture counts as no cookie.
    // The flag is set before the record derives its values.
    data.hasCookie = PPtr<Texture>(data.m_Cookie).Resolve() != nullptr;
    data.RefreshDerivedData();
    SetupHalo();
    SetupFlare();
}

void Light::SetupHalo()
{
    HaloManager* halos = GetHaloManager();
    if (halos == nullptr)
        return;
    // Brings the halo entry in line with the settings and may be called at any time: it removes
    // the entry when the halo is off or the light is not lit, makes one when it is missing, and
    // otherwise updates the existing one in place.
    const SharedLightData& data = *m_LightData;
    if (!data.m_DrawHalo || !IsLit())
    {
        if (m_HaloID != 0)
        {
            halos->RemoveHalo(m_HaloID);
            m_HaloID = 0;
        }
        return;
    }
    const float strength = ActiveRenderSettings().GetHaloStrength();
    if (m_HaloID == 0)
        m_HaloID = halos->AddHalo(kLightHaloSystem);
    // No entry was to be had; the id stays 0, so the next call tries again.
    if (m_HaloID == 0)
        return;
    const ColorRGBAf gamma = RecordColorInGamma(data);
    // The colour is in gamma space at this point, so the strength is converted as well before it
    // scales the channels. The size below uses the strength as it is.
    const float scale = LinearToGammaSpace(strength);
    HaloEntry* entry = halos->GetHalo(m_HaloID);
    if (entry == nullptr)
        return;
    halos->SetHaloTransform(*entry, GetLightTransform());
    entry->color = ColorRGBAfToRGBA32(ColorRGBAf(gamma.r * scale, gamma.g * scale, gamma.b * scale, gamma.a * scale));
    // At strength 0.5 a light of range 10 gets size 5, and an area light of 2 by 3 gets 1.5, from
    // its longer side.
    entry->size = strength * (data.m_Type == kLightArea ? std::max(data.m_AreaSize.x, data.m_AreaSize.y) : data.m_Range);
    // One bit for the game object's layer: layer 5 gives 32.
    entry->layerMask = int32_t(1u << GetGameObjectPtr()->GetLayer());
}

void Light::SetupFlare()
{
    FlareManager* flares = GetFlareManagerPtr();
    if (flares == nullptr)
        return;
    // A flare that does not resolve is treated like an unlit light: the slot is given back.
    // Otherwise the slot is kept and updated on each call.
    if (m_Flare.Resolve() == nullptr || !IsLit())
    {
        if (m_FlareSlot != -1)
        {
            flares->SetFlareTransform(m_FlareSlot, nullptr);
            flares->ReleaseFlare(m_FlareSlot);
            m_FlareSlot = -1;
        }
        return;
    }
    EnsureTransformUpToDate();
    if (m_FlareSlot == -1)
        m_FlareSlot = flares->AddFlare(kLightHaloSystem);
    // Taken after the transform pass, since TransformChanged unshares and could leave an earlier
    // reference pointing to the old record.
    const SharedLightData& data = *m_LightData;
    flares->UpdateFlare(m_FlareSlot, m_Flare.instanceID, GetLightTransform(), data.m_Type == kLightDirectional,
                        RecordColorInGamma(data), 1u << GetGameObjectPtr()->GetLayer(), kFlareIgnoreLayers,
                        ActiveRenderSettings().GetFlareStrength(), ActiveRenderSettings().GetFlareFadeSpeed());
}

// Serialization ----------------------------------------------------------------------------------

template<typename TransferFunction>
void Light::TransferSettings(TransferFunction& transfer, SharedLightData& data)
{
    // One body serves writing, type trees and both kinds of read, so the order of these calls is
    // the stored layout. Only the converting read can meet older versions; the plain read takes
    // the fields as version 8 has them. A changed field needs a new version and a conversion step
    // under kConverting.
    constexpr bool kConverting = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    if constexpr (requires { transfer.SetVersion(kVersion); })
        transfer.SetVersion(kVersion);
    transfer.Transfer(data.m_Type, "m_Type");
    transfer.Transfer(data.m_Color, "m_Color");
    transfer.Transfer(data.m_Intensity, "m_Intensity");
    transfer.Transfer(data.m_Range, "m_Range");
    transfer.Transfer(data.m_SpotAngle, "m_SpotAngle");
    if constexpr (kConverting)
    {
        // Data up to version 2 gets its cookie size from the spot angle: 30 degrees give 60. The
        // angle must therefore be read first.
        if (transfer.IsVersionAtMost(kLastVersionWithoutCookieSize))
            data.m_CookieSize = 2.0f * data.m_SpotAngle;
        else
            transfer.Transfer(data.m_CookieSize, "m_CookieSize");
    }
    else
    {
        transfer.Transfer(data.m_CookieSize, "m_CookieSize");
    }
    transfer.Transfer(data.m_Shadows, "m_Shadows");
    PPtr<Texture> cookie(data.m_Cookie);
    transfer.Transfer(cookie, "m_Cookie");
    // The record holds a bare id, so the pointer wrapper is only a local and its id is copied back
    // after the transfer.
    data.m_Cookie = cookie.GetInstanceID();
    transfer.Transfer(data.m_DrawHalo, "m_DrawHalo", kAlignBytesFlag);
    transfer.Transfer(data.m_BakingOutput, "m_BakingOutput");
    if constexpr (kConverting)
    {
        if (transfer.IsVersionAtMost(kLastVersionWithActuallyLightmapped))
        {
            LightBakingOutput& output = data.m_BakingOutput;
            // Up to version 6 a single flag is read in place of the newer baking output. If true,
            // the type becomes baked and the mixed mode is kept; if false, the type becomes
            // realtime and the mixed mode 2. The probe index is set to -1 in both cases.
            bool actuallyLightmapped = output.isBaked;
            transfer.Transfer(actuallyLightmapped, "m_ActuallyLightmapped");
            output.probeOcclusionLightIndex = -1;
            output.isBaked = actuallyLightmapped;
            output.lightmapBakeMode.lightmapBakeType = actuallyLightmapped ? kLightmapBaked : kLightmapRealtime;
            if (!actuallyLightmapped)
                output.lightmapBakeMode.mixedLightingMode = 2;
        }
    }
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(data.m_RenderMode, "m_RenderMode");
    transfer.Transfer(data.m_CullingMask, "m_CullingMask");
    transfer.Transfer(data.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(data.m_AreaSize, "m_AreaSize", kAreaSizeMetaFlags);
    transfer.Transfer(data.m_BounceIntensity, "m_BounceIntensity");
    data.RefreshFalloffReference();
    transfer.Transfer(data.m_ColorTemperature, "m_ColorTemperature");
    transfer.Transfer(data.m_UseColorTemperature, "m_UseColorTemperature", kAlignBytesFlag);
    if constexpr (kConverting)
    {
        if (transfer.IsVersionAtMost(kLastVersionWithHalfIntensity))
        {
            // Doubling comes first, then the conversion for linear colour space: a stored 0.5
            // becomes 1, which the conversion leaves at 1, while a stored 1 becomes 2 and is then
            // changed by the curve.
            data.m_Intensity *= 2.0f;
            if (GetActiveColorSpace() == kLinearColorSpace)
                data.m_Intensity = LinearToGammaSpace(data.m_Intensity);
        }
        if (transfer.IsVersionAtMost(kLastVersionWithoutColorTemperature))
        {
            // Stands after the two transfers, so that these values replace whatever they left in
            // the record.
            data.m_ColorTemperature = 6570.0f;
            data.m_UseColorTemperature = false;
        }
    }
}

template<typename TransferFunction>
void Light::TransferFields(TransferFunction& transfer)
{
    // Writing takes the record as it is, shared or not; the two reads unshare it first because
    // they change the settings.
    TransferSettings(transfer, *m_LightData);
}

void Light::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferStreamWrite(transfer);
    TransferFields(transfer);
}

void Light::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Light::TransferStreamRead(StreamReadTransfer& transfer)
{
    // The base class fields come first, in the same order as in the write.
    Behaviour::TransferStreamRead(transfer);
    TransferSettings(transfer, UnshareLightData());
}

void Light::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferSettings(transfer, UnshareLightData());
}

void Light::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    Behaviour::TransferPPtrRemap(transfer);
    // Remapped in copies, so that a shared record is unshared only when an id changes.
    PPtr<Texture> cookie(m_LightData->m_Cookie);
    transfer.Transfer(cookie, "m_Cookie");
    // The flare pointer belongs to the component and not to the shared record, so it is remapped
    // in place.
    transfer.Transfer(m_Flare, "m_Flare");
    if (cookie.GetInstanceID() != m_LightData->m_Cookie)
        UnshareLightData().m_Cookie = cookie.GetInstanceID();
    m_LightData->RefreshFalloffReference();
}

// Class steps ------------------------------------------------------------------------------------

namespace
{
void InitializeLightClass()
{
    RegisterFieldRename("Light", "m_IndirectIntensity", "m_BounceIntensity");
    RegisterFieldRename("Light", "m_Color", "m_ColorFilter");
    InitializeLightManager();
    InitializeLightAnimationBindings();
    InstallLightCullingService();
}

void CleanupLightClass()
{
    // Undoes the set-up in reverse order, so the manager, made first, goes last.
    RemoveLightCullingService();
    CleanupLightAnimationBindings();
    CleanupLightManager();
}
}

void RegisterClass_Light(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Light::s_ClassTypeRecord, &InitializeLightClass, nullptr, &CleanupLightClass});
}
