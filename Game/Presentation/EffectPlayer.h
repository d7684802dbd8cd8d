#pragma once

// The game's one-shot and looping visual effect: an object whose mesh sprite
// colour and local scale follow a value that a value tween drives from 0 to
// 1, optionally with a particle system and a trail renderer. A one-shot
// effect stops itself when its tween ends; stopping fades the sprite out,
// lets the particles live out, then hides the object. Callers may instead
// drive the colour, the emission rate and the trail time from a value of
// their own.
// An effect of kind 1 only plays and stops its animation's default clip.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class MeshSprite;

class EffectPlayer : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kTweenEffect = 0;
    static constexpr int32_t kAnimationEffect = 1;
    // Below this sprite alpha a stopping effect cancels its tween and goes fully transparent.
    static constexpr float kFadeOutAlpha = 0.05f;

#define GAME_EFFECT_PLAYER_FIELDS(FIELD)                                                                   \
    FIELD(int32_t, kind, 0)                                                                                \
    FIELD(FenraEngine::Animation*, animation, nullptr)                                                     \
    FIELD(float, duration, 1.0f)                                                                           \
    FIELD(bool, driveScale, false)                                                                         \
    FIELD(bool, driveColor, false)                                                                         \
    FIELD(bool, loop, false)                                                                               \
    /* Looping only: back and forth; clear restarts at 0. */                                               \
    FIELD(bool, pingPong, false)                                                                           \
    /* Local scale = the unclamped lerp at the value. */                                                   \
    FIELD(Vector3Range, scaleRange, Vector3Range(Vector3(0.0f, 0.0f, 0.0f), Vector3(10.0f, 10.0f, 10.0f))) \
    FIELD(FenraEngine::Gradient*, colorGradient, nullptr)                                                  \
    FIELD(FenraEngine::Transform*, scaledTransform, nullptr)                                               \
    FIELD(MeshSprite*, sprite, nullptr)                                                                    \
    FIELD(FenraEngine::ParticleSystem*, particles, nullptr)                                                \
    FIELD(FenraEngine::TrailRenderer*, trail, nullptr)                                                     \
    FIELD(FenraEngine::GameObject*, effectObject, nullptr)
    GAME_CONTENT_FIELDS(EffectPlayer, GAME_EFFECT_PLAYER_FIELDS)
    // From Play until the effect has stopped (the effect table's active flag).
    bool playing;
    // The tween's latest value, 0..1.
    float progress;

    void Start();
    // Fills the empty references from the own object and sets up the sprite.
    void Init();
    // Restarts cleanly from any state: cancels the tweens and abandons a running stop.
    void Play();
    // Scale from one x startScale to one x endScale, the gradient's alpha from startAlpha to endAlpha.
    void PlayWith(float startScale, float endScale, float startAlpha, float endAlpha, float seconds);
    void PlayScaled(float startScale, float endScale, float startAlpha, float endAlpha, float seconds)
    {
        PlayWith(startScale, endScale, startAlpha, endAlpha, seconds);
    }
    // The tween's update handler.
    void ApplyValue(float value);
    void SetGradientColor(float value);
    void SetEmissionRate(float rate);
    void SetTrailTime(float seconds);
    void Update() { RefreshSprite(); }
    void RefreshSprite();
    // An active effect fades out through the stop routine; an inactive one is reset at once.
    void Stop();
    void PlayOnce() { Stop(); }

    void Construct();

private:
    orrery::Enumerator StopRoutine();
    float SpriteAlpha();
    void SetSpriteAlpha(float alpha);
    void CollapseScale();
};
}
