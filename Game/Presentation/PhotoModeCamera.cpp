/*
 * Turns touches into a camera offset and field of view each frame, and moves both on in fixed
 * steps once the fingers let go. StepFrame drives it: FitToScreen reads the touches, changes pan
 * and zoom and sets the gliding and zoomSpringback flags, Cage limits pan and derives the
 * displayed offset, and StepPhysics acts on those flags. The first frame records the start
 * position and field of view, and Exit tweens back to them before the camera controller is enabled
 * again.
 */
#include "Game/Presentation/PhotoModeCamera.h"

#include <cmath>

#include "Game/Flow/GameController.h"
#include "Game/Flow/MethodDelegate.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/TwoFingerTracker.h"
#include "Game/UI/UIPages.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Kits/Tween/Tween.h"
#include "Kits/Tween/Tweens.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Object;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

constexpr int32_t kReturnEase = 4;
// Frames without a zoom change that the sound outlasts, so a short pause in a pinch does not cut
// it. With 3, the fourth unchanged frame stops it.
constexpr int32_t kZoomSoundFrames = 3;

// An interval [low, high] collapsed to its midpoint when inverted, then stretched to contain 0.
void SettleInterval(float& low, float& high)
{
    if (low > high)
        low = high = (low + high) / 2.0f;
    // Offset 0 is the start position, which has to stay reachable. For example 3 and 1 collapse to
    // 2 and 2, then become 0 and 2.
    low = Mathf::Min(low, 0.0f);
    high = Mathf::Max(high, 0.0f);
}

// The displayed offset of a coordinate past the inner cage, by the elastic band.
float Banded(float value, float target, float low, float high, float band)
{
    if (band <= 0.0f)
        return value;
    // The target is the inner edge here. The overshoot is capped at band because the curve turns
    // back beyond it.
    if (value < low)
        return target - PhotoModeCamera::SoftLimit(Mathf::Min(low - value, band), band);
    if (value > high)
        return target + PhotoModeCamera::SoftLimit(Mathf::Min(value - high, band), band);
    return value;
}

float Distance(FenraEngine::Camera* camera)
{
    return std::fabs(camera->get_transform()->get_position().z);
}
}

void PhotoModeCamera::Construct()
{
    SetContentDefaults();
    velocitySamples = orrery::List<Vector2>::New();
    pinchLastPositions = orrery::ArrayOf<Vector2>::New(2);
}

float PhotoModeCamera::SoftLimit(float x, float band)
{
    // At x = band / 2 this gives 0.375 of band. Band must not be zero.
    const float r = x / band;
    return band * (r - r * r / 2.0f);
}

void PhotoModeCamera::Setup()
{
    cameraController = GetComponent<CameraController>();
    targetCamera = GetComponent<FenraEngine::Camera>();
    GetStatics().instance = this;
}

void PhotoModeCamera::StepFrame()
{
    if (UIPages::AnyOpen())
        return;
    if (!Live(targetCamera))
        Setup();
    // Done on the first frame rather than in Setup, so each enabling after an Exit records a fresh
    // start.
    if (!initialised)
        Initialise();
    if (active)
        FitToScreen();
    // Fixed steps keep the glide and springs independent of the frame rate: a frame of 0.04 s runs
    // two steps and carries about 0.0067 s over. They follow FitToScreen because it sets the flags
    // and the spring target they use; the pan they change reaches the transform on the next frame.
    stepAccumulator += FenraEngine::Time::get_unscaledDeltaTime();
    while (stepAccumulator >= kStep)
    {
        stepAccumulator -= kStep;
        StepPhysics();
    }
    UpdateZoomSound();
}

