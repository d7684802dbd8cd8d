#pragma once

// Registration tables of the line helpers (rail crawler, perch line, trailing
// line) and the small movers, listed by the game assembly.

#include "Game/World/PerchLine.h"
#include "Game/World/RailLine.h"
#include "Game/World/SmallMovers.h"
#include "Platform/Orrery/Registration.h"

namespace Game::rail_helper_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
using orrery::kFieldStatic;
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

inline constexpr orrery::FieldDefinition kRailLineFields[] = {
    ORRERY_FIELD(RailLine, speed),          ORRERY_FIELD(RailLine, size),
    ORRERY_FIELD(RailLine, moveSmoothly),   ORRERY_FIELD(RailLine, smoothRotation),
    ORRERY_FIELD(RailLine, followSurface),  ORRERY_FIELD(RailLine, rotationSpeed),
    ORRERY_FIELD(RailLine, useCircleCast),  ORRERY_FIELD(RailLine, lineRenderer),
    ORRERY_FIELD(RailLine, edgeCollider),   ORRERY_FIELD(RailLine, surfaceNormal, kRuntime),
    ORRERY_FIELD(RailLine, moveDirection, kRuntime)};
inline constexpr orrery::MethodDefinition kRailLineMethods[] = {
    ORRERY_CONSTRUCTOR(RailLine, Construct), ORRERY_METHOD(RailLine, DrawCollider), ORRERY_METHOD(RailLine, Start),
    ORRERY_METHOD(RailLine, Update)};

inline constexpr orrery::FieldDefinition kPerchLineFields[] = {
    ORRERY_FIELD(PerchLine, material),        ORRERY_FIELD(PerchLine, scrollSpeed),
    ORRERY_FIELD(PerchLine, lineRenderer),    ORRERY_FIELD(PerchLine, outline),
    ORRERY_FIELD(PerchLine, path),            ORRERY_FIELD(PerchLine, width),
    ORRERY_FIELD(PerchLine, stepsPerSegment), ORRERY_FIELD(PerchLine, directionScale)};
inline constexpr orrery::FieldDefinition kPerchLineStaticFields[] = {
    ORRERY_STATIC_FIELD(PerchLine::Statics, swaySet, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, slowWavelength, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, slowSwayX, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, slowSwayY, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, slowTimeFactor, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, fastWavelength, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, fastSwayX, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, fastSwayY, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, fastTimeFactor, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, bumpRange, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, bumpAmount, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PerchLine::Statics, bumpOffset, kFieldPrivate | kFieldStatic)};
inline constexpr orrery::MethodDefinition kPerchLineMethods[] = {
    ORRERY_CONSTRUCTOR(PerchLine, Construct),  ORRERY_METHOD(PerchLine, Build),  ORRERY_METHOD(PerchLine, FindClosestT),
    ORRERY_METHOD(PerchLine, GetDirectionAt), ORRERY_METHOD(PerchLine, GetPointAt), ORRERY_METHOD(PerchLine, Start),
    ORRERY_METHOD(PerchLine, Update)};

inline constexpr orrery::FieldDefinition kTrailingLineFields[] = {
    ORRERY_FIELD(TrailingLine, lineRenderer), ORRERY_FIELD(TrailingLine, length),
    ORRERY_FIELD(TrailingLine, pointCount),   ORRERY_FIELD(TrailingLine, bendCurve),
    ORRERY_FIELD(TrailingLine, damping),      ORRERY_FIELD(TrailingLine, bendAngle),
    ORRERY_FIELD(TrailingLine, bendScale),    ORRERY_FIELD(TrailingLine, points, kRuntime),
    ORRERY_FIELD(TrailingLine, lastPosition, kRuntime), ORRERY_FIELD(TrailingLine, lag, kRuntime)};
inline constexpr orrery::MethodDefinition kTrailingLineMethods[] = {
    ORRERY_CONSTRUCTOR(TrailingLine, Construct), ORRERY_METHOD(TrailingLine, Start), ORRERY_METHOD(TrailingLine, Update)};

