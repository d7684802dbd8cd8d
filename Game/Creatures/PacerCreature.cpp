/*
 * Each frame Update picks a target speed for the current state, eases speed towards it and lets
 * StepAlongGround move the creature. While running, the target is normally the player's horizontal
 * velocity plus the correction from CatchUp, which compares the actual gap with the wanted lead.
 * Boost events reach StartFallback, which lowers that lead for a while. The slope found by the
 * last ground probe feeds back into the next lead. Awake must have cached the transforms before
 * OnEnable and Update use them.
 */
#include "Game/Creatures/PacerCreature.h"

#include <cmath>

#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Singleton.h"
#include "Game/World/TerrainManager.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Mathf;
using FenraEngine::Time;

namespace
{
constexpr float kProbeLift = 10.0f;
constexpr float kFullLeadSpeedSpan = 20.0f;
constexpr float kLeadSpeedOffset = 5.0f;
constexpr float kStoppingRate = 2.0f;
constexpr int32_t kStopBoostLevel = 2;
}

void PacerCreature::Construct()
{
    SetContentDefaults();
}

void PacerCreature::Awake()
{
    cachedTransform = get_transform();
    PlayerController* player = Live(PlayerController::get_Instance());
    playerTransform = player != nullptr ? player->get_transform() : nullptr;
    cameraController = Live(CameraController::get_Instance());
}

void PacerCreature::OnEnable()
{
    // Created once and kept, so OnDisable removes the same delegate that was added here.
    if (boostHandler == nullptr)
        boostHandler = MethodDelegate<FenraEngine::Events::FenraAction<int32_t>>(this, "OnBoost", 1);
    PlayerController::add_onBoostLevelChanged(boostHandler);
    stepStart = stepTarget = cachedTransform->get_position();
    // A full step makes the first StepAlongGround probe from the current position, not finish a
    // step from before the creature was disabled.
    stepProgress = 1.0f;
}

void PacerCreature::OnDisable()
{
    PlayerController::remove_onBoostLevelChanged(boostHandler);
}

void PacerCreature::SetState(int32_t value)
{
    if (value == state)
        return;
    if (value == 0)
        StartFallback(kStopBoostLevel);
    state = value;
}

void PacerCreature::OnBoost(int32_t level)
{
    StartFallback(level);
}

void PacerCreature::StartFallback(int32_t level)
{
    // With the defaults a level 1 boost at lead 20 gives 20 - 8 = 12. Once CatchUp has copied this
    // into lead, a second boost during the fallback counts from 12 and gives 4.
    fallbackLead = lead - fallbackDistance * static_cast<float>(level);
    fallbackTimer = fallbackTime;
    fallbackActive = true;
}

float PacerCreature::CatchUp()
{
    PlayerController* player = PlayerController::get_Instance();
    const float x = cachedTransform->get_position().x;
    const float gap = x - playerTransform->get_position().x;
    if (fallbackEnabled && fallbackActive)
    {
        lead = fallbackLead;
        const float result = gap > fallbackLead ? -fallbackSlowDown : 0.0f;
        // The timer alone does not end the fallback: the gap must also have dropped below the
        // reduced lead.
        if (gap < fallbackLead && fallbackTimer <= 0.0f)
            fallbackActive = false;
        fallbackTimer -= Time::get_deltaTime();
        return result;
    }
    lead = leadDistance * leadFactor;
    if (speedLead && player->speed > speedLeadThreshold)
    {
        lead += speedLeadExtra;
        // Off a rail at speed 15 with the defaults: (20 + 4) * (15 - 5) / 20 = 12; the full 24 is
        // reached from speed 25.
        if (player->state != BoardState::Grinding)
            lead *= Mathf::Clamp(player->speed - kLeadSpeedOffset, 0.0f, kFullLeadSpeedSpan) / kFullLeadSpeedSpan;
    }
    if (hit.slopeAngle > 0.0f && hit.slopeAngle < 90.0f)
        lead += hit.slopeAngle * slopeLead;

    // An error of 3 in the default band of 1 to 5 gives t = 0.5, so a correction of 0.5 * 8 = 4;
    // left of the view it becomes 10, right of it 1.6.
    const float t = catchUpBand.InverseLerp(std::fabs(lead - gap));
    float factor = 1.0f;
    if (cameraController != nullptr)
    {
        const FenraEngine::Bounds view = cameraController->GetItemViewBounds();
        if (x + size.x < view.get_min().x)
            factor = viewFactor;
        else if (x - size.x > view.get_max().x)
            factor = 1.0f / viewFactor;
    }
    if (gap < lead)
        return t * catchUpFactor * factor;
    if (gap > lead)
        return -(t * catchUpFactor * factor);
    return 0.0f;
}