void PhotoModeCamera::Initialise()
{
    active = true;
    lastFieldOfView = targetCamera->get_fieldOfView();
    pitch = zoomInPitch;
    startLocalPosition = get_transform()->get_localPosition();
    startFieldOfView = targetCamera->get_fieldOfView();
    pan = Vector3::get_zero();
    if (Live(cameraController))
        cameraController->set_enabled(false);
    const Vector2 view = TwoFingerTracker::ScreenToFieldOfView(targetCamera, Distance(targetCamera));
    cageMinX = horizontalCage.x;
    cageMaxX = Mathf::Max(view.x / 2.0f + springMargin.x * view.y, horizontalCage.y);
    // Without terrain the cage is the inspector's alone.
    if (TerrainMeshGenerator* generator = Live(TerrainMeshGenerator::get_Instance()))
    {
        terrainBounds = generator->GetTerrainBounds();
        // Subtracting the start turns terrain edges into offsets. With terrain from 0, a margin of
        // 22 and a start at 50, the left edge is -28, tighter than a horizontalCage.x of -33.5.
        cageMinX = Mathf::Max(horizontalCage.x, terrainBounds.get_min().x + terrainMargin - startLocalPosition.x);
        cageMaxX = Mathf::Max(view.x / 2.0f + springMargin.x * view.y,
                              Mathf::Min(horizontalCage.y, terrainBounds.get_max().x - terrainMargin - startLocalPosition.x));
    }
    initialised = true;
}

