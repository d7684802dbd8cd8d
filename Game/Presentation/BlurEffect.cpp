/*
 * Blurs the camera image with a strength that several owners can request at once, and reuses the
 * last blurred picture between refreshes. Awake creates a fixed set of request slots; the
 * strongest active one, or the base strength, decides the result. Update advances the refresh
 * accumulator, and OnRenderImage either shows the cached texture or, once the accumulator reaches
 * 1, blurs again. At strength zero the effect copies the image through and disables itself, so
 * whoever raises a request must also enable it.
 */
#include "Game/Presentation/BlurEffect.h"

#include "Game/Presentation/ImageEffectTexts.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Singleton.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
namespace
{
using FenraEngine::Graphics;
using FenraEngine::Mathf;
using FenraEngine::RenderTexture;
using FenraEngine::Vector4;
}

void BlurRequest::Construct()
{
    SetContentDefaults();
}

bool BlurRequest::IsActive()
{
    // A destroyed owner ends its request, so a forgotten one cannot hold the blur on.
    return strength > 0.0f && Live(owner);
}

void BlurProfile::Evaluate(float size, int32_t& downsampleOut, int32_t& iterationsOut, float& spreadOut)
{
    downsampleOut = 0;
    iterationsOut = 0;
    spreadOut = 0.0f;
    if (levels == nullptr)
        return;
    const float scaled = sizeScale * size;
    // Searches from the end for the first threshold reached, so levels must be in ascending order.
    // With thresholds 0, 2 and 5 a scaled size of 3 picks the second level, and its spread is 3
    // minus that level's offset. Below every threshold the outputs stay 0.
    for (int32_t i = levels->GetLength() - 1; i >= 0; --i)
    {
        const BlurLevel& level = (*levels)[i];
        if (level.threshold <= scaled)
        {
            downsampleOut = level.downsample;
            iterationsOut = level.iterations;
            spreadOut = scaled - level.spreadOffset;
            return;
        }
    }
}

void BlurEffect::Construct()
{
    SetContentDefaults();
    blurMaterial = nullptr;
    blurSize = 0.0f;
    downsample = 0;
    iterations = 0;
    spread = 0.0f;
    refreshAccumulator = 0.0f;
    cachedBlur = nullptr;
    savedCullingMask = 0;
    targetCamera = nullptr;
    requests = nullptr;
    ScreenEffectBase::Construct();
}

void BlurEffect::Awake()
{
    targetCamera = FenraEngine::Camera::get_main();
    if (Live(targetCamera))
        savedCullingMask = targetCamera->get_cullingMask();
    requests = orrery::ArrayOf<BlurRequest*>::New(kRequestSlots);
    for (int32_t slot = 0; slot < kRequestSlots; ++slot)
    {
        auto* request = orrery::New<BlurRequest>();
        request->Construct();
        (*requests)[slot] = request;
    }
    baseStrength = 0.0f;
}

void BlurEffect::OnEnable()
{
    ScreenEffectBase::OnEnable();
    // A full accumulator makes the first rendered frame blur afresh.
    refreshAccumulator = 1.0f;
}

void BlurEffect::OnDisable()
{
    if (Live(blurMaterial))
        FenraEngine::Object::DestroyImmediate(blurMaterial);
    ReleaseCachedBlur();
    // Update may have set the mask to 0; without this the camera would go on drawing nothing after
    // the effect is off.
    if (Live(targetCamera))
        targetCamera->set_cullingMask(savedCullingMask);
}

void BlurEffect::ReleaseCachedBlur()
{
    if (cachedBlur != nullptr)
        RenderTexture::ReleaseTemporary(cachedBlur);
    cachedBlur = nullptr;
}

BlurRequest* BlurEffect::GetRequest(FenraEngine::Object* owner)
{
    if (requests == nullptr)
        return nullptr;
    // Looking for the owner's own slot first keeps one owner from taking two.
    for (BlurRequest* request : *requests)
        if (FenraEngine::Object::op_Equality(request->owner, owner))
            return request;
    // A slot at strength 0 counts as free and can pass to another owner, so callers should ask
    // again instead of keeping the pointer.
    for (BlurRequest* request : *requests)
        if (!request->IsActive())
        {
            request->owner = owner;
            return request;
        }
    FenraEngine::Debug::LogWarning(Text(image_effect_texts::kNoFreeBlurRequest));
    return nullptr;
}

