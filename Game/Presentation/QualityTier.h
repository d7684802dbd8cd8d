#pragma once

// The device's quality set-up. At start the tier picks a profile for the
// device (the last profile listing its hardware generation, else the last
// listing its platform, else profile 3 with an error line) and applies a copy
// of it: the terrain's look and point spacing, the optional objects and
// behaviours that registered with it, anti-aliasing, vertical sync and the
// target frame rate. Apart from that it picks a screen tier from the screen
// width and swaps the scaled textures of its sets between their low- and
// high-resolution resources.

#include <cstdint>

#include "Game/Presentation/TransitionTexts.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
class QualityProfile : public orrery::Object
{
public:
#define GAME_QUALITY_PROFILE_FIELDS(FIELD)                       \
    FIELD(orrery::String*, label, nullptr)                       \
    FIELD(orrery::ArrayOf<int32_t>*, deviceGenerations, nullptr) \
    FIELD(orrery::ArrayOf<int32_t>*, platforms, nullptr)         \
    FIELD(bool, simpleTerrain, false)                            \
    FIELD(int32_t, terrainQuality, 2)                            \
    FIELD(bool, objectsActive, true)                             \
    FIELD(bool, behavioursEnabled, true)                         \
    FIELD(int32_t, targetFrameRate, 60)                          \
    FIELD(bool, vSync, false)                                    \
    FIELD(int32_t, antiAliasing, 0)
    GAME_CONTENT_FIELDS(QualityProfile, GAME_QUALITY_PROFILE_FIELDS)

    void Construct();
    // Every field but the platforms, which the copy has none of.
    QualityProfile* Clone();
};

class ScaledTextureTarget : public orrery::Object
{
public:
#define GAME_SCALED_TEXTURE_TARGET_FIELDS(FIELD)     \
    FIELD(FenraEngine::Material*, material, nullptr) \
    FIELD(bool, useDefaultProperty, false)           \
    FIELD(orrery::String*, propertyName, nullptr)
    GAME_CONTENT_FIELDS(ScaledTextureTarget, GAME_SCALED_TEXTURE_TARGET_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class ScaledTextureSet : public orrery::Object
{
public:
#define GAME_SCALED_TEXTURE_SET_FIELDS(FIELD)                       \
    FIELD(orrery::String*, name, nullptr)                           \
    FIELD(orrery::ArrayOf<ScaledTextureTarget*>*, targets, nullptr) \
    FIELD(FenraEngine::Texture*, current, nullptr)
    GAME_CONTENT_FIELDS(ScaledTextureSet, GAME_SCALED_TEXTURE_SET_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class QualityTier : public Singleton<QualityTier>
{
public:
    static constexpr int32_t kFallbackProfile = 3;
    static constexpr int32_t kSmallScreen = 1;
    static constexpr int32_t kLargeScreen = 2;

#define GAME_QUALITY_TIER_FIELDS(FIELD)                                                                             \
    FIELD(orrery::String*, deviceName, nullptr)                                                                     \
    FIELD(int32_t, screenTier, 0)                                                                                   \
    FIELD(int32_t, screenWidthThreshold, 1200)                                                                      \
    FIELD(orrery::String*, texturePathFormat, Text(quality_texts::kTexturePathFormat))                              \
    FIELD(orrery::ArrayOf<ScaledTextureSet*>*, scaledTextures, orrery::ArrayOf<ScaledTextureSet*>::New(0))          \
    FIELD(QualityProfile*, activeProfile, nullptr)                                                                  \
    FIELD(orrery::ArrayOf<QualityProfile*>*, profiles, orrery::ArrayOf<QualityProfile*>::New(0))                    \
    FIELD(orrery::List<FenraEngine::GameObject*>*, optionalObjects, orrery::List<FenraEngine::GameObject*>::New())  \
    FIELD(orrery::List<FenraEngine::Behaviour*>*, optionalBehaviours, orrery::List<FenraEngine::Behaviour*>::New())
    GAME_CONTENT_FIELDS(QualityTier, GAME_QUALITY_TIER_FIELDS)

    void Construct();
    void Awake();
    void Setup();
    void UpdateForScreen();
    void SelectProfile();
    void UseProfile(QualityProfile* profile);
    void ApplyProfile();
    void ApplyScreenTier(int32_t tier);
    void SetOptionalObjectsActive(bool on);
    void SetOptionalBehavioursEnabled(bool on);
};
}
