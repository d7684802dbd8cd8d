/*
 * Describes five classes to the Orrery runtime as constant data: their fields, methods, statics
 * and attributes. The tables in photo_tables come first, and GAME_PHOTO_CLASSES at the end ties
 * each one to its class, parent and sizes. Nothing runs here except RequireCamera, and that only
 * when its attribute is asked for. A member added to one of these classes needs its own entry in
 * the matching table, unless it is a content field, which arrives through the class's
 * ContentFieldDefinitions.
 */
#pragma once

// Registration tables of the photo mode (its camera and the two-finger tracker) and the screenshot share,
// listed by the game's assembly.

#include "Game/Presentation/PhotoModeCamera.h"
#include "Game/Presentation/ScreenshotShare.h"
#include "Game/Presentation/TwoFingerTracker.h"
#include "Game/Util/InspectorAttributes.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"

namespace Game::photo_tables
{
// For state that is built up while the game runs: public, but left out of serialized data. The
// content fields joined to these entries bring definitions of their own and do not take this flag
// from here.
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;

// The photo camera sits on the main camera's object.
inline orrery::Object* RequireCamera()
{
    // Allocation and construction are two steps, so the attribute must not be returned before
    // Construct has given it the Camera type.
    auto* attribute = orrery::New<FenraEngine::RequireComponent>();
    attribute->Construct(FenraEngine::SystemTypeOf<FenraEngine::Camera>());
    return attribute;
}
// Stores the address of RequireCamera rather than its result, so no attribute object is created
// while this table is initialised.
inline const orrery::AttributeDefinition kPhotoCameraAttributes[] = {
    {&orrery::ClassOf<FenraEngine::RequireComponent>, &RequireCamera}};

// ConditionalText lists no runtime fields, so its content definitions are used as they are,
// without WithContentFields. Like the other tables, this one is inline, so every source file that
// includes the header shares a single copy at one address.
inline constexpr auto kConditionalTextFields = ConditionalText::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kConditionalTextMethods[] = {ORRERY_CONSTRUCTOR(ConditionalText, Construct)};
// Joins the content fields with four runtime fields. Entries carry the member's own name, so
// renaming a member in ScreenshotShare means renaming it here as well.
inline constexpr auto kScreenshotShareFields = WithContentFields(ScreenshotShare::ContentFieldDefinitions(), {
    ORRERY_FIELD(ScreenshotShare, captured, kRuntime),
    ORRERY_FIELD(ScreenshotShare, capturedTexture, kRuntime),
    ORRERY_FIELD(ScreenshotShare, resultText, kRuntime),
    ORRERY_FIELD(ScreenshotShare, newBest, kRuntime)});
// Construct is entered through ORRERY_CONSTRUCTOR, which marks it as the constructor, and the
// remaining entries use ORRERY_METHOD. The same split holds for the photo camera's table below.
inline constexpr orrery::MethodDefinition kScreenshotShareMethods[] = {
    ORRERY_CONSTRUCTOR(ScreenshotShare, Construct),           ORRERY_METHOD(ScreenshotShare, OnEnable),
    ORRERY_METHOD(ScreenshotShare, OnDisable),                ORRERY_METHOD(ScreenshotShare, OnSceneLoaded),
    ORRERY_METHOD(ScreenshotShare, MakeCaptureRoutine),       ORRERY_METHOD(ScreenshotShare, MakeAfterRunCaptureRoutine),
    ORRERY_METHOD(ScreenshotShare, MakeShareRoutine),         ORRERY_METHOD(ScreenshotShare, MakeSaveToPhotosRoutine),
    ORRERY_METHOD(ScreenshotShare, WaitForFile),              ORRERY_METHOD(ScreenshotShare, GetFileName),
    ORRERY_METHOD(ScreenshotShare, GetPath),                  ORRERY_METHOD(ScreenshotShare, GetResultPath),
    ORRERY_METHOD(ScreenshotShare, GetPicturePath),           ORRERY_METHOD(ScreenshotShare, GetPhotoPath),
    ORRERY_METHOD(ScreenshotShare, GetMessage),               ORRERY_METHOD(ScreenshotShare, GetShareText),
    ORRERY_METHOD(ScreenshotShare, LoadPicture),              ORRERY_METHOD(ScreenshotShare, SavePng),
    ORRERY_METHOD(ScreenshotShare, IsFileUnavailable),        ORRERY_METHOD(ScreenshotShare, SaveToPhotos),
    ORRERY_METHOD(ScreenshotShare, ShareImage),               ORRERY_METHOD(ScreenshotShare, IsSupported),
    ORRERY_METHOD(ScreenshotShare, Subscribe),                ORRERY_METHOD(ScreenshotShare, Unsubscribe)};

// No flags are passed here, unlike the kRuntime entries above, so these fields take whatever
// ORRERY_FIELD gives by default. TrackedTouch has no method table, and its class entry sets only
// fields.
inline constexpr orrery::FieldDefinition kTrackedTouchFields[] = {
    ORRERY_FIELD(TrackedTouch, active), ORRERY_FIELD(TrackedTouch, startPosition),
    ORRERY_FIELD(TrackedTouch, previousPosition)};
// Static members are gathered in a nested Statics struct, and the entries refer to that struct
// instead of the class. The class entry takes its size from sizeof, so the storage grows by itself
// when a member is added, but the member is not described until it has a line here.
inline constexpr orrery::FieldDefinition kTrackerStatics[] = {
    ORRERY_STATIC_FIELD(TwoFingerTracker::Statics, fingerIds, orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(TwoFingerTracker::Statics, startPositions, orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(TwoFingerTracker::Statics, lastPositions, orrery::kFieldStatic)};
// The class entry for the tracker pairs these methods with the statics above and names no instance
// fields, so the finger data registered for it is shared and not held per object.
inline constexpr orrery::MethodDefinition kTrackerMethods[] = {
    ORRERY_METHOD(TwoFingerTracker, Update), ORRERY_METHOD(TwoFingerTracker, ScreenToFieldOfView),
    ORRERY_METHOD(TwoFingerTracker, AngleFromSize), ORRERY_METHOD(TwoFingerTracker, GetHorizontalFieldOfView)};

// Each entry listed here carries kRuntime, so the pan, zoom, pinch and velocity state is described
// to the runtime but not serialized. Settings that should be stored belong to the class's content
// fields, which are joined in front of this list by the same call.
inline constexpr auto kPhotoCameraFields = WithContentFields(PhotoModeCamera::ContentFieldDefinitions(), {
    ORRERY_FIELD(PhotoModeCamera, targetCamera, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, cameraController, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, initialised, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, touching, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, gliding, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, zoomSpringback, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, pan, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, springTarget, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, displayOffset, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, cageMinX, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, cageMaxX, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, terrainBounds, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, startLocalPosition, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, startFieldOfView, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, exitPosition, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, exitFieldOfView, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, maxFieldOfView, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, minFieldOfView, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, pinchStartPositions, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, pinchLastPositions, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, pinchStartFieldOfView, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, pinchStartPan, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, pinchStartViewSize, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, velocity, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, velocitySamples, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, pinchCooldownTimer, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, stepAccumulator, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, lastFieldOfView, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, pitch, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, zoomSoundHold, kRuntime),
    ORRERY_FIELD(PhotoModeCamera, zoomSoundPlaying, kRuntime)});
// The shared instance pointer carries kFieldStatic alone, without the public flag that kRuntime
// includes.
inline constexpr orrery::FieldDefinition kPhotoCameraStatics[] = {
    ORRERY_STATIC_FIELD(PhotoModeCamera::Statics, instance, orrery::kFieldStatic)};
inline constexpr orrery::MethodDefinition kPhotoCameraMethods[] = {
    ORRERY_CONSTRUCTOR(PhotoModeCamera, Construct), ORRERY_METHOD(PhotoModeCamera, Awake),
    ORRERY_METHOD(PhotoModeCamera, Update),         ORRERY_METHOD(PhotoModeCamera, OnDisable),
    ORRERY_METHOD(PhotoModeCamera, Setup),          ORRERY_METHOD(PhotoModeCamera, StepFrame),
    ORRERY_METHOD(PhotoModeCamera, Exit),           ORRERY_METHOD(PhotoModeCamera, SetReturnBlend),
    ORRERY_METHOD(PhotoModeCamera, OnReturnComplete), ORRERY_METHOD(PhotoModeCamera, FitToScreen),
    ORRERY_METHOD(PhotoModeCamera, StepPhysics),    ORRERY_METHOD(PhotoModeCamera, AddVelocitySample),
    ORRERY_METHOD(PhotoModeCamera, ClearVelocitySamples), ORRERY_METHOD(PhotoModeCamera, UpdateZoomSound),
    ORRERY_METHOD(PhotoModeCamera, SoftLimit)};
}

// Expands to five brace-enclosed class definitions with commas between them and none after the
// last, so a list that continues after the macro must add its own. The table names start at
// photo_tables, so it has to be expanded where namespace Game is searched. C++ wants designated
// initialisers in the order the struct declares its members, so a new one must go in its proper
// place. Members left out keep their defaults. Every line but the last ends in a backslash, and a
// line comment placed inside would swallow the lines that follow it.
#define GAME_PHOTO_CLASSES                                                                                            \
    {.namespaceName = "", .name = "ConditionalText", ORRERY_CLASS(ConditionalText),                                   \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable,   \
     .fields = photo_tables::kConditionalTextFields,                                                                  \
     .methods = photo_tables::kConditionalTextMethods},                                                               \
        {.namespaceName = "", .name = "ScreenshotShare", ORRERY_CLASS(ScreenshotShare),                               \
         .parent = &orrery::ClassOf<Singleton<ScreenshotShare>>, .fields = photo_tables::kScreenshotShareFields,      \
         .methods = photo_tables::kScreenshotShareMethods},                                                           \
    {.namespaceName = "", .name = "TrackedTouch", ORRERY_CLASS(TrackedTouch), .parent = &orrery::ClassOf<orrery::Object>, \
     .fields = photo_tables::kTrackedTouchFields},                                                                    \
        {.namespaceName = "", .name = "TwoFingerTracker", ORRERY_CLASS(TwoFingerTracker),                             \
         .parent = &orrery::ClassOf<orrery::Object>, .methods = photo_tables::kTrackerMethods,                        \
         .staticSize = sizeof(TwoFingerTracker::Statics), .staticFields = photo_tables::kTrackerStatics},             \
    {                                                                                                                 \
        .namespaceName = "", .name = "PhotoModeCamera", ORRERY_CLASS(PhotoModeCamera),                                \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = photo_tables::kPhotoCameraFields,         \
        .methods = photo_tables::kPhotoCameraMethods, .attributes = photo_tables::kPhotoCameraAttributes,             \
        .staticSize = sizeof(PhotoModeCamera::Statics), .staticFields = photo_tables::kPhotoCameraStatics             \
    }
