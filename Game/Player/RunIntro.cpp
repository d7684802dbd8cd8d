// The run intro flight: the rider flies in on the wingsuit from high on the
// left along two curves and lands on the board. Its recording setting flies a
// launched rider like a player would and turns the positions sampled at each
// physics step into the two curves.
#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/PlayerTint.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/YieldInstructions.h"

namespace Game
{
namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr float kIntroStartDelay = 0.2f;
// Seconds put on the board's action lock when the flight starts; the landing sets the lock back to
// zero.
constexpr float kIntroActionLock = 1.0f;
constexpr float kGaugeFill = 0.5f;
constexpr float kIntroRootTurnRate = 10.0f;
// One recorded sample in eight becomes a curve key. With a physics step of 0.02 s the keys lie
// 0.16 s apart.
constexpr int32_t kSampleStep = 8;
constexpr float kArrowHalfWidth = 0.5f;

FenraEngine::WaitForSeconds* SecondsWait(float seconds)
{
    auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
    wait->Construct(seconds);
    return wait;
}

float CurveValue(FenraEngine::AnimationCurve* curve, float time)
{
    // Without a curve the fraction is 0, which keeps GetIntroPoint at introStart on that axis.
    return curve != nullptr ? curve->Evaluate(time) : 0.0f;
}

// A fraction of the way from start to end; 0 when they coincide.
float Fraction(float value, float start, float end)
{
    // From 10 to 30, a value of 15 gives 0.25. The result is not clamped: 35 gives 1.25, so a
    // flight may overshoot its end point.
    return end != start ? (value - start) / (end - start) : 0.0f;
}
}

// Time is the fraction of the flight, not seconds. x and y follow their own curves, so the path
// can bend: with x from -20 to 0 and a curve value of 0.25, x is -15. z stays at the rider's
// current depth.
Vector3 PlayerController::GetIntroPoint(float time)
{
    return Vector3(introStart.x + (introEnd.x - introStart.x) * CurveValue(introCurveX, time),
                   introStart.y + (introEnd.y - introStart.y) * CurveValue(introCurveY, time),
                   get_transform()->get_position().z);
}

orrery::Enumerator PlayerController::MakeIntroRoutine()
{
    // Both branches use this length: recording divides sample times by it and playback divides
    // frame times by it, so a recorded flight replays at its own pace.
    const float duration = introPressDelay + introHoldTime;
    if (BoostGauge* gauge = BoostGauge::get_Instance(); Live(gauge))
    {
        gauge->active = false;
        gauge->fill = kGaugeFill;
    }
    // Set before either branch switches to the wingsuit.
    deployScoreSuppressed = true;
    FenraEngine::Transform* own = get_transform();
    if (!playIntroFromCurves)
    {
        // Recording: launched from the ground, the wingsuit opened, pressed and held like a player.
        if (Live(board))
        {
            board->actionLockTimer = 0.0f;
            board->StartTimedAction(BoardState::Airborne, ContactKind::TimedAction, introLaunchVelocity);
        }
        co_yield SecondsWait(kIntroStartDelay);
        StartModeSwitch(kWingsuit);
        // A fresh list is in place before the flag goes up, so samples of an earlier recording
        // cannot mix into this flight.
        introSamples = orrery::List<Vector3>::New();
        recordingIntro = true;
        co_yield SecondsWait(introPressDelay);
        OnPress();
        // Scaled game time, like the delta time that drives playback.
        const float holdEnd = FenraEngine::Time::get_time() + introHoldTime;
        while (FenraEngine::Time::get_time() < holdEnd)
        {
            UpdateHold(true);
            co_yield nullptr;
        }
        // Sampling is switched off before the list is read, so the curves are built from a
        // finished recording.
        recordingIntro = false;
        BuildIntroCurves(duration);
        co_return;
    }

    // Stays true from the start delay until the rider has been handed back to the board.
    introRunning = true;
    const float launch = FenraEngine::Time::get_time() + kIntroStartDelay;
    while (FenraEngine::Time::get_time() < launch)
        co_yield nullptr;
    if (Live(board))
        board->actionLockTimer = kIntroActionLock;
    // Off for the whole flight, so the scripted path cannot be disturbed by contacts of this
    // collider; it comes back on after the landing switch.
    if (Live(characterCollider))
        characterCollider->set_enabled(false);
    StartModeSwitch(kWingsuit);
    OnPress();
    // Placed at the start once the wingsuit is open and the press has begun, just before the first
    // step along the curves.
    own->set_position(introStart);
    float total = 0.0f;
    while (total < 1.0f)
    {
        // Body mode, contact and state are written again in each pass, so a change made elsewhere
        // between two frames does not last.
        if (Live(body))
            body->set_isKinematic(true);
        contactKind = ContactKind::None;
        state = BoardState::Gliding;
        own->set_position(GetIntroPoint(total));
        if (Live(body))
            body->set_velocity(Vector2(velocity.x, velocity.y));
        GameUtil::RotateTowards(characterRoot, true, velocity, kIntroRootTurnRate, 0.0f);
        // Progress as a fraction: with a duration of 2 s and frames of 0.5 s the rider is placed
        // at 0, 0.25, 0.5 and 0.75, then the loop ends and physics carries on from there.
        total += FenraEngine::Time::get_deltaTime() / duration;
        co_yield nullptr;
    }
    // Physics takes over again before the velocity is handed to the body below.
    if (Live(body))
        body->set_isKinematic(false);
    StartModeSwitch(kRiding);
    // Airborne without a push of its own, where the recording branch passes introLaunchVelocity.
    if (Live(board))
        board->StartTimedAction(BoardState::Airborne, ContactKind::TimedAction, Vector3::get_zero());
    if (Live(characterCollider))
        characterCollider->set_enabled(true);
    if (rescueIndicator != nullptr)
        rescueIndicator->level = 0.0f;
    if (Live(body))
        body->set_velocity(Vector2(velocity.x, velocity.y));
    // The stored position is brought in line with the transform, which the loop moved directly.
    position = own->get_position();
    if (Live(board))
    {
        board->actionLockTimer = 0.0f;
        // The run begins at the lower end of the speed range, whatever speed the board had before.
        board->speed = GetSpeedRange().min;
        board->recoveryBoostPending = true;
        board->SetBoostLevel(0, 0);
    }
    introRunning = false;
}

