/*
 * Holds an obstacle at its rest pose until Break turns it into a moving body. Awake caches the
 * components and the rest pose, and each enable runs ResetObstacle, which returns the obstacle to
 * that pose. Break places it at an anchor if given one, frees the bodies and sets their velocity
 * and spin. OnCollisionEnter2D then judges each hit by speed and angle, freezing the obstacle
 * after a good landing and showing impact particles after hard hits.
 */
#include "Game/World/BreakableObstacle.h"

#include <cmath>
#include <string>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/Util/TransformComponents.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainSnap.h"
#include "Game/World/WorldTexts.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tween.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
// Scales the caller's spin for both bodies: a spin of 5 becomes a 2D angular velocity of 50
// degrees per second, or a torque of 50 on each 3D axis.
constexpr float kSpinFactor = 10.0f;
}

void BreakableObstacle::Construct()
{
    SetContentDefaults();
}

// Must run before ResetObstacle and Break, which rely on the cached references; the engine calls
// Awake ahead of the first OnEnable. The pose is stored relative to the parent, so it stays right
// when the parent moves.
void BreakableObstacle::Awake()
{
    cachedObject = get_gameObject();
    cachedTransform = get_transform();
    hitParticlesTransform = Live(hitParticles) ? hitParticles->get_transform() : nullptr;
    body3D = cachedObject->GetComponent<FenraEngine::Rigidbody>();
    body2D = cachedObject->GetComponent<FenraEngine::Rigidbody2D>();
    restParent = cachedTransform->get_parent();
    restLocalPosition = cachedTransform->get_localPosition();
    restLocalRotation = cachedTransform->get_localRotation();
    disabledOnBreak = cachedObject->GetComponent<TerrainSnap>();
    destroyedOnBreak = cachedObject->GetComponent<FollowAnchor>();
}

void BreakableObstacle::ResetObstacle()
{
    // Without a live 2D body nothing is reset, the two flags included.
    if (!Live(body2D))
        return;
    body2D->set_interpolation(FenraEngine::RigidbodyInterpolation2D::None);
    // Made kinematic before it is moved, so that gravity and forces no longer act on it at the
    // rest pose.
    body2D->set_bodyType(FenraEngine::RigidbodyType2D::Kinematic);
    // The parent comes first because the stored position and rotation are local to it.
    cachedTransform->set_parent(restParent);
    cachedTransform->set_localPosition(restLocalPosition);
    cachedTransform->set_localRotation(restLocalRotation);
    if (Live(hitParticles))
    {
        hitParticles->Stop();
        hitParticles->Clear();
    }
    broken = false;
    hitEffectShown = false;
}

void BreakableObstacle::Break(FenraEngine::Transform* anchor, Vector3 velocity, float spin, Vector3 offset)
{
    // cachedObject is unset until Awake has run, which does not happen while an object has been
    // inactive since it was created.
    if (!Live(cachedObject))
    {
        FenraEngine::Debug::LogWarning(Text(world_texts::kObstacleNeverWoke + get_name()->ToUtf8()));
        return;
    }
    // Shown again first: the enable resets an obstacle that was hidden, so the break is marked after it.
    cachedObject->SetActive(true);
    broken = true;
    if (detachOnBreak)
        cachedTransform->set_parent(nullptr);
    // The component is gone for good after the first break, which the Live test allows for on
    // later ones.
    if (Live(destroyedOnBreak))
        Object::Destroy(destroyedOnBreak);
    if (Live(disabledOnBreak))
        disabledOnBreak->set_enabled(false);
    if (Live(anchor))
    {
        const Vector3 at = anchor->get_position();
        // Only x and y come from the anchor; the obstacle keeps its own depth. With the anchor at
        // (10, 4, 2), own z at -1 and an offset of (0, 1, 0), it starts at (10, 5, -1).
        cachedTransform->set_position(Vector3(at.x, at.y, cachedTransform->get_position().z) + offset);
        cachedTransform->set_rotation(anchor->get_rotation());
    }
    spin *= kSpinFactor;
    if (Live(body3D))
    {
        body3D->set_interpolation(FenraEngine::RigidbodyInterpolation::Interpolate);
        // A kinematic body ignores torque, so this has to come before AddTorque.
        body3D->set_isKinematic(false);
        body3D->AddTorque(Vector3(spin, spin, spin), FenraEngine::ForceMode::Force);
        body3D->set_velocity(velocity);
    }
    if (Live(body2D))
    {
        body2D->set_interpolation(FenraEngine::RigidbodyInterpolation2D::Interpolate);
        // A landing switches simulation off, so it is switched on again here for the next flight.
        body2D->set_simulated(true);
        body2D->set_bodyType(FenraEngine::RigidbodyType2D::Dynamic);
        body2D->set_angularVelocity(spin);
        body2D->set_velocity({velocity.x, velocity.y});
        body2D->set_gravityScale(1.0f);
    }
    // The tween calls SetBreakScale by name with progress running from 0 to 1 over scaleTime.
    if (scaleOnBreak)
        FenraTween::Tweens::Value(cachedObject,
                                  MethodDelegate<FenraEngine::Events::FenraAction<float>>(this, "SetBreakScale", 1),
                                  0.0f, 1.0f, scaleTime);
    if (Live(enableOnBreak))
        enableOnBreak->set_enabled(true);
}

