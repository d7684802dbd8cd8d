#pragma once

// Registration tables of the game utilities' small components (the chain
// solver, the transform, presentation and relay components, the child
// builder and the group registry), one block of GAME_UTIL_CLASSES.

#include "Game/Util/ChainSolver2D.h"
#include "Game/Util/TransformComponents.h"
#include "Platform/Orrery/Registration.h"

namespace Game::component_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
inline constexpr uint32_t kSerializable = orrery::kTypePublic | orrery::kTypeSerializable;
inline constexpr uint32_t kRuntime = kFieldPublic | kFieldNotSerialized;

inline constexpr orrery::FieldDefinition kAngleLimitFields[] = {
    ORRERY_FIELD(AngleLimit2D, joint), ORRERY_FIELD(AngleLimit2D, min), ORRERY_FIELD(AngleLimit2D, max)};
inline constexpr orrery::FieldDefinition kChainSolverFields[] = {
    ORRERY_FIELD(ChainSolver2D, iterations),   ORRERY_FIELD(ChainSolver2D, weight),
    ORRERY_FIELD(ChainSolver2D, useTargetPoint), ORRERY_FIELD(ChainSolver2D, targetPoint),
    ORRERY_FIELD(ChainSolver2D, target),       ORRERY_FIELD(ChainSolver2D, endEffector),
    ORRERY_FIELD(ChainSolver2D, angleLimits),  ORRERY_FIELD(ChainSolver2D, limitLookup, kRuntime)};
inline constexpr orrery::MethodDefinition kChainSolverMethods[] = {
    ORRERY_CONSTRUCTOR(ChainSolver2D, Construct), ORRERY_METHOD(ChainSolver2D, OnValidate),
    ORRERY_METHOD(ChainSolver2D, Start),          ORRERY_METHOD(ChainSolver2D, Update),
    ORRERY_METHOD(ChainSolver2D, SignedAngle2D),  ORRERY_METHOD(ChainSolver2D, ClampAngle)};

inline constexpr orrery::FieldDefinition kAxisLockFields[] = {
    ORRERY_FIELD(PositionAxisLock, lockX), ORRERY_FIELD(PositionAxisLock, lockY), ORRERY_FIELD(PositionAxisLock, lockZ),
    ORRERY_FIELD(PositionAxisLock, startPosition), ORRERY_FIELD(PositionAxisLock, cachedTransform, kRuntime)};
inline constexpr orrery::MethodDefinition kAxisLockMethods[] = {ORRERY_METHOD(PositionAxisLock, Start),
                                                                ORRERY_METHOD(PositionAxisLock, Update)};
inline constexpr orrery::FieldDefinition kLookAtFields[] = {ORRERY_FIELD(LookAtTarget, target),
                                                            ORRERY_FIELD(LookAtTarget, cachedTransform, kRuntime)};
inline constexpr orrery::MethodDefinition kLookAtMethods[] = {ORRERY_METHOD(LookAtTarget, Awake),
                                                              ORRERY_METHOD(LookAtTarget, Update)};
inline constexpr orrery::FieldDefinition kScaleCopierFields[] = {ORRERY_FIELD(ScaleCopier, target),
                                                                 ORRERY_FIELD(ScaleCopier, cachedTransform, kRuntime)};
inline constexpr orrery::MethodDefinition kScaleCopierMethods[] = {ORRERY_METHOD(ScaleCopier, Start),
                                                                   ORRERY_METHOD(ScaleCopier, Update)};
inline constexpr orrery::FieldDefinition kFollowAnchorFields[] = {ORRERY_FIELD(FollowAnchor, anchor)};
inline constexpr orrery::FieldDefinition kTaggedFollowerFields[] = {
    ORRERY_FIELD(TaggedTransformFollower, followed), ORRERY_FIELD(TaggedTransformFollower, cachedTransform, kRuntime)};
inline constexpr orrery::MethodDefinition kTaggedFollowerMethods[] = {ORRERY_METHOD(TaggedTransformFollower, Awake),
                                                                      ORRERY_METHOD(TaggedTransformFollower, Update)};
inline constexpr orrery::FieldDefinition kPositionKeeperFields[] = {
    ORRERY_FIELD(LocalPositionKeeper, cachedTransform, kRuntime), ORRERY_FIELD(LocalPositionKeeper, storedLocalPosition)};
inline constexpr orrery::MethodDefinition kPositionKeeperMethods[] = {
    ORRERY_METHOD(LocalPositionKeeper, Start), ORRERY_METHOD(LocalPositionKeeper, Update),
    ORRERY_METHOD(LocalPositionKeeper, Restore)};
inline constexpr orrery::FieldDefinition kRotatorFields[] = {
    ORRERY_FIELD(Rotator, mode),       ORRERY_FIELD(Rotator, space),           ORRERY_FIELD(Rotator, source),
    ORRERY_FIELD(Rotator, eulerSpeed), ORRERY_FIELD(Rotator, useUnscaledTime), ORRERY_FIELD(Rotator, cachedTransform, kRuntime)};
inline constexpr orrery::MethodDefinition kRotatorMethods[] = {ORRERY_METHOD(Rotator, Awake), ORRERY_METHOD(Rotator, Update)};
inline constexpr orrery::FieldDefinition kRotationLagFields[] = {
    ORRERY_FIELD(RotationLag, cachedTransform, kRuntime), ORRERY_FIELD(RotationLag, target),
    ORRERY_FIELD(RotationLag, speed),                      ORRERY_FIELD(RotationLag, localState, kRuntime),
    ORRERY_FIELD(RotationLag, worldState, kRuntime),       ORRERY_FIELD(RotationLag, restLocalRotation, kRuntime),
    ORRERY_FIELD(RotationLag, returnToRest)};