void PacerCreature::Update()
{
    PlayerController* player = Live(PlayerController::get_Instance());
    // A NaN velocity would pass through Lerp into speed and from there into the position.
    if (Time::get_timeScale() <= 0.0f || player == nullptr || playerTransform == nullptr ||
        std::isnan(player->velocity.x))
        return;
    const float x = cachedTransform->get_position().x;
    // Only the left edge is tested, so a creature ahead of the view counts as in view; without a
    // camera it never does.
    inView = cameraController != nullptr && cameraController->GetViewBounds().get_min().x <= x + size.x;
    const float dt = Time::get_deltaTime();
    switch (state)
    {
    case kStopping:
        speed = Mathf::Lerp(speed, 0.0f, dt * kStoppingRate);
        if (speed <= minRunSpeed)
            state = kStopped;
        break;
    case kStopped:
        speed = 0.0f;
        if (!inView)
            get_gameObject()->SetActive(false);
        break;
    case kIdle:
        return;
    case 0:
    case 1:
    {
        const bool standing = player->state == BoardState::Stopped || player->state == BoardState::Tumbling;
        // While the player stands and speed is below startSpeed, CatchUp is not called, so lead
        // and the fallback timer hold still.
        float target = standing && speed < startSpeed ? startSpeed : player->velocity.x + CatchUp();
        if (target <= minRunSpeed)
            target = 0.0f;
        speed = Mathf::Lerp(speed, target, dt * speedResponse);
        break;
    }
    default:
        break;
    }
    if (speed > 0.0f)
        StepAlongGround();
}

void PacerCreature::StepAlongGround()
{
    const float frameStep = TimeScaleController::GetFrameStep();
    stepProgress += frameStep / stepTime;
    if (stepProgress >= 1.0f)
    {
        // The new step starts where the creature really is, not at the old target, so there is no
        // jump when a frame overshoots the step.
        stepStart = cachedTransform->get_position();
        const float stepLength = stepTime * speed;
        const Vector3 feet = stepStart - Vector3::get_up() * (size.y / 2.0f);
        hit = TerrainManager::ProbeDown(false, feet + Vector3::get_right() * stepLength, kProbeLift);
        // The position is the body's centre, hence half the height along the normal; with no
        // ground found the step goes on level.
        stepTarget = hit.hit ? hit.GetPoint() + hit.GetNormal() * (size.y / 2.0f)
                             : stepStart + Vector3::get_right() * stepLength;
        stepProgress = frameStep / stepTime;
    }
    cachedTransform->set_position(Vector3::Lerp(stepStart, stepTarget, stepProgress));
    GameUtil::RotateTowards(cachedTransform, true, hit.GetTangent(), 15.0f, 0.0f);
}

void PacerCreature::OnDrawGizmos()
{
    const Vector3 here = get_transform()->get_position();
    FenraEngine::Gizmos::set_color(fallbackActive ? FenraEngine::Color(1, 0, 0, 1) : FenraEngine::Color(0, 1, 0, 1));
    FenraEngine::Gizmos::DrawSphere(here, size.y / 2.0f);
    if (playerTransform != nullptr)
    {
        const Vector3 player = playerTransform->get_position();
        FenraEngine::Gizmos::DrawLine(player, player + Vector3::get_right() * lead);
    }
}
}