inline constexpr orrery::FieldDefinition kBobbingMoverFields[] = {
    ORRERY_FIELD(BobbingMover, speed),   ORRERY_FIELD(BobbingMover, upAmount),
    ORRERY_FIELD(BobbingMover, forwardAmount), ORRERY_FIELD(BobbingMover, target),
    ORRERY_FIELD(BobbingMover, startPosition, kRuntime), ORRERY_FIELD(BobbingMover, upCurve),
    ORRERY_FIELD(BobbingMover, forwardCurve)};
inline constexpr orrery::MethodDefinition kBobbingMoverMethods[] = {
    ORRERY_CONSTRUCTOR(BobbingMover, Construct), ORRERY_METHOD(BobbingMover, Start), ORRERY_METHOD(BobbingMover, Update)};

inline constexpr orrery::FieldDefinition kRotationLockFields[] = {
    ORRERY_FIELD(RotationLock, cachedTransform, kFieldPrivate), ORRERY_FIELD(RotationLock, useRotation),
    ORRERY_FIELD(RotationLock, rotation)};
inline constexpr orrery::MethodDefinition kRotationLockMethods[] = {ORRERY_METHOD(RotationLock, Awake),
                                                                    ORRERY_METHOD(RotationLock, LateUpdate)};

inline constexpr orrery::FieldDefinition kScaleKeeperFields[] = {ORRERY_FIELD(ScaleKeeper, worldPosition),
                                                                 ORRERY_FIELD(ScaleKeeper, worldScale)};
inline constexpr orrery::MethodDefinition kScaleKeeperMethods[] = {ORRERY_METHOD(ScaleKeeper, Apply),
                                                                   ORRERY_METHOD(ScaleKeeper, LateUpdate)};

inline constexpr orrery::MethodDefinition kEmptyBehaviourMethods[] = {ORRERY_METHOD(EmptyBehaviour, Start)};
}

#define GAME_RAIL_HELPER_BEHAVIOUR(T, ...)                                                                            \
    {                                                                                                                \
        .namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, \
        __VA_ARGS__                                                                                                  \
    }

#define GAME_RAIL_HELPER_CLASSES                                                                                      \
    GAME_RAIL_HELPER_BEHAVIOUR(RailLine, .fields = rail_helper_tables::kRailLineFields,                              \
                               .methods = rail_helper_tables::kRailLineMethods),                                     \
        GAME_RAIL_HELPER_BEHAVIOUR(PerchLine, .fields = rail_helper_tables::kPerchLineFields,                        \
                                   .methods = rail_helper_tables::kPerchLineMethods,                                 \
                                   .staticSize = sizeof(PerchLine::Statics),                                         \
                                   .staticFields = rail_helper_tables::kPerchLineStaticFields),                      \
        GAME_RAIL_HELPER_BEHAVIOUR(TrailingLine, .fields = rail_helper_tables::kTrailingLineFields,                  \
                                   .methods = rail_helper_tables::kTrailingLineMethods),                             \
        GAME_RAIL_HELPER_BEHAVIOUR(BobbingMover, .fields = rail_helper_tables::kBobbingMoverFields,                  \
                                   .methods = rail_helper_tables::kBobbingMoverMethods),                             \
        GAME_RAIL_HELPER_BEHAVIOUR(RotationLock, .fields = rail_helper_tables::kRotationLockFields,                  \
                                   .methods = rail_helper_tables::kRotationLockMethods),                             \
        GAME_RAIL_HELPER_BEHAVIOUR(ScaleKeeper, .fields = rail_helper_tables::kScaleKeeperFields,                    \
                                   .methods = rail_helper_tables::kScaleKeeperMethods),                              \
        GAME_RAIL_HELPER_BEHAVIOUR(EmptyBehaviour, .methods = rail_helper_tables::kEmptyBehaviourMethods)
