#pragma once

// Small pieces other world code builds on: a rotating joint of a chain
// solver, a test component comparing the two ways of finding the ground
// height under load, and a data asset naming a shader keyword.

#include <cstdint>

#include "Game/Flow/FlowTexts.h"
#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/ScriptableObject.h"

namespace Game
{
// A joint turned by a chain solver, which clamps the angle to [minAngle, maxAngle]
// and walks the joints from the last to the first.
class ChainJoint : public FenraEngine::ScriptBehaviour
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_CHAIN_JOINT_FIELDS(FIELD)           \
    FIELD(float, minAngle, -30.0f)               \
    FIELD(float, maxAngle, 30.0f)                \
    FIELD(Vector3, angles, {})                   \
    /* Euler weights of the joint's rotation. */ \
    FIELD(Vector3, axis, {})                     \
    FIELD(Vector3, restPosition, {})
    GAME_CONTENT_FIELDS(ChainJoint, GAME_CHAIN_JOINT_FIELDS)

    void Construct();
    void Awake() { StoreRestPose(); }
    void StoreRestPose();
    void SetAngle(float angle) { angles = axis * angle; }
    void ApplyAngles();
};

// For test scenes only: repeats its ground height query a thousand times a frame.
class GroundHeightProbe : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kAnalytic = 0;
    static constexpr int32_t kRayCast = 1;
    static constexpr int32_t kRepeats = 1000;
    static constexpr float kRayLift = 100.0f;

#define GAME_GROUND_HEIGHT_PROBE_FIELDS(FIELD)      \
    FIELD(int32_t, mode, 0)                         \
    FIELD(FenraEngine::LayerMask, groundLayers, {})
    GAME_CONTENT_FIELDS(GroundHeightProbe, GAME_GROUND_HEIGHT_PROBE_FIELDS)
    void Construct() { SetContentDefaults(); }
    // The last height found; not a number when the ray hit nothing.
    float height;
    FenraEngine::Transform* ownTransform;

    void Awake();
    void Update();
};

class ShaderKeywordSet : public FenraEngine::ScriptableObject
{
public:
#define GAME_SHADER_KEYWORD_SET_FIELDS(FIELD)                                          \
    FIELD(orrery::String*, keyword, Text(flow_texts::kFullShadersKeyword))             \
    FIELD(orrery::List<orrery::Object*>*, items, orrery::List<orrery::Object*>::New())
    GAME_CONTENT_FIELDS(ShaderKeywordSet, GAME_SHADER_KEYWORD_SET_FIELDS)

    void Construct();
};
}