void PlayerController::BuildIntroCurves(float duration)
{
    const int32_t count = introSamples != nullptr ? introSamples->get_Count() : 0;
    // Whole groups of eight count: 20 samples give 2 keys, from samples 0 and 8, and the remainder
    // is dropped. Fewer than eight samples give curves without keys.
    const int32_t keyCount = count / kSampleStep;
    auto* keysX = orrery::ArrayOf<FenraEngine::Keyframe>::New(keyCount);
    auto* keysY = orrery::ArrayOf<FenraEngine::Keyframe>::New(keyCount);
    const float step = FenraEngine::Time::get_fixedDeltaTime();
    // The second test stops at the array's end: with 20 samples, i = 16 would be key 2 of an array
    // of 2.
    for (int32_t i = 0; i < count && i / kSampleStep < keyCount; i += kSampleStep)
    {
        const Vector3 sample = introSamples->get_Item(i);
        // Sample index to flight fraction: sample 8 at a step of 0.02 s in a flight of 1.6 s lies
        // at 0.1, the scale GetIntroPoint reads.
        const float time = duration > 0.0f ? step * static_cast<float>(i) / duration : 0.0f;
        (*keysX)[i / kSampleStep] = FenraEngine::Keyframe(time, Fraction(sample.x, introStart.x, introEnd.x));
        (*keysY)[i / kSampleStep] = FenraEngine::Keyframe(time, Fraction(sample.y, introStart.y, introEnd.y));
    }
    introCurveX = orrery::New<FenraEngine::AnimationCurve>();
    introCurveX->Construct(keysX);
    introCurveY = orrery::New<FenraEngine::AnimationCurve>();
    introCurveY->Construct(keysY);
}

void PlayerController::DrawIntroGizmos()
{
    if (introGizmoSteps <= 0)
        return;
    // A float, so the divisions below give fractions instead of whole numbers.
    const float steps = static_cast<float>(introGizmoSteps);
    for (int32_t k = 1; k < introGizmoSteps; ++k)
    {
        const Vector3 a = GetIntroPoint(static_cast<float>(k - 1) / steps);
        const Vector3 b = GetIntroPoint(static_cast<float>(k) / steps);
        FenraEngine::Gizmos::DrawLine(a, b);
        // Arrowhead at b: back has length one and points toward a, side is at right angles to it
        // in the xy plane. The two strokes run one unit back and half a unit to either side.
        const Vector3 back = (a - b).get_normalized();
        const Vector3 side = Vector3::Cross(back, Vector3::get_forward()).get_normalized();
        FenraEngine::Gizmos::set_color(FenraEngine::Color::get_yellow());
        FenraEngine::Gizmos::DrawLine(b, b + back + side * kArrowHalfWidth);
        FenraEngine::Gizmos::DrawLine(b, b + back - side * kArrowHalfWidth);
    }
}
}
