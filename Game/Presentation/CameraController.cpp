/*
 * Moves the camera each frame from a stored start pose towards a target pose, then measures what
 * it sees. Setup fits the tuning to the screen and takes the first start pose; SetZoomed takes a
 * new one at each switch between menu and run and starts a tween that raises tracking from 0 to 1.
 * StepFrame lets UpdateFraming choose the targets, blend by tracking and place the camera, and
 * only then computes the bounds. The measurements share one measuring camera, so each sets its
 * field of view before reading from it.
 */
#include "Game/Presentation/CameraController.h"

#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Player/PlayerController.h"
#include "Game/Presentation/PresentationTexts.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/UI/SafeAreaLayout.h"
#include "Game/Util/DebugSettings.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/Live.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/TerrainManager.h"
#include "Kits/SoundEngine/Kit/SoundEngine.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Bounds;
using FenraEngine::Camera;
using FenraEngine::Mathf;
using FenraEngine::Time;
using FenraEngine::Vector3;

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kReferenceAspect = 1.7777778f;
// Slightly below 1 because the eased slow-motion factor creeps towards 1 and may stay just under
// it; such a rest still counts as normal speed.
constexpr float kSlowMotionThreshold = 0.99f;
constexpr int32_t kPunchEase = 34;

// The vertical field of view that shows, at `toAspect`, what `fieldOfView` shows horizontally at `fromAspect`.
float ConvertFieldOfView(float fieldOfView, float fromAspect, float toAspect)
{
    // Example: 20 degrees at 16:9 gives tan(10) × 1.778 = 0.313, a horizontal view of 34.8
    // degrees. Shown at 4:3, 0.313 / 1.333 = 0.235 gives 26.5 degrees vertically, so a narrower
    // screen gets a taller view of the same width.
    const float horizontal = 2.0f * std::atan(std::tan(fieldOfView * kDegreesToRadians * 0.5f) * fromAspect);
    return 2.0f * std::atan(std::tan(horizontal * 0.5f) / toAspect) * kRadiansToDegrees;
}
}

