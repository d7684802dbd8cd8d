#pragma once

// Procedural motion for scenery: a constant drift, and a child that sways
// against its parent's acceleration and follows its rotation.

#include "Game/Util/ContentFields.h"
#include "Game/Util/ValueRanges.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class ConstantMover : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_CONSTANT_MOVER_FIELDS(FIELD)                                   \
    /* The own transform when empty. */                                     \
    FIELD(FenraEngine::Transform*, moved, nullptr)                          \
    /* In the moved object's own axes, per second. */                       \
    FIELD(FenraEngine::Vector3, velocity, {})                               \
    FIELD(bool, randomVelocity, false)                                      \
    FIELD(orrery::ArrayOf<FenraEngine::Vector3>*, velocityChoices, nullptr)
    GAME_CONTENT_FIELDS(ConstantMover, GAME_CONSTANT_MOVER_FIELDS)
    void Construct() { SetContentDefaults(); }

    void Start();
    void Update();
};

class ParentSway : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kTowardRotation = 0;
    static constexpr int32_t kFollowParent = 1;

#define GAME_PARENT_SWAY_FIELDS(FIELD)                                    \
    FIELD(bool, rotate, false)                                            \
    FIELD(int32_t, rotationMode, kFollowParent)                           \
    FIELD(float, rotationSpeed, 2.5f)                                     \
    /* Degrees: the fixed rotation, or the offset before the parent's. */ \
    FIELD(FenraEngine::Vector3, eulerOffset, {})                          \
    FIELD(bool, clampRoll, false)                                         \
    FIELD(MinMaxRange, rollRange, MinMaxRange(0.0f, 360.0f))              \
    FIELD(bool, swayX, false)                                             \
    FIELD(bool, swayY, false)                                             \
    FIELD(bool, swayZ, false)                                             \
    FIELD(FenraEngine::Vector3, worldOffset, {})                          \
    FIELD(float, swayAmount, 1.0f)                                        \
    FIELD(float, returnSpeed, 5.0f)                                       \
    FIELD(MinMaxRange, accelerationRange, MinMaxRange(-80.0f, 80.0f))     \
    /* At least 3 samples are used. */                                    \
    FIELD(int32_t, historySize, 8)
    GAME_CONTENT_FIELDS(ParentSway, GAME_PARENT_SWAY_FIELDS)
    FenraEngine::Quaternion smoothedRotation;
    FenraEngine::Transform* parent;
    FenraEngine::Transform* cachedTransform;
    FenraEngine::Vector3 acceleration;
    orrery::ArrayOf<FenraEngine::Vector3>* positions;
    orrery::ArrayOf<float>* times;
    int32_t sampleCount;
    FenraEngine::Vector3 displacement;

    // Degrees in [0, 360); ranges around 0 work.
    static float ClampAngle(float angle, float min, float max);
    // False while the window is not full or two samples share a time.
    bool EstimateAcceleration(FenraEngine::Vector3 parentPosition);

    void Awake();
    void OnEnable();
    void Update();
    void Construct();

private:
    void RotationStep(float frameTime);
    void SwayStep(float frameTime);
};
}
