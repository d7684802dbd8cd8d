#pragma once

// A time-based ribbon behind a moving object, drawn without the engine's
// trail renderer: the object's position is sampled into trail points, and
// every few frames a mesh is rebuilt in which each point becomes two
// vertices spread across both the trail and the direction to the camera,
// coloured and sized by the point's age. Points are stored relative to a
// reference transform, so the trail follows that transform while the object
// moves within it.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"

namespace Game
{
class TrailPoint : public orrery::Object
{
public:
    // Game time.
    float creationTime;
    // Relative to the reference transform.
    FenraEngine::Vector3 position;
    // No ribbon segment joins this point to the next one.
    bool lineBreak;
};

class CameraFacingTrail : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_CAMERA_FACING_TRAIL_FIELDS(FIELD)                                                   \
    /* New points are recorded while set. */                                                     \
    FIELD(bool, emitting, true)                                                                  \
    /* 0: emit until switched off; above 0: counts down and stops the emission at 0 or below. */ \
    FIELD(float, emitDuration, 0.0f)                                                             \
    FIELD(FenraEngine::Material*, material, nullptr)                                             \
    /* Seconds a point lives. */                                                                 \
    FIELD(float, lifetime, 1.0f)                                                                 \
    /* Over the life fraction; none: white fading to transparent. */                             \
    FIELD(orrery::ArrayOf<FenraEngine::Color>*, colors, nullptr)                                 \
    /* Over the life fraction; none: 1. */                                                       \
    FIELD(orrery::ArrayOf<float>*, widths, nullptr)                                              \
    /* U per unit of accumulated trail length. */                                                \
    FIELD(float, uvLengthScale, 0.01f)                                                           \
    /* Clear: squared segment lengths are accumulated. */                                        \
    FIELD(bool, preciseUvLength, true)                                                           \
    /* Screen movement of the end points that forces a rebuild. */                               \
    FIELD(int32_t, rebuildScreenDistance, 6)                                                     \
    /* Seconds after which the mesh is rebuilt anyway. */                                        \
    FIELD(float, rebuildInterval, 0.1f)                                                          \
    FIELD(float, minPointSpacing, 0.1f)                                                          \
    FIELD(float, maxPointSpacing, 10.0f)                                                         \
    /* Degrees: a sharper bend adds a point instead of moving the newest. */                     \
    FIELD(float, maxBendAngle, 3.0f)                                                             \
    /* Destroy the trail and the own object once emission stopped and no point is left. */       \
    FIELD(bool, destroyWhenEmpty, false)                                                         \
    FIELD(FenraEngine::Transform*, referenceTransform, nullptr)
    GAME_CONTENT_FIELDS(CameraFacingTrail, GAME_CAMERA_FACING_TRAIL_FIELDS)
    // Oldest first.
    orrery::List<TrailPoint*>* points;
    FenraEngine::GameObject* trailObject;
    // Relative position where the newest point was added.
    Vector3 lastPosition;
    // Of the oldest and the newest point at the last rebuild.
    Vector3 lastScreenPositionA;
    Vector3 lastScreenPositionB;
    float lastRebuildTime;
    bool emittedLastFrame;
    FenraEngine::Camera* cachedCamera;

    void Start() { CreateTrailObject(); }
    void OnDestroy() { DestroyTrailObject(); }
    void Update() { UpdateTrail(); }
    // The trail object under the reference transform, with its mesh filter and renderer.
    void CreateTrailObject();
    void DestroyTrailObject();
    // The cached camera, or the main camera when it is gone.
    FenraEngine::Camera* GetCamera();
    void UpdateTrail();

    void Construct();

private:
    // The reference transform's position and rotation; the world origin without one.
    Vector3 ReferencePosition();
    FenraEngine::Quaternion ReferenceRotation();
    Vector3 RelativePosition();
    void AddPoint(Vector3 position, float now);
    // Whether the end points moved enough on screen, or the interval passed.
    bool NeedsRebuild(float now);
    void RebuildMesh(float now);
};
}