void PhotoModeCamera::FitToScreen()
{
    const float screenWidth = float(FenraEngine::Screen::get_width());
    const float screenHeight = float(FenraEngine::Screen::get_height());
    const Vector2 centre{float(FenraEngine::Screen::get_width() / 2), float(FenraEngine::Screen::get_height() / 2)};
    const float frameTime = FenraEngine::Time::get_unscaledDeltaTime();
    orrery::ArrayOf<TrackedTouch*>* touches = TwoFingerTracker::Update();
    TrackedTouch* first = (*touches)[0];
    TrackedTouch* second = (*touches)[1];
    pinchCooldownTimer = Mathf::Max(0.0f, pinchCooldownTimer - frameTime);

    const float distance = Distance(targetCamera);
    const float speedMin = Live(cameraController) ? cameraController->GetSpeedFovMin() : startFieldOfView;
    const float speedMax = Live(cameraController) ? cameraController->GetSpeedFovMax() : startFieldOfView;
    minFieldOfView = speedMin * zoomInFactor;
    // Zooming out ends where the view is as wide as the cage. A cage 70 wide on a screen twice as
    // wide as high allows a view height of 35, unless the speed limit is lower.
    maxFieldOfView = Mathf::Min(TwoFingerTracker::AngleFromSize(distance, (cageMaxX - cageMinX) * screenHeight / screenWidth),
                                speedMax * zoomOutFactor);

    const Vector2 view = TwoFingerTracker::ScreenToFieldOfView(targetCamera, distance);
    // Decided afresh each frame. A held pinch leaves both off, so the springs do not pull against
    // the fingers.
    gliding = false;
    zoomSpringback = false;
    const auto position = [](TrackedTouch* touch) { return touch->touch.get_position(); };
    const auto moved = [&](TrackedTouch* touch) { return position(touch) - touch->previousPosition; };

    if (first->active && second->active && pinchStartPositions == nullptr)
    {
        pinchStartPositions = orrery::ArrayOf<Vector2>::New(2);
        (*pinchStartPositions)[0] = position(first);
        (*pinchStartPositions)[1] = position(second);
        pinchStartFieldOfView = targetCamera->get_fieldOfView();
        // Taken before this frame's movement, since later pinch frames compute pan from the start
        // values instead of adding to it.
        pinchStartPan = {pan.x, pan.y};
        pinchStartViewSize = view;
        const Vector2 sum = moved(first) + moved(second);
        pan.x -= view.x * sum.x / screenWidth;
        pan.y -= view.y * sum.y / screenHeight;
        (*pinchLastPositions)[0] = position(first);
        (*pinchLastPositions)[1] = position(second);
    }
    else if (first->active && second->active)
    {
        // Visible size grows with the tangent of the half angle, so scale is a ratio of tangents,
        // and the range holds the scales at the widest and narrowest zoom. Starting at 60 degrees,
        // a scale of 2 gives about 32.2 degrees.
        const float t = std::tan(pinchStartFieldOfView * FenraEngine::Mathf::Deg2Rad / 2.0f);
        const Vector2 range{t / std::tan(maxFieldOfView * FenraEngine::Mathf::Deg2Rad / 2.0f),
                            t / std::tan(minFieldOfView * FenraEngine::Mathf::Deg2Rad / 2.0f)};
        const PinchResult pinch =
            TwoFingerTracker::ComputePinch((*pinchStartPositions)[0] - centre, (*pinchStartPositions)[1] - centre,
                                           position(first) - centre, position(second) - centre, range);
        float fieldOfView = 2.0f * std::atan(t / pinch.scale) * FenraEngine::Mathf::Rad2Deg;
        const float softMax = maxFieldOfView * softZoomOutFactor;
        const float softMin = minFieldOfView * softZoomInFactor;
        // Past the soft limit the zoom resists along the SoftLimit curve. With a maximum of 60 and
        // a factor of 0.9 the soft limit is 54: a raw 57 becomes 56.25 and a raw 60 becomes 57.
        // The second test keeps the divisor above zero.
        if (fieldOfView > softMax && maxFieldOfView > softMax)
        {
            const float e = (fieldOfView - softMax) / (maxFieldOfView - softMax);
            fieldOfView = Mathf::Min(maxFieldOfView, softMax + (maxFieldOfView - softMax) * (e - e * e / 2.0f));
        }
        else if (fieldOfView < softMin && softMin > minFieldOfView)
        {
            const float e = (softMin - fieldOfView) / (softMin - minFieldOfView);
            fieldOfView = Mathf::Max(minFieldOfView, softMin - (softMin - minFieldOfView) * (e - e * e / 2.0f));
        }
        targetCamera->set_fieldOfView(fieldOfView);
        // Uses the view size from the start of the pinch, because the offset is relative to the
        // start positions and the current view changes with the zoom.
        pan.x = pinchStartPan.x + pinchStartViewSize.x * pinch.offset.x / screenWidth;
        pan.y = pinchStartPan.y + pinchStartViewSize.y * pinch.offset.y / screenHeight;
        if (frameTime > 0.0f)
        {
            const Vector2 sum = moved(first) + moved(second);
            // The 2 averages the fingers. On a screen 1000 high, 10 pixels each in 0.02 s give a
            // speed of 0.5, with the sign turned because the camera moves against the drag.
            AddVelocitySample({-sum.x / frameTime / (2.0f * screenHeight), -sum.y / frameTime / (2.0f * screenHeight)});
        }
        pinchCooldownTimer = pinchCooldown;
        touching = true;
        (*pinchLastPositions)[0] = position(first);
        (*pinchLastPositions)[1] = position(second);
    }
    else if (first->active)
    {
        const Vector2 step = moved(first);
        pan.x -= view.x * step.x / screenWidth;
        pan.y -= view.y * step.y / screenHeight;
        // Fingers rarely lift together, so what the remaining one does just after a pinch is not
        // counted as a fling. A finger at rest adds zero samples, which brings the speed down
        // before release.
        if (pinchCooldownTimer <= 0.0f && frameTime > 0.0f)
            AddVelocitySample({-step.x / screenHeight / frameTime, -step.y / screenHeight / frameTime});
        pinchStartPositions = nullptr;
        zoomSpringback = true;
        touching = true;
    }
    else
    {
        // Runs once, on release. Speeds below the threshold are dropped so that a small slip does
        // not start a glide.
        if (touching)
        {
            touching = false;
            const float least = pinchCooldownTimer > 0.0f ? minGlideSpeedAfterPinch : minGlideSpeed;
            if (velocity.get_magnitude() < least)
                velocity = Vector2::get_zero();
        }
        gliding = true;
        zoomSpringback = true;
        ClearVelocitySamples();
        pinchStartPositions = nullptr;
    }
    Cage(TwoFingerTracker::ScreenToFieldOfView(targetCamera, distance));
    get_transform()->set_localPosition(startLocalPosition + displayOffset);
}

