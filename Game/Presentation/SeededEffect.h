#pragma once

// A small group of prepared children (or a particle system) shown once when
// the player passes its place or a screen transition asks: a random number of
// them switched on with random size, animation speed, offset and drift, fading
// through one shared material over the showing, then hidden again. With a
// seed every showing looks the same and the global random sequence is kept.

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
    // A draw in [min, max).
    IntRange countRange;
    Vector2Range offsetArea;
    MinMaxRange scaleRange;
    MinMaxRange animSpeedRange;
    MinMaxRange driftSpeedRange;
    // Replaced by a private copy on wake.
    FenraEngine::Material* fadeMaterial;
    // The fade value over the normalised showing time.
    FenraEngine::AnimationCurve* fadeCurve;
    // Seconds of game time.
    float duration;
    FenraEngine::Vector2 driftDirection;
    orrery::List<SeededEffectElement*>* elements;
    FenraEngine::GameObject* root;
    bool useSeed;
    int32_t seed;
    // When set, the effect is this particle system instead of the elements.
    FenraEngine::ParticleSystem* particles;
    FenraEngine::Vector2 triggerHalfSize;
    FenraEngine::Transform* cachedTransform;
    bool played;
    bool active;
    int32_t shownCount;
    float elapsed;
    float baseScale;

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
