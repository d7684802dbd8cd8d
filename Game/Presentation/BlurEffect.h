#pragma once

// The blur of the game view behind menus, popups, the pause screen and
// screen transitions, on the main camera. Clients ask for blur through
// request slots and write their request's strength; the effect blurs by the
// strongest request, takes its downsampling and pass count from a profile
// by the wanted size (scaled with the screen width), re-blurs at a limited
// rate and shows the cached image in between, and under a full blur in a
// stopped game lets the camera render nothing. With no request it switches
// itself off.

#include "Game/Presentation/ScreenEffectBase.h"
#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
// One client's share of the blur: active while its strength is above 0 and its owner lives.
class BlurRequest : public orrery::Object
{
public:
    void Construct();
    bool IsActive();

#define GAME_BLUR_REQUEST_FIELDS(FIELD)         \
    FIELD(FenraEngine::Object*, owner, nullptr) \
    FIELD(float, strength, 0.0f)
    GAME_CONTENT_FIELDS(BlurRequest, GAME_BLUR_REQUEST_FIELDS)
};

// A profile level: from this threshold of the scaled size up, its downsampling, iterations and spread offset.
struct BlurLevel
{
#define GAME_BLUR_LEVEL_FIELDS(FIELD) \
    FIELD(float, threshold, 0.0f)     \
    FIELD(int32_t, downsample, 0)     \
    FIELD(int32_t, iterations, 0)     \
    FIELD(float, spreadOffset, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(BlurLevel, GAME_BLUR_LEVEL_FIELDS)
};

class BlurProfile : public FenraEngine::ScriptableObject
{
public:
    // The last level whose threshold is at most sizeScale × size gives the
    // values (spread: the scaled size less its offset); none gives zeros.
    void Evaluate(float size, int32_t& downsample, int32_t& iterations, float& spread);

#define GAME_BLUR_PROFILE_FIELDS(FIELD)                 \
    /* Ordered by rising threshold. */                  \
    FIELD(orrery::ArrayOf<BlurLevel>*, levels, nullptr) \
    FIELD(float, sizeScale, 0.0f)
    GAME_CONTENT_FIELDS(BlurProfile, GAME_BLUR_PROFILE_FIELDS)
    void Construct() { FenraEngine::ScriptableObject::Construct(); SetContentDefaults(); }
};

class BlurEffect : public ScreenEffectBase
{
public:
    static constexpr int32_t kRequestSlots = 10;

    void Construct();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnRenderImage(FenraEngine::RenderTexture* source, FenraEngine::RenderTexture* destination);
    bool CheckResources() override;

    // The owner's slot; else the first inactive slot, given to the owner;
    // null with a warning when all slots are active.
    BlurRequest* GetRequest(FenraEngine::Object* owner);
    // The largest of the base strength and the active requests' strengths.
    float GetStrength();
    // Darkening share of a strength: none up to half strength, all of it at full strength.
    static float DarkenWeight(float strength);

#define GAME_BLUR_EFFECT_FIELDS(FIELD)                                                  \
    FIELD(FenraEngine::Shader*, blurShader, nullptr)                                    \
    FIELD(bool, blurEnabled, true)                                                      \
    FIELD(float, baseStrength, 0.0f)                                                    \
    FIELD(int32_t, altPasses, 1)                                                        \
    FIELD(int32_t, filterMode, static_cast<int32_t>(FenraEngine::FilterMode::Bilinear)) \
    FIELD(float, darkenAmount, 0.07f)                                                   \
    FIELD(float, baseSize, 13.0f)                                                       \
    FIELD(bool, scaleWithScreen, true)                                                  \
    FIELD(float, referenceWidth, 845.0f)                                                \
    FIELD(float, screenExponent, 0.8f)                                                  \
    FIELD(bool, useProfile, true)                                                       \
    FIELD(BlurProfile*, profile, nullptr)                                               \
    FIELD(int32_t, refreshRate, 20)                                                     \
    FIELD(bool, adaptiveRate, true)                                                     \
    FIELD(int32_t, transitionRate, 200)                                                 \
    FIELD(int32_t, pausedRate, 0)
    GAME_CONTENT_FIELDS(BlurEffect, GAME_BLUR_EFFECT_FIELDS)
    FenraEngine::Material* blurMaterial;
    float blurSize;
    int32_t downsample;
    int32_t iterations;
    float spread;
    float refreshAccumulator;
    FenraEngine::RenderTexture* cachedBlur;
    int32_t savedCullingMask;
    FenraEngine::Camera* targetCamera;
    orrery::ArrayOf<BlurRequest*>* requests;

private:
    void UpdateParameters();
    void ReleaseCachedBlur();
};
}