void PhotoModeCamera::Cage(Vector2 view)
{
    // Half the view comes off each side, so the view's edge and not its centre stops at the cage.
    // A view larger than the cage inverts the interval, which SettleInterval then repairs.
    float lowX = cageMinX + view.x / 2.0f, highX = cageMaxX - view.x / 2.0f;
    float lowY = verticalCage.x + view.y / 2.0f, highY = verticalCage.y - view.y / 2.0f;
    SettleInterval(lowX, highX);
    SettleInterval(lowY, highY);
    const auto clamp = [](float& value, float& speed, float low, float high) {
        if (value < low)
        {
            value = low;
            if (speed < 0.0f)
                speed = 0.0f;
        }
        else if (value > high)
        {
            value = high;
            if (speed > 0.0f)
                speed = 0.0f;
        }
    };
    clamp(pan.x, velocity.x, lowX, highX);
    clamp(pan.y, velocity.y, lowY, highY);

    // Both bands scale with the view height, so they look equally wide at any zoom. With a view
    // height of 20 and a margin of 0.1 the band is 2, and an outer edge at 10 puts the inner one
    // at 8.
    const float bandX = springMargin.x * view.y, bandY = springMargin.y * view.y;
    float innerLowX = lowX + bandX, innerHighX = highX - bandX;
    float innerLowY = lowY + bandY, innerHighY = highY - bandY;
    SettleInterval(innerLowX, innerHighX);
    SettleInterval(innerLowY, innerHighY);
    springTarget = {Mathf::Clamp(pan.x, innerLowX, innerHighX), Mathf::Clamp(pan.y, innerLowY, innerHighY), 0.0f};
    // Only the displayed offset is bent; pan stays raw, so the damping does not build up over
    // frames. In the example above, a pan of 10 shows as 9.
    displayOffset = {Banded(pan.x, springTarget.x, innerLowX, innerHighX, bandX),
                     Banded(pan.y, springTarget.y, innerLowY, innerHighY, bandY), pan.z};
}

void PhotoModeCamera::StepPhysics()
{
    const float viewHeight = TwoFingerTracker::ScreenToFieldOfView(targetCamera, Distance(targetCamera)).y;
    if (gliding)
    {
        pan = pan + (springTarget - pan) / panSpringDivisor;
        // A step is a sixtieth of a second. With a friction of 0.1, a speed of 1 coasts about a
        // sixth of the view height in total.
        pan.x += velocity.x * viewHeight / 60.0f;
        pan.y += velocity.y * viewHeight / 60.0f;
        velocity = velocity - velocity * glideFriction;
    }
    if (zoomSpringback)
    {
        float fieldOfView = targetCamera->get_fieldOfView();
        const float softMax = maxFieldOfView * softZoomOutFactor;
        const float softMin = minFieldOfView * softZoomInFactor;
        if (fieldOfView > softMax)
            fieldOfView += (softMax - fieldOfView) / zoomSpringDivisor;
        else if (fieldOfView < softMin)
            fieldOfView += (softMin - fieldOfView) / zoomSpringDivisor;
        targetCamera->set_fieldOfView(fieldOfView);
    }
}

void PhotoModeCamera::AddVelocitySample(Vector2 sample)
{
    velocitySamples->Add(sample);
    // One sample comes in and at most one goes out. A count below 1 would empty the list and leave
    // the weights at zero.
    if (float(velocitySamples->get_Count()) > velocitySampleCount)
        velocitySamples->RemoveAt(0);
    Vector2 sum = Vector2::get_zero();
    float weights = 0.0f;
    for (int32_t i = 0; i < velocitySamples->get_Count(); ++i)
    {
        // Newer samples weigh more: 1 followed by 4 gives (1 + 8) / 3 = 3.
        const float weight = float(i + 1);
        sum = sum + velocitySamples->get_Item(i) * weight;
        weights += weight;
    }
    velocity = sum / weights;
}