FenraEngine::Transform* CameraController::OwnTransform()
{
    // Fetched on demand, so methods that run before Setup, or after the cached transform has gone,
    // still get a usable one.
    if (!Live(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

Camera* CameraController::GetMainCamera()
{
    // The lookup may find no camera, which is why callers wrap the result in NullCheck.
    if (!Live(mainCamera))
        mainCamera = Camera::get_main();
    return mainCamera;
}

void CameraController::ReadItemSpawnerDepths(float* farDepth, float* viewMargin)
{
    // Without a live spawner the fallbacks of 40 and 2 keep the far bounds and the maximum width
    // defined.
    ItemSpawner* spawner = ItemSpawner::get_Instance();
    *farDepth = Live(spawner) ? spawner->itemDepth : 40.0f;
    *viewMargin = Live(spawner) ? spawner->viewMargin : 2.0f;
}

void CameraController::Setup()
{
    cachedGameObject = get_gameObject();
    cachedTransform = get_transform();
    // Must come before the menu view is applied: until then the fitted values are zero, and
    // SetFieldOfView ignores zero.
    RefitFieldOfViews();
    SetFieldOfView(fittedMenuFieldOfView);
    targetFieldOfView = fittedMenuFieldOfView;
    // The scene's own camera depth is the resting distance; a run subtracts pullBack from it.
    // GetWidestBounds below needs it set.
    baseDepth = cachedTransform->get_position().z;
    // The framing holds where the scene placed it until the first switch blends it elsewhere.
    startFieldOfView = currentFieldOfView;
    startPosition = cachedTransform->get_position();
    followerStartPosition = Live(follower) ? follower->get_position() : startPosition;
    // Sorts transparent objects by depth along the view direction instead of by distance to the
    // camera, so sprites on one plane do not change order towards the screen's sides.
    orrery::NullCheck(GetMainCamera())->set_transparencySortMode(FenraEngine::TransparencySortMode::Orthographic);
    float farDepth = 0.0f, viewMargin = 0.0f;
    ReadItemSpawnerDepths(&farDepth, &viewMargin);
    const Bounds widest = GetWidestBounds(farDepth);
    // Extents are half sizes, so doubling gives the full width with the margin on both sides.
    maxViewWidth = (widest.get_extents().x + viewMargin) * 2.0f;
    TimeScaleController* time = TimeScaleController::get_Instance();
    // Stays null without a time controller; UpdateFraming checks for that and then leaves the time
    // scale alone.
    timeScaleSlot = Live(time) ? time->GetRequest(cachedGameObject) : nullptr;
}

void CameraController::StepFrame()
{
    slowMotion = Time::get_timeScale() < kSlowMotionThreshold;
    // Compares with the last frame so that the sound event is posted once per change and not every
    // frame.
    if (slowMotion != wasSlowMotion)
        OnSlowMotionChanged();
    wasSlowMotion = slowMotion;
    UpdateFraming(Time::get_smoothDeltaTime());
    // Read after UpdateFraming so that the bounds belong to this frame's pose. The field of view
    // comes from the camera itself, which includes the safe-area correction that
    // currentFieldOfView lacks.
    const float z = OwnTransform()->get_position().z;
    const float fieldOfView = orrery::NullCheck(GetMainCamera())->get_fieldOfView();
    float farDepth = 0.0f, viewMargin = 0.0f;
    ReadItemSpawnerDepths(&farDepth, &viewMargin);
    // Depths are distances from the camera: at z = -60 the plane at 0 lies 60 ahead, and an item
    // depth of 40 lies 100 ahead.
    nearBounds = ComputeViewBounds(-z, fieldOfView);
    farBounds = ComputeViewBounds(farDepth - z, fieldOfView);
    viewWidth = farBounds.get_extents().x * 2.0f;
}

void CameraController::OnSlowMotionChanged()
{
    if (DebugSettings::IsLogging())
        FenraEngine::Debug::Log(Text(std::string(presentation_texts::kSlowMotionLogLine) + (slowMotion ? "on" : "off")));
    FenraSound::SoundEngine::PostEvent(
        Text(slowMotion ? presentation_texts::kSlowMotionEnterEvent : presentation_texts::kSlowMotionExitEvent), get_gameObject());
}

float CameraController::ChasmWeightAt(float start, float end, float x) const
{
    // With the default ramps and a chasm from 100 to 120, the weight rises from x = 50 to 60 (0.5
    // at 55), holds 1 up to 120 and falls to 0 at 130. Each stretch excludes its lower end and
    // includes its upper one, so a ramp of zero length never matches and never divides by zero.
    if (start + chasmRampIn.min < x && x <= start + chasmRampIn.max)
        return (x - (start + chasmRampIn.min)) / (chasmRampIn.max - chasmRampIn.min);
    if (start + chasmRampIn.max < x && x <= end + chasmRampOut.min)
        return 1.0f;
    if (end + chasmRampOut.min < x && x <= end + chasmRampOut.max)
        return 1.0f - (x - (end + chasmRampOut.min)) / (chasmRampOut.max - chasmRampOut.min);
    return 0.0f;
}

void CameraController::UpdateFraming(float dt)
{
    // Continues from the slot's value, so a change made to it elsewhere is eased onward instead of
    // being overwritten.
    if (timeScaleSlot != nullptr)
        slowMotionFactor = timeScaleSlot->value;
    FenraEngine::Transform* own = OwnTransform();
    const int32_t gameState = GameController::GetStatics().state;
    float slow = 1.0f;
    if (following)
    {
        PlayerController* rider = orrery::NullCheck(player);
        FenraEngine::Transform* riderTransform = orrery::NullCheck(playerTransform);
        const float v = rider->speedFraction;
        const float h = rider->heightAboveGround;
        const float k = rider->fieldOfViewHeightBias;
        const float base = fittedSpeedFieldOfView.Lerp(v);
        const Vector3 riderPosition = riderTransform->get_position();
        // Rebuilt from zero each frame; the loop keeps the largest weight, so chasms with
        // overlapping ramps do not add up.
        chasmWeight = 0.0f;
        TerrainSegmentList* segments = TerrainManager::get_segments();
        if (gameState == GameController::kPlaying && segments != nullptr)
        {
            const float x = riderPosition.x;
            for (int32_t i = 0; i < segments->get_Count(); ++i)
            {
                const TerrainSegment& segment = (*segments->segments)[i];
                if (!segment.gap)
                    continue;
                const float start = segment.get_StartX(), end = segment.endX;
                chasmWeight = Mathf::Max(chasmWeight, ChasmWeightAt(start, end, x));
                const bool riderSlowable = rider->state != 7 && rider->state != 8;
                // Longer gaps and faster riders slow the game more. With the default range of 1 to
                // 0.3, a gap of 17.5 at v = 0.5 gives 0.5 × 1 = 0.5, so a factor of 0.65.
                if (segment.spareFlagA && riderSlowable && start + slowMotionStart < x && x <= end + slowMotionEnd)
                    slow = slowMotionRange.Lerp(segment.sizeX / 35.0f * (v + 0.5f));
            }
        }
        // Height widens the view only within the speed range; the chasm blend on the next line is
        // what can take it beyond.
        float fieldOfView = Mathf::Clamp(base + (h + k) * heightFieldOfView, fittedSpeedFieldOfView.min, fittedSpeedFieldOfView.max);
        fieldOfView = Mathf::Lerp(fieldOfView, fittedChasmFieldOfView, chasmWeight);
        float drop = Mathf::Clamp(h * heightOffsetScale, 0.0f, maxHeightOffset);
        if (flattenOverChasm)
            drop = Mathf::Lerp(drop, 0.0f, chasmWeight);
        const float anchorTarget = relaxAnchorOverChasm ? Mathf::Lerp(1.0f, chasmAnchor, chasmWeight) : 1.0f;
        targetFieldOfView = Mathf::Lerp(targetFieldOfView, fieldOfView, fieldOfViewSpeed * dt);
        anchor = Mathf::Lerp(anchor, anchorTarget, anchorSpeed * dt);
        // The drop grows slowly and shrinks faster. With the defaults and dt = 0.02, 1% of the gap
        // closes per frame while growing and 10% while shrinking.
        const float rate = drop > heightOffset ? 1.0f : heightOffsetDropFactor;
        heightOffset = Mathf::Lerp(heightOffset, drop, heightOffsetSpeed * dt * rate);
        pullBack = Mathf::Lerp(pullBack, maxPullBack * v, pullBackSpeed * dt);
        Camera* measure = orrery::NullCheck(measuringCamera);
        measure->set_fieldOfView(targetFieldOfView);
        // The measuring camera sits at the origin, so p.x is the offset from the view's centre to
        // the player's place on screen, negative for the left half. With p.x = -12 and the rider
        // at 100, an anchor of 1 puts the camera at 112 and one of 0.2 at 102.4, nearly centred on
        // the rider.
        const Vector3 p = measure->ViewportToWorldPoint(Vector3(playerViewportX, 0.0f, -own->get_position().z));
        targetPosition = Vector3(riderPosition.x - p.x * anchor, riderPosition.y - heightOffset, baseDepth - pullBack);
        followerTargetPosition = riderPosition;
    }
    else
    {
        FenraEngine::Transform* target = orrery::NullCheck(menuTarget);
        // A menu target that is the camera itself carries last frame's push: framed without it, a held push
        // stays put instead of adding up frame after frame.
        const Vector3 framed = target == own ? target->get_position() - pushApplied : target->get_position();
        targetPosition = Vector3(framed.x, framed.y, own->get_position().z);
        followerTargetPosition = framed;
        // In other states the field of view passed to SetZoomed stays the target.
        if (gameState == GameController::kTitle || gameState == GameController::kMenu ||
            gameState == GameController::kPagedMenu)
            targetFieldOfView = fittedMenuFieldOfView;
    }
    // The range runs downwards, from 1 to 0.3, so its max is the lower limit of the clamp.
    slowMotionFactor = Mathf::Lerp(slowMotionFactor, Mathf::Clamp(slow, slowMotionRange.max, slowMotionRange.min), timeScaleSpeed * dt);
    Vector3 position = Vector3::Lerp(startPosition, targetPosition, tracking);
    if (!lockFieldOfView)
        SetFieldOfView(Mathf::Lerp(startFieldOfView, targetFieldOfView, tracking));
    // In a stopped game the slot is left as it is; as the factor is read back from it next frame,
    // easing done meanwhile is dropped.
    if (timeScaleSlot != nullptr && Time::get_timeScale() > 0.0f)
        timeScaleSlot->value = slowMotionFactor;
    FenraEngine::Transform* dragged = orrery::NullCheck(follower);
    Vector3 followerPosition(Mathf::Lerp(followerStartPosition.x, followerTargetPosition.x, tracking),
                             Mathf::Lerp(followerStartPosition.y, followerTargetPosition.y, tracking), followerDepth);
    float eased = 0.0f;
    // Cleared only now, because the menu branch above still needs last frame's push.
    pushApplied = Vector3(0.0f, 0.0f, 0.0f);
    if (pauseAmount > 0.0f)
    {
        eased = pauseEaseKind == kPauseCurveEase ? orrery::NullCheck(pauseCurve)->Evaluate(pauseAmount)
                                                 : GameUtil::EaseByKind(pauseEaseKind, 0.0f, 1.0f, pauseAmount);
        pushApplied = (useAlternatePauseOffset ? alternatePauseOffset : pauseOffset) * eased;
        position = position + pushApplied;
        followerPosition = followerPosition + pushApplied;
    }
    own->set_position(position);
    dragged->set_position(followerPosition);
    // SetFieldOfView above has just restored the unpaused view when lockFieldOfView is off, so the
    // blend starts afresh each frame instead of compounding.
    if (pauseAmount > 0.0f)
        SetFieldOfView(Mathf::Lerp(currentFieldOfView, fittedPauseFieldOfView, eased));
}

void CameraController::RefitFieldOfViews()
{
    fittedSpeedFieldOfView = MinMaxRange(FitFieldOfView(speedFieldOfView.min), FitFieldOfView(speedFieldOfView.max));
    fittedMenuFieldOfView = FitFieldOfView(menuFieldOfView);
    fittedPauseFieldOfView = FitFieldOfView(pauseFieldOfView);
    fittedChasmFieldOfView = FitFieldOfView(chasmFieldOfView);
}

float CameraController::FitFieldOfView(float referenceFieldOfView)
{
    return ConvertFieldOfView(referenceFieldOfView, kReferenceAspect, orrery::NullCheck(GetMainCamera())->get_aspect());
}

float CameraController::ToReferenceFieldOfView(float fieldOfView, float aspect)
{
    return ConvertFieldOfView(fieldOfView, aspect, kReferenceAspect);
}

void CameraController::SetFieldOfView(float fieldOfView)
{
    // Zero or less keeps the current view.
    if (fieldOfView <= 0.0f)
        return;
    // Keeps the value before the inset division, so later blends do not apply the inset twice.
    // With a factor of 0.9, 18 is remembered and the camera gets 20.
    currentFieldOfView = fieldOfView;
    SafeAreaLayout* layout = SafeAreaLayout::get_Instance();
    const float insetFactor = Live(layout) ? layout->GetHorizontalInsetFactor() : 1.0f;
    orrery::NullCheck(GetMainCamera())->set_fieldOfView(fieldOfView / insetFactor);
}

void CameraController::SetCameraFieldOfView(float fieldOfView)
{
    // Bypasses currentFieldOfView and the inset, so the next SetFieldOfView replaces it.
    orrery::NullCheck(GetMainCamera())->set_fieldOfView(fieldOfView);
}

Bounds CameraController::ComputeViewBounds(float depth, float fieldOfView)
{
    Camera* measure = orrery::NullCheck(measuringCamera);
    measure->set_fieldOfView(fieldOfView);
    // Seen from the origin along +z, the lower left corner is minus the half width and half
    // height, hence the negated extents. At 27 degrees and depth 60 the half height is 60 ×
    // tan(13.5) = 14.4.
    const Vector3 corner = measure->ViewportToWorldPoint(Vector3(0.0f, 0.0f, depth));
    FenraEngine::Transform* own = OwnTransform();
    const Vector3 position = own->get_position();
    // Follows the view direction to the plane z = 0; this is exact for a camera looking straight
    // along +z.
    const Vector3 centre = position - own->get_forward() * position.z;
    Bounds bounds;
    bounds.set_center(Vector3(centre.x, centre.y, 0.0f));
    bounds.set_extents(Vector3(-corner.x, -corner.y, 0.0f));
    return bounds;
}

Bounds CameraController::GetWidestBounds(float extraDepth)
{
    OwnTransform();
    // The farthest pull-back with the widest view: a base depth of -60, a pull-back of 40 and an
    // extra depth of 40 measure at 140.
    return ComputeViewBounds(maxPullBack - baseDepth + extraDepth, Mathf::Max(fittedChasmFieldOfView, fittedSpeedFieldOfView.max));
}

Bounds CameraController::GetViewPoint(float depth)
{
    return ComputeViewBounds(depth - OwnTransform()->get_position().z, orrery::NullCheck(GetMainCamera())->get_fieldOfView());
}

float CameraController::GetViewEdge(bool far, float x)
{
    CameraController* camera = orrery::NullCheck(get_Instance());
    const Bounds& bounds = far ? camera->farBounds : camera->nearBounds;
    if (x < bounds.get_min().x)
        return bounds.get_min().x - x;
    if (x > bounds.get_max().x)
        return x - bounds.get_max().x;
    return 0.0f;
}

void CameraController::CancelTweens()
{
    for (int32_t slot = 0; slot < 3; ++slot)
        FenraTween::Tweens::Cancel((*shakeTweenIds)[slot]);
}

void CameraController::Shake(float angle, float duration)
{
    CancelTweens();
    // A shake cancelled midway leaves the camera tilted, and the new rotations would build on that
    // tilt.
    OwnTransform()->set_rotation(FenraEngine::Quaternion::get_identity());
    const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    for (int32_t slot = 0; slot < 3; ++slot)
        (*shakeTweenIds)[slot] =
            FenraTween::Tweens::RotateAround(get_gameObject(), axes[slot], angle, duration)->SetEase(kPunchEase)->SetDelay(0.0f)->get_id();
}

void CameraController::SetZoomed(bool follow, float duration, float fieldOfView)
{
    // A repeated request must not restart the blend.
    if (follow == following)
        return;
    following = follow;
    FenraEngine::GameObject* own = get_gameObject();
    // A tracking tween left from an earlier switch would keep writing tracking against the new
    // one.
    FenraTween::Tweens::Cancel(own);
    // The current pose becomes the start of the blend, so dropping tracking to 0 causes no jump.
    startFieldOfView = currentFieldOfView;
    startPosition = OwnTransform()->get_position();
    followerStartPosition = orrery::NullCheck(follower)->get_position();
    tracking = 0.0f;
    if (!follow)
        targetFieldOfView = fieldOfView == 0.0f ? fittedMenuFieldOfView : fieldOfView;
    auto* onUpdate = MethodDelegate<FenraEngine::Events::FenraAction<float>>(this, "SetTracking", 1);
    FenraTween::Tweens::Value(own, onUpdate, 0.0f, 1.0f, duration)->SetEase(trackingEase);
}

void CameraController::Construct()
{
    SetContentDefaults();
    // Matches the anchor's target away from chasms, so the first run starts with the player in
    // place.
    anchor = 1.0f;
    // One id per axis; Shake and CancelTweens both loop over exactly three.
    shakeTweenIds = orrery::ArrayOf<int32_t>::New(3);
    // Stands in until the first StepFrame measures the real width.
    viewWidth = 40.0f;
    Singleton::Construct();
}
}