inline constexpr orrery::MethodDefinition kRotationLagMethods[] = {
    ORRERY_CONSTRUCTOR(RotationLag, Construct), ORRERY_METHOD(RotationLag, Awake), ORRERY_METHOD(RotationLag, Start),
    ORRERY_METHOD(RotationLag, Update)};
inline constexpr orrery::FieldDefinition kRotatorGroupFields[] = {ORRERY_FIELD(RotatorGroup, storedFlag),
                                                                  ORRERY_FIELD(RotatorGroup, members, kRuntime)};
inline constexpr orrery::MethodDefinition kRotatorGroupMethods[] = {
    ORRERY_METHOD(RotatorGroup, Start),     ORRERY_METHOD(RotatorGroup, SetAllReturnToRest),
    ORRERY_METHOD(RotatorGroup, EnableAll), ORRERY_METHOD(RotatorGroup, DisableAll),
    ORRERY_METHOD(RotatorGroup, ApplyStored)};
inline constexpr orrery::FieldDefinition kRandomRotationFields[] = {
    ORRERY_FIELD(RandomRotation, euler), ORRERY_FIELD(RandomRotation, randomize), ORRERY_FIELD(RandomRotation, range)};
inline constexpr orrery::MethodDefinition kRandomRotationMethods[] = {ORRERY_METHOD(RandomRotation, Start)};
inline constexpr orrery::FieldDefinition kSmoothedFollowerFields[] = {
    ORRERY_FIELD(SmoothedFollower2D, target),      ORRERY_FIELD(SmoothedFollower2D, snapRange),
    ORRERY_FIELD(SmoothedFollower2D, speedRange),  ORRERY_FIELD(SmoothedFollower2D, cachedTransform, kRuntime),
    ORRERY_FIELD(SmoothedFollower2D, lastTarget, kRuntime), ORRERY_FIELD(SmoothedFollower2D, ownPosition, kRuntime),
    ORRERY_FIELD(SmoothedFollower2D, velocity, kRuntime)};
inline constexpr orrery::MethodDefinition kSmoothedFollowerMethods[] = {
    ORRERY_CONSTRUCTOR(SmoothedFollower2D, Construct), ORRERY_METHOD(SmoothedFollower2D, Start),
    ORRERY_METHOD(SmoothedFollower2D, ResetLocal),     ORRERY_METHOD(SmoothedFollower2D, Update)};
inline constexpr orrery::FieldDefinition kCurveAnimatorFields[] = {
    ORRERY_FIELD(CurvePositionAnimator, curveX),     ORRERY_FIELD(CurvePositionAnimator, curveY),
    ORRERY_FIELD(CurvePositionAnimator, curveZ),     ORRERY_FIELD(CurvePositionAnimator, period),
    ORRERY_FIELD(CurvePositionAnimator, cachedTransform, kRuntime), ORRERY_FIELD(CurvePositionAnimator, phase, kRuntime),
    ORRERY_FIELD(CurvePositionAnimator, basePosition, kRuntime),    ORRERY_FIELD(CurvePositionAnimator, gradient),
    ORRERY_FIELD(CurvePositionAnimator, alphaCurve), ORRERY_FIELD(CurvePositionAnimator, firstColor),
    ORRERY_FIELD(CurvePositionAnimator, otherColor)};
inline constexpr orrery::MethodDefinition kCurveAnimatorMethods[] = {ORRERY_METHOD(CurvePositionAnimator, Start),
                                                                     ORRERY_METHOD(CurvePositionAnimator, Update)};
}

// One behaviour with its field and method tables.
#define GAME_UTIL_BEHAVIOUR(T, fieldTable, methodTable)                                                              \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,   \
     .fields = component_tables::fieldTable, .methods = component_tables::methodTable}

#define GAME_UTIL_COMPONENT_CLASSES                                                                                  \
    {.namespaceName = "", .name = "AngleLimit2D", ORRERY_CLASS(AngleLimit2D), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = component_tables::kSerializable, .fields = component_tables::kAngleLimitFields},             \
        GAME_UTIL_BEHAVIOUR(ChainSolver2D, kChainSolverFields, kChainSolverMethods),                                 \
        GAME_UTIL_BEHAVIOUR(PositionAxisLock, kAxisLockFields, kAxisLockMethods),                                    \
        GAME_UTIL_BEHAVIOUR(LookAtTarget, kLookAtFields, kLookAtMethods),                                            \
        GAME_UTIL_BEHAVIOUR(ScaleCopier, kScaleCopierFields, kScaleCopierMethods),                                   \
        {.namespaceName = "", .name = "FollowAnchor", ORRERY_CLASS(FollowAnchor),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = component_tables::kFollowAnchorFields}, \
        GAME_UTIL_BEHAVIOUR(TaggedTransformFollower, kTaggedFollowerFields, kTaggedFollowerMethods),                 \
        GAME_UTIL_BEHAVIOUR(LocalPositionKeeper, kPositionKeeperFields, kPositionKeeperMethods),                     \
        GAME_UTIL_BEHAVIOUR(Rotator, kRotatorFields, kRotatorMethods),                                               \
        GAME_UTIL_BEHAVIOUR(RotationLag, kRotationLagFields, kRotationLagMethods),                                   \
        GAME_UTIL_BEHAVIOUR(RotatorGroup, kRotatorGroupFields, kRotatorGroupMethods),                                \
        GAME_UTIL_BEHAVIOUR(RandomRotation, kRandomRotationFields, kRandomRotationMethods),                          \
        GAME_UTIL_BEHAVIOUR(SmoothedFollower2D, kSmoothedFollowerFields, kSmoothedFollowerMethods),                  \
        GAME_UTIL_BEHAVIOUR(CurvePositionAnimator, kCurveAnimatorFields, kCurveAnimatorMethods)
