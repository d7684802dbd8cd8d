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

    float playerViewportX;
    float followerDepth;
    float heightFieldOfView;
    float heightOffsetScale;
    float maxHeightOffset;
    float timeScaleSpeed;
    float fieldOfViewSpeed;
    float anchorSpeed;
    float heightOffsetSpeed;
    float pullBackSpeed;
    float heightOffsetDropFactor;
    MinMaxRange chasmRampIn;
    MinMaxRange chasmRampOut;
    float chasmAnchor;
    float slowMotionStart;
    float slowMotionEnd;
    MinMaxRange slowMotionRange;
    bool relaxAnchorOverChasm;
    bool flattenOverChasm;
    bool lockFieldOfView;
    MinMaxRange speedFieldOfView;
    float menuFieldOfView;
    float pauseFieldOfView;
    float chasmFieldOfView;
    float maxPullBack;
    int32_t trackingEase;
    float tracking;
    int32_t pauseEaseKind;
    FenraEngine::AnimationCurve* pauseCurve;
    float pauseAmount;
    Vector3 pauseOffset;
    bool useAlternatePauseOffset;
    Vector3 alternatePauseOffset;
    FenraEngine::Transform* menuTarget;
    FenraEngine::Transform* follower;
    PlayerController* player;
    FenraEngine::Transform* playerTransform;
    FenraEngine::Camera* measuringCamera;
    BlurEffect* blurEffect;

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
