#pragma once

// A kinematic obstacle that the player knocks loose with a velocity and a
// spin. Loose, it flies as a physics body; a hard landing the right way up
// freezes it in place again, counts a stat and posts a sound, and hard hits
// show impact particles at the contact.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Particles/ParticleSystem.h"
#include "Runtime/Export/Physics/Rigidbody.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class FollowAnchor;
class StatCounter;
class TerrainSnap;

class BreakableObstacle : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_BREAKABLE_OBSTACLE_FIELDS(FIELD)                                                  \
    FIELD(bool, checkLanding, true)                                                            \
    FIELD(float, maxLandingAngle, 30.0f)                                                       \
    FIELD(float, minImpactSqr, 200.0f)                                                         \
    FIELD(StatCounter*, landStat, nullptr)                                                     \
    FIELD(FenraEngine::ParticleSystem*, hitParticles, nullptr)                                 \
    FIELD(orrery::String*, soundSwitch, orrery::String::New(world_texts::kObstacleLandSwitch)) \
    FIELD(orrery::String*, landSound, orrery::String::New(world_texts::kObstacleLandSound))    \
    FIELD(bool, detachOnBreak, true)                                                           \
    FIELD(bool, scaleOnBreak, false)                                                           \
    FIELD(float, scaleTime, 0.0f)                                                              \
    FIELD(FenraEngine::AnimationCurve*, scaleCurve, nullptr)                                   \
    FIELD(FenraEngine::Behaviour*, enableOnBreak, nullptr)                                     \
    FIELD(bool, repeatHitEffect, false)
    GAME_CONTENT_FIELDS(BreakableObstacle, GAME_BREAKABLE_OBSTACLE_FIELDS)

    FenraEngine::GameObject* cachedObject;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Transform* hitParticlesTransform;
    // Either body may be missing.
    FenraEngine::Rigidbody* body3D;
    FenraEngine::Rigidbody2D* body2D;
    FenraEngine::Transform* restParent;
    Vector3 restLocalPosition;
    FenraEngine::Quaternion restLocalRotation;
    // Kept on the ground until knocked loose, and tied to an anchor until then.
    TerrainSnap* disabledOnBreak;
    FollowAnchor* destroyedOnBreak;
    bool broken;
    bool hitEffectShown;

    void Awake();
    void OnEnable() { ResetObstacle(); }
    void ResetObstacle();
    // With an anchor, the obstacle starts from the anchor's place and turn, moved by offset.
    void Break(FenraEngine::Transform* anchor, Vector3 velocity, float spin, Vector3 offset);
    void SetActive() { get_gameObject()->SetActive(false); }
    void OnCollisionEnter2D(FenraEngine::Collision2D* collision);
    // The step of the scale tween after breaking.
    void SetBreakScale(float progress);
    // The obstacle's up direction within maxLandingAngle degrees of the contact normal.
    bool LandsUpright(FenraEngine::Vector2 normal);
    void Construct();
};
}
