/*
 * Runs a visual effect by handing a 0-to-1 value tween to ApplyValue, which sets the scale and the
 * sprite colour from it. Play builds the tween on effectObject, and a one-shot tween calls Stop
 * when it completes. Stop starts a coroutine that waits for the sprite and the particles, or
 * resets at once when the component is not active. The animation kind branches off before the
 * tween work and just plays or stops its clip.
 */
#include "Game/Presentation/EffectPlayer.h"

#include "Game/Flow/MethodDelegate.h"
#include "Game/Presentation/ParticleHelpers.h"
#include "Game/Util/Live.h"
#include "Game/World/MeshSprite.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;
using FenraTween::Tweens;

namespace
{
// Handed to MethodDelegate as text, so they must stay equal to the method names ApplyValue and
// Stop; renaming a method in C++ alone would break the tween's callbacks.
constexpr const char* kApplyValueMethod = "ApplyValue";
constexpr const char* kStopMethod = "Stop";
}

void EffectPlayer::Construct()
{
    SetContentDefaults();
}

void EffectPlayer::Start()
{
    if (!Live(effectObject))
        Init();
}

void EffectPlayer::Init()
{
    // Also marks the setup as done: Start, Play and PlayWith call Init only while effectObject is
    // not live.
    effectObject = get_gameObject();
    if (kind != kTweenEffect)
        return;
    if (!Live(scaledTransform))
        scaledTransform = get_transform();
    if (!Live(particles))
        particles = GetComponent<FenraEngine::ParticleSystem>();
    if (!Live(sprite))
        sprite = GetComponent<MeshSprite>();
    if (!Live(trail))
        trail = GetComponent<FenraEngine::TrailRenderer>();
    // Play runs Init before it activates the object, so the sprite is set up here by a direct
    // call.
    if (Live(sprite))
        sprite->Awake();
}

void EffectPlayer::Play()
{
    if (!Live(effectObject))
        Init();
    effectObject->SetActive(true);
    playing = true;
    if (kind != kTweenEffect)
    {
        if (Live(animation))
            animation->PlayDefaultAnimation(FenraEngine::PlayMode::StopSameLayer);
        return;
    }
    // A stop routine left running would hide the object in the middle of the new run, and an old
    // tween would keep writing its own values.
    Tweens::Cancel(effectObject);
    StopAllCoroutines();
    if (Live(particles))
        particles->Play();
    FenraTween::Tween* tween = Tweens::Value(effectObject, 0.0f, 1.0f, duration)
                                   ->SetOnUpdate(MethodDelegate<FenraEngine::Events::FenraAction<float>>(this, kApplyValueMethod, 1));
    if (loop)
    {
        // -1 repeats without end, so a looping effect gets no completion handler and runs until
        // Stop is called.
        tween->SetRepeat(-1);
        if (pingPong)
            tween->SetLoopPingPong();
        else
            tween->SetLoopClamp();
    }
    else
        tween->SetOnComplete(MethodDelegate<FenraEngine::Events::FenraAction<>>(this, kStopMethod, 0));
}

void EffectPlayer::PlayWith(float startScale, float endScale, float startAlpha, float endAlpha, float seconds)
{
    if (!Live(effectObject))
        Init();
    // The duration, scale range and alpha keys are stored, so a later plain Play reuses them. They
    // must be set before Play, which reads the duration when it builds the tween.
    duration = seconds;
    scaleRange = Vector3Range(Vector3::get_one() * startScale, Vector3::get_one() * endScale);
    if (colorGradient != nullptr)
    {
        auto* alphaKeys = orrery::ArrayOf<FenraEngine::GradientAlphaKey>::New(2);
        (*alphaKeys)[0] = {startAlpha, 0.0f};
        (*alphaKeys)[1] = {endAlpha, 1.0f};
        // Replaces just the alpha keys; the gradient keeps its colours.
        colorGradient->SetKeys(colorGradient->get_colorKeys(), alphaKeys);
    }
    Play();
}

void EffectPlayer::ApplyValue(float value)
{
    progress = value;
    // With the default range of 0 to 10, a value of 0.25 gives a scale of 2.5 on each axis.
    if (driveScale && Live(scaledTransform))
        scaledTransform->set_localScale(scaleRange.Lerp(value));
    if (driveColor)
        SetGradientColor(value);
}

void EffectPlayer::SetGradientColor(float value)
{
    if (!Live(sprite) || colorGradient == nullptr)
        return;
    const FenraEngine::Color color = colorGradient->Evaluate(value);
    sprite->SetColor(color.r, color.g, color.b, color.a);
}

void EffectPlayer::SetEmissionRate(float rate)
{
    if (Live(particles))
        ParticleHelpers::SetEmission(particles, ParticleHelpers::kRateOverTime, rate);
}

void EffectPlayer::SetTrailTime(float seconds)
{
    if (Live(trail))
        trail->set_time(seconds);
}

void EffectPlayer::RefreshSprite()
{
    if (Live(sprite))
        sprite->RefreshTransform();
}

void EffectPlayer::Stop()
{
    // Never initialised, so there is no tween or particle state to undo and hiding the own object
    // is enough.
    if (!Live(effectObject))
    {
        playing = false;
        get_gameObject()->SetActive(false);
        return;
    }
    // An animation effect stays visible after stopping; its object is not deactivated here.
    if (kind != kTweenEffect)
    {
        playing = false;
        if (Live(animation))
            animation->Stop();
        return;
    }
    // The coroutine needs an active object and an enabled component; otherwise the code below does
    // the whole reset in one go.
    if (effectObject->get_activeInHierarchy() && get_isActiveAndEnabled())
    {
        StartCoroutine(StopRoutine());
        return;
    }
    Tweens::Cancel(effectObject);
    SetSpriteAlpha(0.0f);
    CollapseScale();
    if (Live(particles))
    {
        particles->Stop();
        particles->Clear(true);
    }
    effectObject->SetActive(false);
    playing = false;
}

orrery::Enumerator EffectPlayer::StopRoutine()
{
    float endTime = 0.0f;
    if (Live(particles))
    {
        particles->Stop();
        // Emission has ended, so the last particle can live one more lifetime: stopping at time 12
        // with a lifetime of 1.5 keeps the object until at least 13.5.
        endTime = particles->get_main().get_startLifetimeMultiplier();
    }
    endTime += FenraEngine::Time::get_time();
    bool done = false;
    while (!done)
    {
        // The fade itself comes from the tween's colour. The tween is cancelled before the alpha
        // is zeroed, or its next update could write the gradient's alpha back.
        if (SpriteAlpha() < kFadeOutAlpha)
        {
            Tweens::Cancel(effectObject);
            SetSpriteAlpha(0.0f);
        }
        if (SpriteAlpha() == 0.0f && FenraEngine::Time::get_time() >= endTime)
            done = true;
        // Also yields after done is set, so the object is hidden one step after the conditions are
        // met.
        co_yield nullptr;
    }
    effectObject->SetActive(false);
    CollapseScale();
    playing = false;
}

// An effect without a sprite shows nothing, so it counts as transparent.
float EffectPlayer::SpriteAlpha()
{
    return Live(sprite) ? sprite->color.a : 0.0f;
}

void EffectPlayer::SetSpriteAlpha(float alpha)
{
    if (Live(sprite))
        sprite->SetAlpha(alpha);
}

void EffectPlayer::CollapseScale()
{
    if (Live(scaledTransform))
        scaledTransform->set_localScale(Vector3::get_zero());
}
}
