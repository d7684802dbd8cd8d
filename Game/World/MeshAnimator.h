#pragma once

// A world object that dents when hit: given a hit point and a strength, it
// pushes the vertices of its own mesh copy near that point outwards along
// their position vectors and lets them spring back over a short time by a
// curve, and plays the object's impact sound.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/Util/CurveValues.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class MovingGrindPoint;

class MeshAnimator : public ResettableBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

    // A strength is divided by this into the push factor.
    static constexpr float kStrengthScale = 150.0f;
    // A floating mover's motion clock goes back this much on a hit.
    static constexpr float kMoverSetBack = 2.0f;

#define GAME_MESH_ANIMATOR_FIELDS(FIELD)                                                                         \
    FIELD(FenraEngine::MeshFilter*, meshFilter, nullptr)                                                         \
    FIELD(float, maxStrength, 0.1f)                                                                              \
    FIELD(float, duration, 1.5f)                                                                                 \
    FIELD(FenraEngine::AnimationCurve*, strengthOverTime, (CurveOf({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}))) \
    FIELD(FenraEngine::AnimationCurve*, falloff, (CurveOf({{0.0f, 0.0f}, {1.0f, 1.0f}})))                        \
    FIELD(float, radius, 2.0f)                                                                                   \
    FIELD(orrery::String*, soundEvent, nullptr)                                                                  \
    FIELD(FenraEngine::Mesh*, sourceMesh, nullptr)                                                               \
    FIELD(MovingGrindPoint*, mover, nullptr)                                                                     \
    FIELD(orrery::List<int32_t>*, excludedVertices, orrery::List<int32_t>::New())
    GAME_CONTENT_FIELDS(MeshAnimator, GAME_MESH_ANIMATOR_FIELDS)
    orrery::ArrayOf<Vector3>* restVertices;
    orrery::ArrayOf<Vector3>* directions;
    orrery::ArrayOf<Vector3>* workingVertices;
    orrery::ArrayOf<float>* distances;
    bool initialized;
    bool playing;
    // The animation's hit point (world) and push factor, set when it starts.
    Vector3 hitPoint;
    float strength;

    void Construct();
    void Start() { Prepare(); }
    void ExtraReset() override { Prepare(); }

    // Starts the dent at the world point; ignored while one plays.
    void Play(float x, float y, float z, float hitStrength);
    void Prepare();
    void Init();
    void ResetMesh();
    orrery::Enumerator AnimateImpact();
    void OnDrawGizmos();
};
}