float BlurEffect::GetStrength()
{
    float strength = baseStrength;
    if (requests != nullptr)
        for (BlurRequest* request : *requests)
            if (request->IsActive())
                strength = Mathf::Max(strength, request->strength);
    return strength;
}

float BlurEffect::DarkenWeight(float strength)
{
    // No darkening up to strength 0.5, then a linear rise: 0.75 gives 0.5 and 1 gives 1.
    return Mathf::Clamp(2.0f * (strength - 0.5f), 0.0f, 1.0f);
}

bool BlurEffect::CheckResources()
{
    return CheckBlurResources(blurShader, blurMaterial);
}

void BlurEffect::Update()
{
    int32_t rate = refreshRate;
    if (adaptiveRate)
    {
        const float strength = GetStrength();
        // A strength strictly between 0 and 1 is taken as a transition and gets its own rate.
        if (strength != 1.0f && strength != 0.0f)
            rate = transitionRate;
        else if (FenraEngine::Application::get_isPlaying() && strength != 0.0f)
            rate = FenraEngine::Time::get_timeScale() == 0.0f ? pausedRate : refreshRate;
    }
    // Unscaled time keeps this running while the game is paused. At rate 10 and 0.02 s a frame
    // adds 0.2, so about every fifth frame blurs again.
    refreshAccumulator += FenraEngine::Time::get_unscaledDeltaTime() * static_cast<float>(rate);
    if (!Live(targetCamera))
        return;
    // At rate 0 the accumulator stands still and the cached picture stays up, so the camera need
    // not draw the scene; a rate of 1 or more brings back the mask read in Awake.
    if (rate == 0 && targetCamera->get_cullingMask() != 0)
        targetCamera->set_cullingMask(0);
    else if (rate >= 1 && targetCamera->get_cullingMask() == 0)
        targetCamera->set_cullingMask(savedCullingMask);
}

void BlurEffect::UpdateParameters()
{
    // Without a live profile the size, downsample, iterations and spread keep their present
    // values.
    if (!useProfile || !Live(profile))
        return;
    blurSize = baseSize * GetStrength();
    if (scaleWithScreen)
    {
        // The width the page manager measured; the screen's own without one.
        UIPages* pages = Live(UIPages::get_Instance());
        const float width = pages != nullptr ? pages->screenWidth : static_cast<float>(FenraEngine::Screen::get_width());
        blurSize *= Mathf::Pow(width / referenceWidth, screenExponent);
    }
    profile->Evaluate(blurSize, downsample, iterations, spread);
}

void BlurEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    UpdateParameters();
    const float strength = GetStrength();
    if (strength == 0.0f || !blurEnabled || !CheckResources() || !Live(blurMaterial))
    {
        // The image must still reach the destination, or this frame would lack it.
        Graphics::Blit(source, destination);
        set_enabled(false);
        return;
    }
    if (refreshAccumulator < 1.0f && cachedBlur != nullptr)
    {
        Graphics::Blit(cachedBlur, destination);
        return;
    }
    refreshAccumulator = 0.0f;
    // Offsets shrink with the texture: downsample 2 gives f = 0.25, so a spread of 3 becomes 0.75
    // and a width of 1920 becomes 480.
    const float f = 1.0f / static_cast<float>(1 << downsample);
    orrery::String* offsets = Text(image_effect_texts::kOffsetsProperty);
    blurMaterial->SetVector(offsets, Vector4(spread * f, -spread * f, 0.0f, 0.0f));
    // The darkening is divided over the iterations: 0.4 at full strength with 2 iterations gives
    // 0.2.
    const float darken = darkenAmount * DarkenWeight(strength) / static_cast<float>(iterations);
    blurMaterial->SetVector(Text(image_effect_texts::kDarkenProperty), Vector4(darken, darken, darken, darken));

    const int32_t width = source->get_width() >> downsample;
    const int32_t height = source->get_height() >> downsample;
    // The old texture goes back before the field is overwritten, since ReleaseCachedBlur finds it
    // through that field.
    ReleaseCachedBlur();
    cachedBlur = RenderTexture::GetTemporary(width, height, 0, source->get_format());
    Graphics::Blit(source, cachedBlur);
    // The returned texture replaces the one passed in, so it is the one released later.
    cachedBlur = RunBlurIterations(cachedBlur, blurMaterial, iterations, f * spread, altPasses != 0 ? 3 : 1, false);
    cachedBlur->set_filterMode(static_cast<FenraEngine::FilterMode>(filterMode));
    Graphics::Blit(cachedBlur, destination);
}
}
