/*
 * Builds, at compile time, the field and method tables through which the runtime knows the camera
 * classes by name, then lists the classes themselves in one macro. A field table starts from the
 * list its class generates from its own field macro; where a class also has plain members to
 * expose, WithContentFields adds them with the kRuntime flags. The GAME_CAMERA_CLASSES entries
 * point at these tables, so a table and its entry have to change together. A method or plain
 * member added to a class stays unknown to the runtime until it is added here by hand.
 */
#pragma once

// Registration tables of the camera rig, its helpers and the game's time scale, listed by the game's assembly.

#include "Game/Presentation/BlurEffect.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Presentation/CameraHelpers.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Platform/Orrery/Registration.h"

namespace Game::camera_tables
{
// Marks state that is visible but not stored with the scene. The fitted fields of view show why:
// Setup computes them from the device's aspect, so a stored value would be wrong on another
// screen.
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;
// Tuning values such as maxPullBack arrive through ContentFieldDefinitions, so a new one needs
// only a line in the class's field macro. The entries below are the members declared outside that
// macro, in the order of their declaration.
inline constexpr auto kCameraControllerFields = WithContentFields(CameraController::ContentFieldDefinitions(), {
    ORRERY_FIELD(CameraController, chasmWeight, kRuntime),
    ORRERY_FIELD(CameraController, fittedSpeedFieldOfView, kRuntime),
    ORRERY_FIELD(CameraController, fittedMenuFieldOfView, kRuntime),
    ORRERY_FIELD(CameraController, fittedPauseFieldOfView, kRuntime),
    ORRERY_FIELD(CameraController, fittedChasmFieldOfView, kRuntime),
    ORRERY_FIELD(CameraController, slowMotion, kRuntime),
    ORRERY_FIELD(CameraController, wasSlowMotion, kRuntime),
    ORRERY_FIELD(CameraController, startFieldOfView, kRuntime),
    ORRERY_FIELD(CameraController, startPosition, kRuntime),
    ORRERY_FIELD(CameraController, followerStartPosition, kRuntime),
    ORRERY_FIELD(CameraController, following, kRuntime),
    ORRERY_FIELD(CameraController, targetFieldOfView, kRuntime),
    ORRERY_FIELD(CameraController, targetPosition, kRuntime),
    ORRERY_FIELD(CameraController, followerTargetPosition, kRuntime),
    ORRERY_FIELD(CameraController, pushApplied, kRuntime),
    ORRERY_FIELD(CameraController, baseDepth, kRuntime),
    ORRERY_FIELD(CameraController, slowMotionFactor, kRuntime),
    ORRERY_FIELD(CameraController, timeScaleSlot, kRuntime),
    ORRERY_FIELD(CameraController, anchor, kRuntime),
    ORRERY_FIELD(CameraController, heightOffset, kRuntime),
    ORRERY_FIELD(CameraController, pullBack, kRuntime),
    ORRERY_FIELD(CameraController, shakeTweenIds, kRuntime),
    ORRERY_FIELD(CameraController, viewWidth, kRuntime),
    ORRERY_FIELD(CameraController, maxViewWidth, kRuntime),
    ORRERY_FIELD(CameraController, nearBounds, kRuntime),
    ORRERY_FIELD(CameraController, farBounds, kRuntime),
    ORRERY_FIELD(CameraController, currentFieldOfView, kRuntime),
    ORRERY_FIELD(CameraController, cachedGameObject, kRuntime),
    ORRERY_FIELD(CameraController, cachedTransform, kRuntime),
    ORRERY_FIELD(CameraController, mainCamera, kRuntime)});
// SetTracking has to stay listed under this exact name with its single float: SetZoomed builds the
// tween's delegate from the text "SetTracking" and an argument count of 1. Helpers such as Setup
// and StepFrame are called directly from C++ and have no entry.
inline constexpr orrery::MethodDefinition kCameraControllerMethods[] = {
    ORRERY_CONSTRUCTOR(CameraController, Construct), ORRERY_METHOD(CameraController, Start),
    ORRERY_METHOD(CameraController, LateUpdate), ORRERY_METHOD(CameraController, SetTracking),
    ORRERY_METHOD(CameraController, GetViewBounds), ORRERY_METHOD(CameraController, GetViewEdge),
    ORRERY_METHOD(CameraController, FitFieldOfView), ORRERY_METHOD(CameraController, SetZoomed),
    ORRERY_METHOD(CameraController, Shake), ORRERY_METHOD(CameraController, CancelTweens)};

// No plain members are added, so the class's own list is the whole table. CameraController reads
// and writes one of these fields, value, through its timeScaleSlot.
inline constexpr auto kTimeScaleRequestFields = TimeScaleRequest::ContentFieldDefinitions();
// The class entry gives this type orrery::Object as parent rather than a behaviour, so Start is
// here an ordinary method that runs when some code calls it.
inline constexpr orrery::MethodDefinition kTimeScaleRequestMethods[] = {ORRERY_CONSTRUCTOR(TimeScaleRequest, Construct),
                                                                         ORRERY_METHOD(TimeScaleRequest, Start),
                                                                         ORRERY_METHOD(TimeScaleRequest, IsInUse)};
// baseFixedStep is the one member exposed beyond the content fields, and as runtime state it is
// not stored.
inline constexpr auto kTimeScaleControllerFields = WithContentFields(TimeScaleController::ContentFieldDefinitions(), {
    ORRERY_FIELD(TimeScaleController, baseFixedStep, kRuntime)});
// These two live in the separate Statics struct, not in an instance, and are described relative to
// it. The class entry must therefore also pass sizeof(TimeScaleController::Statics) as staticSize;
// a static added to the struct is covered by that size but still needs its own line here.
inline constexpr orrery::FieldDefinition kTimeScaleStatics[] = {
    ORRERY_STATIC_FIELD(TimeScaleController::Statics, gameDelta, orrery::kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(TimeScaleController::Statics, shaderTime, orrery::kFieldPublic | orrery::kFieldStatic)};
// GetRequest is the way in for clients: CameraController::Setup calls it with its game object and
// keeps the slot it gets back.
inline constexpr orrery::MethodDefinition kTimeScaleControllerMethods[] = {
    ORRERY_CONSTRUCTOR(TimeScaleController, Construct), ORRERY_METHOD(TimeScaleController, Start),
    ORRERY_METHOD(TimeScaleController, OnEnable),       ORRERY_METHOD(TimeScaleController, OnDisable),
    ORRERY_METHOD(TimeScaleController, OnSceneLoaded),  ORRERY_METHOD(TimeScaleController, Update),
    ORRERY_METHOD(TimeScaleController, LateUpdate),     ORRERY_METHOD(TimeScaleController, GetRequest),
    ORRERY_METHOD(TimeScaleController, GetFrameStep),   ORRERY_METHOD(TimeScaleController, SetHoldDelta),
    ORRERY_METHOD(TimeScaleController, ResetSlots),     ORRERY_METHOD(TimeScaleController, Init)};

inline constexpr auto kAspectWatcherFields = CameraAspectWatcher::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kAspectWatcherMethods[] = {ORRERY_CONSTRUCTOR(CameraAspectWatcher, Construct),
    ORRERY_METHOD(CameraAspectWatcher, Start), ORRERY_METHOD(CameraAspectWatcher, Update), ORRERY_METHOD(CameraAspectWatcher, Refit)};
// The three added members are working values of the follower, exposed for inspection but kept out
// of the stored content.
inline constexpr auto kPositionFollowerFields = WithContentFields(PositionFollower::ContentFieldDefinitions(), {
    ORRERY_FIELD(PositionFollower, targetPosition, kRuntime),
    ORRERY_FIELD(PositionFollower, ownPosition, kRuntime),
    ORRERY_FIELD(PositionFollower, result, kRuntime)});
inline constexpr orrery::MethodDefinition kPositionFollowerMethods[] = {
    ORRERY_CONSTRUCTOR(PositionFollower, Construct), ORRERY_METHOD(PositionFollower, Start), ORRERY_METHOD(PositionFollower, Update)};
inline constexpr auto kUiFollowerFields = WorldTargetUiFollower::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kUiFollowerMethods[] = {
    ORRERY_CONSTRUCTOR(WorldTargetUiFollower, Construct), ORRERY_METHOD(WorldTargetUiFollower, Start),
    ORRERY_METHOD(WorldTargetUiFollower, Update), ORRERY_METHOD(WorldTargetUiFollower, GetUiPosition),
    ORRERY_METHOD(WorldTargetUiFollower, GetCamera)};
inline constexpr auto kOcclusionFaderFields = OcclusionFader::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kOcclusionFaderMethods[] = {
    ORRERY_CONSTRUCTOR(OcclusionFader, Construct), ORRERY_METHOD(OcclusionFader, Update),
    ORRERY_METHOD(OcclusionFader, OnDrawGizmos), ORRERY_METHOD(OcclusionFader, GetCamera)};
inline constexpr auto kMirroredCameraFields = MirroredCamera::ContentFieldDefinitions();
// OnPreCull, OnPreRender and OnPostRender are camera callbacks that run in this order around one
// render, so state changed in an earlier one can be put back in the last.
inline constexpr orrery::MethodDefinition kMirroredCameraMethods[] = {ORRERY_CONSTRUCTOR(MirroredCamera, Construct),
    ORRERY_METHOD(MirroredCamera, Awake), ORRERY_METHOD(MirroredCamera, OnPreCull), ORRERY_METHOD(MirroredCamera, OnPreRender),
    ORRERY_METHOD(MirroredCamera, OnPostRender)};
inline constexpr auto kTextureGrabFields = WithContentFields(GlobalTextureGrab::ContentFieldDefinitions(), {
    ORRERY_FIELD(GlobalTextureGrab, grabTexture, kRuntime)});
// Grab is not an engine callback; it runs only when something calls it.
inline constexpr orrery::MethodDefinition kTextureGrabMethods[] = {ORRERY_CONSTRUCTOR(GlobalTextureGrab, Construct),
                                                                   ORRERY_METHOD(GlobalTextureGrab, Grab)};
}

// Entry for a class that derives directly from ScriptBehaviour and has no statics. Pass the bare
// table names, since the macro adds camera_tables:: itself. The registered name is the C++ class
// name turned into text, so renaming the class renames it for the runtime too.
#define GAME_CAMERA_BEHAVIOUR(Type, fieldTable, methodTable)                                                          \
    {.namespaceName = "", .name = #Type, ORRERY_CLASS(Type), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, \
     .fields = camera_tables::fieldTable, .methods = camera_tables::methodTable}

// Expands to a comma-separated run of class entries without a comma at the end, so the list that
// uses it supplies the separators around it. The names are relative to Game, so it has to be
// expanded where camera_tables and the classes can be found unqualified. The first three entries
// are written out because GAME_CAMERA_BEHAVIOUR cannot express them: the two controllers derive
// from their own Singleton instantiation, and TimeScaleRequest is a serializable plain object.
#define GAME_CAMERA_CLASSES                                                                                          \
    {.namespaceName = "", .name = "CameraController", ORRERY_CLASS(CameraController),                                \
     .parent = &orrery::ClassOf<Singleton<CameraController>>, .fields = camera_tables::kCameraControllerFields,       \
     .methods = camera_tables::kCameraControllerMethods},                                                            \
        {.namespaceName = "", .name = "TimeScaleRequest", ORRERY_CLASS(TimeScaleRequest),                            \
         .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
         .fields = camera_tables::kTimeScaleRequestFields, .methods = camera_tables::kTimeScaleRequestMethods},      \
        {.namespaceName = "", .name = "TimeScaleController", ORRERY_CLASS(TimeScaleController),                      \
         .parent = &orrery::ClassOf<Singleton<TimeScaleController>>, .fields = camera_tables::kTimeScaleControllerFields, \
         .methods = camera_tables::kTimeScaleControllerMethods, .staticSize = sizeof(TimeScaleController::Statics),  \
         .staticFields = camera_tables::kTimeScaleStatics},                                                          \
        GAME_CAMERA_BEHAVIOUR(CameraAspectWatcher, kAspectWatcherFields, kAspectWatcherMethods),                     \
        GAME_CAMERA_BEHAVIOUR(PositionFollower, kPositionFollowerFields, kPositionFollowerMethods),                  \
        GAME_CAMERA_BEHAVIOUR(WorldTargetUiFollower, kUiFollowerFields, kUiFollowerMethods),                         \
        GAME_CAMERA_BEHAVIOUR(OcclusionFader, kOcclusionFaderFields, kOcclusionFaderMethods),                        \
        GAME_CAMERA_BEHAVIOUR(MirroredCamera, kMirroredCameraFields, kMirroredCameraMethods),                        \
        GAME_CAMERA_BEHAVIOUR(GlobalTextureGrab, kTextureGrabFields, kTextureGrabMethods)
