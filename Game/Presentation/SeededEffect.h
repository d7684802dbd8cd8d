#pragma once

// A small group of prepared children (or a particle system) shown once when
// the player passes its place or a screen transition asks: a random number of
// them switched on with random size, animation speed, offset and drift, fading
// through one shared material over the showing, then hidden again. With a
// seed every showing looks the same and the global random sequence is kept.

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Particles/ParticleSystem.h"

namespace Game
{
class SeededEffectElement : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Animator* animator;
    FenraEngine::Renderer* elementRenderer;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::GameObject* cachedGameObject;
    float driftSpeed;

    void Awake();
    void Start();
};

class SeededEffect : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_SEEDED_EFFECT_FIELDS(FIELD)                                                            \
    /* A draw in [min, max). */                                                                     \
    FIELD(IntRange, countRange, IntRange(4, 6))                                                     \
    FIELD(Vector2Range, offsetArea, {})                                                             \
    FIELD(MinMaxRange, scaleRange, MinMaxRange(0.9f, 1.1f))                                         \
    FIELD(MinMaxRange, animSpeedRange, MinMaxRange(0.9f, 1.1f))                                     \
    FIELD(MinMaxRange, driftSpeedRange, MinMaxRange(35.0f, 45.0f))                                  \
    /* Replaced by a private copy on wake. */                                                       \
    FIELD(FenraEngine::Material*, fadeMaterial, nullptr)                                            \
    /* The fade value over the normalised showing time. */                                          \
    FIELD(FenraEngine::AnimationCurve*, fadeCurve, nullptr)                                         \
    /* Seconds of game time. */                                                                     \
    FIELD(float, duration, 40.0f)                                                                   \
    FIELD(FenraEngine::Vector2, driftDirection, {})                                                 \
    FIELD(orrery::List<SeededEffectElement*>*, elements, orrery::List<SeededEffectElement*>::New()) \
    FIELD(FenraEngine::GameObject*, root, nullptr)                                                  \
    FIELD(bool, useSeed, false)                                                                     \
    FIELD(int32_t, seed, 0)                                                                         \
    /* When set, the effect is this particle system instead of the elements. */                     \
    FIELD(FenraEngine::ParticleSystem*, particles, nullptr)                                         \
    FIELD(FenraEngine::Vector2, triggerHalfSize, FenraEngine::Vector2(10.0f, 1000.0f))              \
    FIELD(float, baseScale, 25.0f)
    GAME_CONTENT_FIELDS(SeededEffect, GAME_SEEDED_EFFECT_FIELDS)
    FenraEngine::Transform* cachedTransform;
    bool played;
    bool active;
    int32_t shownCount;
    float elapsed;

    void Play(FenraEngine::Vector3 position);
    void Hide();

    void Awake();
    void Update();
    void OnDrawGizmos();
    void Construct();

private:
    void SetFade(float value);
};
}
