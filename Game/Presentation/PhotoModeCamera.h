/*
 * Declares the camera's tunable content fields and its runtime state, with the engine's Awake,
 * Update and OnDisable forwarding to Setup, StepFrame and Exit. Positions come in three layers
 * that must be kept apart: pan is the raw offset changed by fingers and glide, springTarget is
 * where the glide pulls it, and displayOffset is what is added to startLocalPosition for the
 * transform. Pan and the cage limits share one origin, the position recorded on the first frame.
 */
#pragma once

// The photo mode's camera on the main camera's object: one finger pans, two
// pinch to zoom and pan, a released pan glides on, and the camera is caged to
// the generated terrain with elastic walls and zoom limits that spring back.
// Unscaled time throughout (the world is paused); the game camera controller
// is off while it runs and takes over again after the return glide.

#include <cstdint>

#include "Game/Presentation/PhotoFieldHeadings.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Audio/AudioSource.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Rect.h"

namespace Game
{
class CameraController;

class PhotoModeCamera : public FenraEngine::ScriptBehaviour
{
public:
    // One sixtieth of a second. StepPhysics divides by 60 on its own, so the two have to change
    // together.
    static constexpr float kStep = 0.016666668f;

    struct Statics
    {
        PhotoModeCamera* instance;
    };
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<PhotoModeCamera>()); }

// The two divisors must not be zero, velocitySampleCount must be at least 1, and glideFriction is
// the share of speed lost per physics step. The soft factors multiply the zoom limits, so an
// elastic zone exists only while softZoomOutFactor is below 1 and softZoomInFactor is above 1.
// horizontalCage holds offsets from the start position, the left edge in x and the right edge in
// y.
#define GAME_PHOTO_MODE_CAMERA_FIELDS(FIELD)                                                                                                           \
    FIELD(bool, active, false)                                                                                                                         \
    FIELD(FenraEngine::Vector2, horizontalCage, (FenraEngine::Vector2{-33.5f, 37.0f}), orrery::kFieldPublic, kHeader<photo_headings::kViewportCaging>) \
    FIELD(FenraEngine::Vector2, verticalCage, (FenraEngine::Vector2{24.9f, 42.2f}))                                                                    \
    FIELD(float, terrainMargin, 22.0f)                                                                                                                 \
    FIELD(float, zoomOutFactor, 1.1f)                                                                                                                  \
    FIELD(float, zoomInFactor, 0.9f)                                                                                                                   \
    FIELD(float, minGlideSpeed, 0.1f, orrery::kFieldPublic, kHeader<photo_headings::kPanVelocity>)                                                     \
    FIELD(float, minGlideSpeedAfterPinch, 0.2f)                                                                                                        \
    FIELD(float, pinchCooldown, 0.3f)                                                                                                                  \
    FIELD(float, glideFriction, 0.1f)                                                                                                                  \
    FIELD(float, velocitySampleCount, 5.0f)                                                                                                            \
    FIELD(FenraEngine::Vector2, springMargin, (FenraEngine::Vector2{0.1f, 0.1f}), orrery::kFieldPublic, kHeader<photo_headings::kPanSpringback>)       \
    FIELD(float, panSpringDivisor, 10.0f)                                                                                                              \
    FIELD(float, softZoomOutFactor, 0.9f, orrery::kFieldPublic, kHeader<photo_headings::kZoomSpringback>)                                              \
    FIELD(float, softZoomInFactor, 1.1f)                                                                                                               \
    FIELD(float, zoomSpringDivisor, 10.0f)                                                                                                             \
    FIELD(FenraEngine::AudioSource*, zoomSound, nullptr)                                                                                               \
    FIELD(float, zoomInPitch, 1.1f)                                                                                                                    \
    FIELD(float, zoomOutPitch, 0.9f)
    GAME_CONTENT_FIELDS(PhotoModeCamera, GAME_PHOTO_MODE_CAMERA_FIELDS)

    FenraEngine::Camera* targetCamera;
    CameraController* cameraController;
    // Set on the first frame that runs and cleared by Exit, which does nothing without it.
    bool initialised;
    // Lets FitToScreen notice the frame in which the fingers have lifted.
    bool touching;
    // Set anew by each FitToScreen; StepPhysics moves pan only while it is true.
    bool gliding;
    bool zoomSpringback;
    FenraEngine::Vector3 pan;
    FenraEngine::Vector3 springTarget;
    FenraEngine::Vector3 displayOffset;
    // Both edges are fixed by Initialise and do not follow later changes to the content fields or
    // the terrain.
    float cageMinX;
    float cageMaxX;
    FenraEngine::Bounds terrainBounds;
    // Also the end point of the return glide, which is why Exit may shift it to the paused view.
    FenraEngine::Vector3 startLocalPosition;
    float startFieldOfView;
    FenraEngine::Vector3 exitPosition;
    float exitFieldOfView;
    // Both limits are recomputed each frame, since the maximum depends on the camera's distance
    // and the screen's shape.
    float maxFieldOfView;
    float minFieldOfView;
    // Null while no pinch runs.
    orrery::ArrayOf<FenraEngine::Vector2>* pinchStartPositions;
    orrery::ArrayOf<FenraEngine::Vector2>* pinchLastPositions;
    float pinchStartFieldOfView;
    FenraEngine::Vector2 pinchStartPan;
    // Size of the view when the pinch began, used to turn finger movement in pixels into pan.
    FenraEngine::Vector2 pinchStartViewSize;
    // Screen heights per second.
    FenraEngine::Vector2 velocity;
    // Oldest first.
    orrery::List<FenraEngine::Vector2>* velocitySamples;
    // Seconds left after a pinch in which a single finger adds no velocity samples and a release
    // needs minGlideSpeedAfterPinch to glide.
    float pinchCooldownTimer;
    // Unscaled time not yet spent on steps, less than kStep once a frame's loop has ended.
    float stepAccumulator;
    float lastFieldOfView;
    float pitch;
    int32_t zoomSoundHold;
    // The zoom sound's state as the camera set it.
    bool zoomSoundPlaying;

    void Setup();
    void StepFrame();
    void Exit();
    void SetReturnBlend(float t);
    void OnReturnComplete();
    void FitToScreen();
    void StepPhysics();
    void AddVelocitySample(FenraEngine::Vector2 sample);
    void ClearVelocitySamples();
    void UpdateZoomSound();
    // The elastic curve: from 0 to band it rises to band / 2, slope 1 at 0 and 0 at band.
    static float SoftLimit(float x, float band);

    void Awake() { Setup(); }
    void Update() { StepFrame(); }
    void OnDisable() { Exit(); }
    void Construct();

private:
    void Initialise();
    void Cage(FenraEngine::Vector2 view);
    bool IsZoomSoundPlaying();
    void SetZoomSoundPlaying(bool playing);
    void SetZoomSoundPitch(float value);
};
}
