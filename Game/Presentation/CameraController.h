#pragma once

// The game's camera rig, on the main camera's object. In the menus it frames
// a menu target; during a run it follows the player: the player is held at a
// fraction of the screen width, the camera drops when the player is high
// above the terrain, pulls back and widens the view with speed, widens and
// re-centres near chasms, and slows the game over slow-motion segments
// through its time-scale slot. Every frame it measures what the camera sees
// at depth 0 (nearBounds) and at the item spawner's depth (farBounds) with a
// second camera that sits at the origin looking along +z. Fields of view of
// the tuning are authored for a 16:9 screen and fitted to the device aspect.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/Singleton.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class BlurEffect;
class PlayerController;
class TimeScaleRequest;

class CameraController : public Singleton<CameraController>
{
public:
    using Vector3 = FenraEngine::Vector3;
    using Bounds = FenraEngine::Bounds;
    // The pause push eases by pauseCurve instead of an easing kind.
    static constexpr int32_t kPauseCurveEase = 39;

#define GAME_CAMERA_CONTROLLER_FIELDS(FIELD)                          \
    FIELD(float, playerViewportX, 0.2f)                               \
    FIELD(float, followerDepth, -7.0f)                                \
    FIELD(float, heightFieldOfView, 3.0f)                             \
    FIELD(float, heightOffsetScale, 0.5f)                             \
    FIELD(float, maxHeightOffset, 16.0f)                              \
    FIELD(float, timeScaleSpeed, 5.0f)                                \
    FIELD(float, fieldOfViewSpeed, 1.0f)                              \
    FIELD(float, anchorSpeed, 0.5f)                                   \
    FIELD(float, heightOffsetSpeed, 0.5f)                             \
    FIELD(float, pullBackSpeed, 1.0f)                                 \
    FIELD(float, heightOffsetDropFactor, 10.0f)                       \
    FIELD(MinMaxRange, chasmRampIn, MinMaxRange(-50.0f, -40.0f))      \
    FIELD(MinMaxRange, chasmRampOut, MinMaxRange(0.0f, 10.0f))        \
    FIELD(float, chasmAnchor, 0.2f)                                   \
    FIELD(float, slowMotionStart, 0.0f)                               \
    FIELD(float, slowMotionEnd, 5.0f)                                 \
    FIELD(MinMaxRange, slowMotionRange, MinMaxRange(1.0f, 0.3f))      \
    FIELD(bool, relaxAnchorOverChasm, true)                           \
    FIELD(bool, flattenOverChasm, false)                              \
    FIELD(bool, lockFieldOfView, false)                               \
    FIELD(MinMaxRange, speedFieldOfView, MinMaxRange(18.0f, 27.0f))   \
    FIELD(float, menuFieldOfView, 20.0f)                              \
    FIELD(float, pauseFieldOfView, 27.0f)                             \
    FIELD(float, chasmFieldOfView, 29.0f)                             \
    FIELD(float, maxPullBack, 40.0f)                                  \
    FIELD(int32_t, trackingEase, 0)                                   \
    FIELD(float, tracking, 0.0f)                                      \
    FIELD(int32_t, pauseEaseKind, 0)                                  \
    FIELD(FenraEngine::AnimationCurve*, pauseCurve, nullptr)          \
    FIELD(float, pauseAmount, 0.0f)                                   \
    FIELD(Vector3, pauseOffset, Vector3(0.0f, 50.0f, 0.0f))           \
    FIELD(bool, useAlternatePauseOffset, false)                       \
    FIELD(Vector3, alternatePauseOffset, Vector3(-50.0f, 0.0f, 0.0f)) \
    FIELD(FenraEngine::Transform*, menuTarget, nullptr)               \
    FIELD(FenraEngine::Transform*, follower, nullptr)                 \
    FIELD(PlayerController*, player, nullptr)                         \
    FIELD(FenraEngine::Transform*, playerTransform, nullptr)          \
    FIELD(FenraEngine::Camera*, measuringCamera, nullptr)             \
    FIELD(BlurEffect*, blurEffect, nullptr)
    GAME_CONTENT_FIELDS(CameraController, GAME_CAMERA_CONTROLLER_FIELDS)

    // Runtime state.
    float chasmWeight;
    MinMaxRange fittedSpeedFieldOfView;
    float fittedMenuFieldOfView;
    float fittedPauseFieldOfView;
    float fittedChasmFieldOfView;
    bool slowMotion;
    bool wasSlowMotion;
    float startFieldOfView;
    Vector3 startPosition;
    Vector3 followerStartPosition;
    bool following;
    float targetFieldOfView;
    Vector3 targetPosition;
    Vector3 followerTargetPosition;
    // The pause push set on the camera last frame (zero without one).
    Vector3 pushApplied;
    float baseDepth;
    float slowMotionFactor;
    TimeScaleRequest* timeScaleSlot;
    float anchor;
    float heightOffset;
    float pullBack;
    orrery::ArrayOf<int32_t>* shakeTweenIds;
    float viewWidth;
    float maxViewWidth;
    Bounds nearBounds;
    Bounds farBounds;
    float currentFieldOfView;
    FenraEngine::GameObject* cachedGameObject;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Camera* mainCamera;

    // What the camera sees at depth 0, and at the item spawner's depth.
    Bounds GetViewBounds() { return nearBounds; }
    Bounds GetItemViewBounds() { return farBounds; }
    // What the camera sees now at world depth z, measured when asked.
    Bounds GetViewPoint(float depth);

    void Start() { Setup(); }
    // After the player has moved in the frame.
    void LateUpdate() { StepFrame(); }
    void Setup();
    void StepFrame();
    void UpdateFraming(float dt);
    void RefitFieldOfViews();
    float FitFieldOfView(float referenceFieldOfView);
    static float ToReferenceFieldOfView(float fieldOfView, float aspect);
    void SetFieldOfView(float fieldOfView);
    void SetCameraFieldOfView(float fieldOfView);
    float GetFieldOfView() { return currentFieldOfView; }
    float GetSpeedFovMin() { return fittedSpeedFieldOfView.min; }
    float GetSpeedFovMax() { return fittedSpeedFieldOfView.max; }
    float GetPauseFov() { return fittedPauseFieldOfView; }
    FenraEngine::Camera* GetMainCamera();
    Bounds ComputeViewBounds(float depth, float fieldOfView);
    Bounds GetWidestBounds(float extraDepth);
    // How far x lies outside the far (or near) view bounds in x; 0 inside or on an edge.
    static float GetViewEdge(bool far, float x);
    void Shake(float angle, float duration);
    void CancelTweens();
    void SetZoomed(bool follow, float duration, float fieldOfView);
    void SetTracking(float t) { tracking = t; }
    void OnSlowMotionChanged();
    // The weight (0..1) of a chasm from start to end for a player at x.
    float ChasmWeightAt(float start, float end, float x) const;
    void Construct();

private:
    FenraEngine::Transform* OwnTransform();
    void ReadItemSpawnerDepths(float* farDepth, float* viewMargin);
};
}
