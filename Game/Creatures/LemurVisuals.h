#pragma once

// Everything seen of the lemur companion beyond its position: the animator's
// run speed and state triggers, the jump trail, the tail that bends while it
// runs near the rider, the eye colour by time of day, two arms posed by
// curves, the attach toggle between riding and free, and the coins it throws
// behind the rider. It also makes the lemur bounce off the rider whenever it
// finds the lemur riding.

#include <cstdint>

#include "Game/Creatures/Lemur.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace Game
{
class KinematicProp;
class LemurMovement;

// The lemur's tail: a rotation and two settings that its own animation drives
// until the visuals blend them.
class LemurTail : public FenraEngine::ScriptBehaviour
{
public:
    float firstSetting;
    float secondSetting;
};

class LemurVisuals : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    static constexpr float kBounceStrength = 10.0f;
    static constexpr float kRunParameterScale = 0.06f;
    static constexpr float kCoinSpawnHeight = 100.0f;

    Lemur* lemur;
    LemurMovement* movement;
    KinematicProp* ragdoll;
    FenraEngine::Animator* animator;
    float runSpeedReference;
    float runSpeedBlend;
    FenraEngine::TrailRenderer* trail;
    float jumpTrailWidth;
    float trailResponse;
    LemurTail* tail;
    float tailBlendSpeed;
    float tailAngle;
    float tailValueA;
    float tailValueB;
    FenraEngine::SpriteRenderer* eye;
    FenraEngine::Gradient* eyeColors;
    orrery::ArrayOf<FenraEngine::Behaviour*>* attachBehaviours;
    FenraEngine::Transform* attachRoot;
    float attachDelay;
    FenraEngine::GameObject* coinPrefab;
    float coinDistance;
    MinMaxRange coinArcHeight;
    Vector3 coinOffset;
    FenraEngine::AnimationCurve* coinScale;
    FenraEngine::Transform* armA;
    FenraEngine::Transform* armB;
    Vector3 armRestA;
    Vector3 armRestB;
    Vector3 armReach;
    RandomizedFloat armAngle;
    FenraEngine::AnimationCurve* armCurveA;
    FenraEngine::AnimationCurve* armCurveB;
    FenraEngine::AnimationCurve* armCurveX;
    FenraEngine::AnimationCurve* armCurveY;

    float runValue;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Quaternion tailRotation;
    float tailFirst;
    float tailSecond;
    float tailWeight;

    void Awake();
    void Update();
    void UpdateTail();
    void SetStateTrigger(LemurState newState, LemurState oldState, bool fire);
    void PoseArms(float time);
    void ThrowCoins();
    orrery::Enumerator CoinFlight(float delay);
    orrery::Enumerator SetAttached(bool on);

    void Construct();

private:
    void Bounce();
    LemurLevel* Level();
};

// Put on the lemur controller's state in which the lemur hangs on the rider: entering it starts the visuals'
// attach toggle (SetAttached by name), leaving it the release; a toggle still waiting is dropped first, so the
// latest state wins.
class LemurAttachState : public FenraEngine::StateMachineBehaviour
{
public:
    void OnStateEnter(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo state, int32_t layer) override;
    void OnStateExit(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo state, int32_t layer) override;
};
}
