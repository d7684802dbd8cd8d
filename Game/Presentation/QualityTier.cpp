/*
 * Turns device facts into engine settings along two separate paths. Awake publishes the instance
 * and runs Setup, which first matches the textures to the screen width and then selects, copies
 * and applies a profile. The applied copy in activeProfile is shared state: the optional-object
 * and optional-behaviour setters write their flag back into it, and objects that wake later read
 * it.
 */
#include "Game/Presentation/QualityTier.h"

#include "Game/Presentation/TransitionTexts.h"
#include "Game/Services/PlatformQueries.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Runtime/Export/Camera/QualitySettings.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/PlayerPrefs.h"
#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/SystemInfo.h"

namespace Game
{
namespace
{
bool ProfileLists(orrery::ArrayOf<int32_t>* values, int32_t value)
{
    if (values != nullptr)
        for (int32_t entry : *values)
            if (entry == value)
                return true;
    return false;
}
}

void QualityProfile::Construct()
{
    SetContentDefaults();
}

QualityProfile* QualityProfile::Clone()
{
    auto* copy = orrery::New<QualityProfile>();
    copy->label = label;
    copy->deviceGenerations = deviceGenerations;
    copy->simpleTerrain = simpleTerrain;
    copy->terrainQuality = terrainQuality;
    copy->objectsActive = objectsActive;
    copy->behavioursEnabled = behavioursEnabled;
    copy->targetFrameRate = targetFrameRate;
    copy->vSync = vSync;
    copy->antiAliasing = antiAliasing;
    return copy;
}

void QualityTier::Construct()
{
    SetContentDefaults();
    Singleton::Construct();
}

void QualityTier::Awake()
{
    set_Instance(this);
    Setup();
}

void QualityTier::Setup()
{
    // Zero is neither screen tier, so the call below applies one even if the field already held a
    // value.
    screenTier = 0;
    UpdateForScreen();
    SelectProfile();
}

void QualityTier::UpdateForScreen()
{
    // With the default threshold of 1200, a width of 1199 is small and 1200 is large.
    const int32_t tier = FenraEngine::Screen::get_width() < screenWidthThreshold ? kSmallScreen : kLargeScreen;
    if (tier != screenTier)
        ApplyScreenTier(tier);
}

void QualityTier::SelectProfile()
{
    deviceName = FenraEngine::SystemInfo::get_deviceModel();
    const int32_t generation = FenraEngine::iOS::Device::get_generation();
    const int32_t count = profiles != nullptr ? profiles->GetLength() : 0;
    QualityProfile* candidate = nullptr;
    // There is no break, so a later match replaces an earlier one. deviceName then holds the
    // generation number instead of the model.
    for (int32_t i = 0; i < count; ++i)
        if (QualityProfile* profile = (*profiles)[i]; profile != nullptr && ProfileLists(profile->deviceGenerations, generation))
        {
            candidate = profile;
            deviceName = Text(std::to_string(generation));
        }
    if (candidate == nullptr)
    {
        const auto platform = static_cast<int32_t>(FenraEngine::Application::get_platform());
        for (int32_t i = 0; i < count; ++i)
            if (QualityProfile* profile = (*profiles)[i]; profile != nullptr && ProfileLists(profile->platforms, platform))
                candidate = profile;
    }
    if (candidate == nullptr)
    {
        FenraEngine::Debug::LogError(Text(quality_texts::kNoProfileLine));
        // Index 3 exists only with four or more profiles; with fewer the candidate stays null and
        // activeProfile is left as it was.
        candidate = count > kFallbackProfile ? (*profiles)[kFallbackProfile] : nullptr;
    }
    if (candidate == nullptr)
    {
        FenraEngine::Debug::LogError(Text(quality_texts::kNoFallbackLine));
        return;
    }
    UseProfile(candidate);
}

void QualityTier::UseProfile(QualityProfile* profile)
{
    // The steps that follow change the active profile, so working on a copy keeps the entry in
    // profiles as it was set up.
    activeProfile = profile->Clone();
    ApplyProfile();
}

void QualityTier::ApplyProfile()
{
    if (TerrainMeshGenerator* terrain = TerrainMeshGenerator::get_Instance(); Live(terrain))
    {
        terrain->SetSimpleLook(activeProfile->simpleTerrain);
        // Reads the look back from the terrain, not from the profile. The flag must be cleared
        // before the optional behaviours are switched below, which use it.
        if (terrain->simpleLook)
            activeProfile->behavioursEnabled = false;
        terrain->pointSpacing = activeProfile->terrainQuality;
    }
    SetOptionalObjectsActive(activeProfile->objectsActive);
    SetOptionalBehavioursEnabled(activeProfile->behavioursEnabled);
    FenraEngine::QualitySettings::set_antiAliasing(activeProfile->antiAliasing);
    FenraEngine::QualitySettings::set_vSyncCount(activeProfile->vSync ? 1 : 0);
    // Both are needed: the display support and a stored setting of exactly 1. Then 120 replaces
    // the profile's own rate.
    const bool highFrameRate = ProMotionPluginBridge::IsProMotionAvailable() &&
                               FenraEngine::PlayerPrefs::GetInt(Text(quality_texts::kHighFrameRateKey)) == 1;
    FenraEngine::Application::set_targetFrameRate(highFrameRate ? 120 : activeProfile->targetFrameRate);
}

void QualityTier::ApplyScreenTier(int32_t tier)
{
    orrery::String* suffix = Text(tier == kSmallScreen ? quality_texts::kSmallScreenSuffix : quality_texts::kLargeScreenSuffix);
    if (scaledTextures != nullptr)
        for (ScaledTextureSet* set : *scaledTextures)
        {
            if (set == nullptr)
                continue;
            orrery::String* path = FormatText(Utf8Of(texturePathFormat).c_str(), {set->name, suffix});
            auto* texture = dynamic_cast<FenraEngine::Texture*>(FenraEngine::Resources::Load(path));
            if (set->targets != nullptr)
                for (ScaledTextureTarget* target : *set->targets)
                    if (target != nullptr && Live(target->material))
                        target->material->SetTexture(
                            target->useDefaultProperty ? Text(quality_texts::kDefaultTextureProperty) : target->propertyName, texture);
            // The targets already have the new texture here, so the old one can be unloaded. If
            // loading returned the same texture, unloading it would take it from the materials
            // just set.
            if (Object::op_Inequality(texture, set->current))
            {
                if (Live(set->current))
                    FenraEngine::Resources::UnloadAsset(set->current);
                set->current = texture;
            }
        }
    screenTier = tier;
    FenraEngine::Resources::UnloadUnusedAssets();
}

void QualityTier::SetOptionalObjectsActive(bool on)
{
    // Recording the flag lets optional objects that wake or are enabled later follow the latest
    // choice.
    if (activeProfile != nullptr)
        activeProfile->objectsActive = on;
    for (FenraEngine::GameObject* object : *optionalObjects)
        if (Live(object))
            object->SetActive(on);
}

void QualityTier::SetOptionalBehavioursEnabled(bool on)
{
    if (activeProfile != nullptr)
        activeProfile->behavioursEnabled = on;
    // Runs backwards because RemoveAt shifts later entries down: removing index 2 moves only
    // entries already visited.
    for (int32_t i = optionalBehaviours->get_Count() - 1; i >= 0; --i)
    {
        FenraEngine::Behaviour* behaviour = optionalBehaviours->get_Item(i);
        if (!Live(behaviour))
            optionalBehaviours->RemoveAt(i);
        else
            behaviour->set_enabled(on);
    }
}
}
