#pragma once

// Small behaviours around cameras: an aspect watcher that refits the camera
// controller, a position follower, an interface element kept over a world
// object, a fader driven by height and by how much of a ring around its
// target lies behind 2D colliders, a mirrored camera and a downsampled
// global texture grab.

#include <cstdint>

#include "Game/Presentation/PresentationTexts.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Kits/UIKit/Element.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
class VertexGradient;

// Refits the camera controller's fields of view whenever its camera's aspect changes.
class CameraAspectWatcher : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_CAMERA_ASPECT_WATCHER_FIELDS(FIELD)        \
    FIELD(float, lastAspect, 0.0f)                      \
    FIELD(FenraEngine::Camera*, watchedCamera, nullptr)
    GAME_CONTENT_FIELDS(CameraAspectWatcher, GAME_CAMERA_ASPECT_WATCHER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
    void Update();
    static void Refit();
};

// Copies the chosen axes of a target's world position, plus an offset, onto its own object.
class PositionFollower : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_POSITION_FOLLOWER_FIELDS(FIELD)               \
    FIELD(bool, followMainCamera, false)                   \
    FIELD(FenraEngine::GameObject*, targetObject, nullptr) \
    FIELD(bool, followX, true)                             \
    FIELD(bool, followY, true)                             \
    FIELD(bool, followZ, true)                             \
    FIELD(FenraEngine::Vector3, offset, {})                \
    FIELD(FenraEngine::Camera*, mainCamera, nullptr)       \
    FIELD(FenraEngine::Transform*, target, nullptr)        \
    FIELD(FenraEngine::Transform*, ownTransform, nullptr)
    GAME_CONTENT_FIELDS(PositionFollower, GAME_POSITION_FOLLOWER_FIELDS)
    FenraEngine::Vector3 targetPosition;
    FenraEngine::Vector3 ownPosition;
    FenraEngine::Vector3 result;

    void Start();
    void Update();
    void Construct();
};

// Keeps an interface element over a world object, in the UI root's virtual units.
class WorldTargetUiFollower : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_WORLD_TARGET_UI_FOLLOWER_FIELDS(FIELD)       \
    FIELD(bool, followPlayer, false)                      \
    FIELD(FenraEngine::Transform*, target, nullptr)       \
    FIELD(orrery::String*, targetName, nullptr)           \
    FIELD(FenraEngine::Vector3, offset, {})               \
    FIELD(bool, roundToWholeUnits, true)                  \
    FIELD(FenraUI::Element*, visibilityRect, nullptr)     \
    FIELD(FenraEngine::Camera*, cachedCamera, nullptr)    \
    FIELD(FenraEngine::Transform*, ownTransform, nullptr)
    GAME_CONTENT_FIELDS(WorldTargetUiFollower, GAME_WORLD_TARGET_UI_FOLLOWER_FIELDS)

    void Start();
    void Update();
    // The element's local position for the target: (0, 0, 0), the centre, without one (or without the page manager's metrics).
    FenraEngine::Vector3 GetUiPosition(FenraEngine::Transform* followed);
    FenraEngine::Camera* GetCamera();
    void Construct();
};

// Scales and shifts its target by the target's parent's height above a
// reference, and fades a vertex gradient by that height and by the hidden
// share of a ring of points around the target.
class OcclusionFader : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_OCCLUSION_FADER_FIELDS(FIELD)                        \
    FIELD(MinMaxRange, heightRange, {})                           \
    FIELD(Vector3Range, scaleRange, {})                           \
    FIELD(Vector3Range, positionRange, {})                        \
    FIELD(FenraEngine::Transform*, reference, nullptr)            \
    FIELD(FenraEngine::Transform*, target, nullptr)               \
    FIELD(VertexGradient*, gradient, nullptr)                     \
    FIELD(bool, fadeWithHeight, false)                            \
    FIELD(bool, occlusionTest, false)                             \
    FIELD(int32_t, rayCount, 4)                                   \
    FIELD(float, sampleRadius, 0.0f)                              \
    FIELD(FenraEngine::LayerMask, occluderLayers, {})             \
    FIELD(float, smoothingTime, 0.1f)                             \
    FIELD(float, testInterval, 0.2f)                              \
    FIELD(FenraEngine::AnimationCurve*, visibilityCurve, nullptr) \
    FIELD(float, visibility, 1.0f)                                \
    FIELD(float, testTimer, 0.0f)                                 \
    FIELD(int32_t, hitCount, 0)                                   \
    FIELD(FenraEngine::Camera*, cachedCamera, nullptr)
    GAME_CONTENT_FIELDS(OcclusionFader, GAME_OCCLUSION_FADER_FIELDS)

    void Update();
    void OnDrawGizmos();
    FenraEngine::Camera* GetCamera();
    // The ring point at index, around centre.
    FenraEngine::Vector3 RingPoint(FenraEngine::Vector3 centre, int32_t index);
    // Where the camera sees the point at z = 0.
    FenraEngine::Vector3 ProjectToPlane(FenraEngine::Vector3 point);
    void RunRingTest();
    void Construct();
};

// Renders its camera mirrored left to right.
class MirroredCamera : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_MIRRORED_CAMERA_FIELDS(FIELD)             \
    FIELD(FenraEngine::Camera*, targetCamera, nullptr)
    GAME_CONTENT_FIELDS(MirroredCamera, GAME_MIRRORED_CAMERA_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Awake();
    void OnPreCull();
    void OnPreRender();
    void OnPostRender();
};

// Copies a render texture into a smaller temporary one and publishes it as a global shader texture.
class GlobalTextureGrab : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_GLOBAL_TEXTURE_GRAB_FIELDS(FIELD)                                                \
    FIELD(orrery::String*, globalTextureName, Text(presentation_texts::kGrabTextureProperty)) \
    FIELD(int32_t, downsample, 1)
    GAME_CONTENT_FIELDS(GlobalTextureGrab, GAME_GLOBAL_TEXTURE_GRAB_FIELDS)
    FenraEngine::RenderTexture* grabTexture;

    void Grab(FenraEngine::RenderTexture* source);
    void Construct();
};
}