void PhotoModeCamera::ClearVelocitySamples()
{
    velocitySamples->Clear();
}

void PhotoModeCamera::UpdateZoomSound()
{
    const float fieldOfView = targetCamera->get_fieldOfView();
    if (FenraEngine::Input::get_touchCount() == 2)
    {
        bool stopped = false;
        if (fieldOfView != lastFieldOfView)
        {
            // Moves 5 units a second, so going from 1.1 to 0.9 takes about 0.04 s.
            pitch = Mathf::MoveTowards(pitch, fieldOfView < lastFieldOfView ? zoomInPitch : zoomOutPitch,
                                       FenraEngine::Time::get_unscaledDeltaTime() / 0.2f);
            lastFieldOfView = fieldOfView;
            zoomSoundHold = kZoomSoundFrames;
        }
        else if (--zoomSoundHold < 0)
        {
            zoomSoundHold = 0;
            stopped = true;
            SetZoomSoundPlaying(false);
        }
        if (!stopped && !IsZoomSoundPlaying())
            SetZoomSoundPlaying(true);
    }
    else if (IsZoomSoundPlaying())
        SetZoomSoundPlaying(false);
    if (IsZoomSoundPlaying())
        SetZoomSoundPitch(pitch);
}

void PhotoModeCamera::Exit()
{
    // Switched off before its first frame: the controller still holds the camera, and there is no start to
    // glide back to.
    if (!initialised)
        return;
    initialised = false;
    active = false;
    exitPosition = get_transform()->get_localPosition();
    exitFieldOfView = targetCamera->get_fieldOfView();
    if (GameController::GetStatics().state == GameController::kPaused && Live(cameraController))
    {
        // While paused, the glide has to end at the controller's paused view rather than at the
        // recorded start.
        startLocalPosition = startLocalPosition + cameraController->pauseOffset;
        startFieldOfView = cameraController->GetPauseFov();
    }
    // An object switched off (or torn down with its scene) takes no return glide.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    UIPages* pages = Live(UIPages::get_Instance());
    const float duration = pages != nullptr ? pages->defaultFadeDuration : 0.0f;
    // The methods are named by string, so renaming SetReturnBlend or OnReturnComplete means
    // changing the strings too.
    auto* onUpdate = MethodDelegate<FenraEngine::Events::FenraAction<float>>(this, "SetReturnBlend", 1);
    FenraTween::Tweens::Value(get_gameObject(), onUpdate, 0.0f, 1.0f, duration)
        ->SetIgnoreTimeScale(true)
        ->SetEase(kReturnEase)
        ->SetOnComplete(MethodDelegate<FenraEngine::Events::FenraAction<>>(this, "OnReturnComplete", 0));
}

void PhotoModeCamera::SetReturnBlend(float t)
{
    get_transform()->set_localPosition(Vector3::Lerp(exitPosition, startLocalPosition, t));
    targetCamera->set_fieldOfView(Mathf::Lerp(exitFieldOfView, startFieldOfView, t));
}

void PhotoModeCamera::OnReturnComplete()
{
    if (Live(cameraController))
        cameraController->set_enabled(true);
}
}

namespace Game
{
bool PhotoModeCamera::IsZoomSoundPlaying()
{
    return zoomSoundPlaying;
}

void PhotoModeCamera::SetZoomSoundPlaying(bool playing)
{
    // The flag is set even without an audio source, so UpdateZoomSound takes the same path either
    // way.
    zoomSoundPlaying = playing;
    if (!Live(zoomSound))
        return;
    if (playing)
        zoomSound->Play();
    else
        zoomSound->Stop();
}

void PhotoModeCamera::SetZoomSoundPitch(float value)
{
    if (Live(zoomSound))
        zoomSound->set_pitch(value);
}
}