void BreakableObstacle::SetBreakScale(float progress)
{
    const float scale = scaleCurve != nullptr ? scaleCurve->Evaluate(progress) : 1.0f;
    cachedTransform->set_localScale(Vector3(scale, scale, scale));
}

bool BreakableObstacle::LandsUpright(FenraEngine::Vector2 normal)
{
    // Adding 90 turns the z angle, measured from the x axis, into the direction of the local up
    // axis. At z = 350 this gives 440, and a flat ground normal (0, 1) gives 90; DeltaAngle wraps
    // the difference to 10 degrees, which passes the default limit of 30.
    const float up = cachedTransform->get_localEulerAngles().z + 90.0f;
    const float normalAngle = std::atan2(normal.y, normal.x) * FenraEngine::Mathf::Rad2Deg;
    return std::fabs(FenraEngine::Mathf::DeltaAngle(up, normalAngle)) < maxLandingAngle;
}

void BreakableObstacle::OnCollisionEnter2D(FenraEngine::Collision2D* collision)
{
    // Hits near a chasm are ignored altogether, for the landing as well as for the particles.
    if (collision == nullptr || TerrainManager::IsNearChasm(cachedTransform->get_position().x, 0.0f))
        return;
    orrery::ArrayOf<FenraEngine::ContactPoint2D>* contacts = collision->get_contacts();
    const bool hasContact = contacts != nullptr && contacts->GetLength() > 0;
    // Compared squared to spare a square root; the default 200 is a speed of about 14.1.
    const bool hard = collision->get_relativeVelocity().get_sqrMagnitude() > minImpactSqr;
    if (checkLanding && hasContact && LandsUpright((*contacts)[0].m_Normal) && hard)
    {
        if (Live(body3D))
            body3D->set_isKinematic(true);
        if (Live(body2D))
        {
            body2D->set_bodyType(FenraEngine::RigidbodyType2D::Kinematic);
            // A body that is not simulated gets no further contacts, so one landing is not counted
            // twice.
            body2D->set_simulated(false);
        }
        if (soundSwitch != nullptr && soundSwitch->GetLength() > 0)
        {
            if (DebugSettings::IsLogging())
                FenraEngine::Debug::Log(Text(world_texts::kPostingObstacleSound + landSound->ToUtf8()));
            FenraSound::SoundEngine::PostEvent(landSound, cachedObject);
        }
        if (landStat != nullptr)
            landStat->Add(1);
    }
    if (repeatHitEffect || !hitEffectShown)
    {
        // Only a hard hit uses up the single effect; softer touches before it leave it available.
        if (hard)
            hitEffectShown = true;
        if (hard && hasContact && Live(hitParticles))
        {
            const FenraEngine::Vector2 point = (*contacts)[0].m_Point;
            hitParticlesTransform->set_position(Vector3(point.x, point.y, cachedTransform->get_position().z));
            hitParticles->Play();
        }
        else if (hard && !hasContact)
            FenraEngine::Debug::LogWarning(
                Text(world_texts::kObstacleHitWithoutContact + collision->get_gameObject()->get_name()->ToUtf8()));
    }
}
}
