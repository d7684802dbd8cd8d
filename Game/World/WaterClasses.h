/*
 * Describes the water classes to the orrery runtime as constant tables, which
 * GAME_WORLD_WATER_CLASSES gathers into three class entries. SurfaceLine and SurfaceParticles are
 * behaviours with instance fields, while SurfaceRegistry has only static state and methods. The
 * only code that runs is the small factory that builds the attribute on SetFadeDistance.
 */
#pragma once

// Registration tables of the water features and their surface registry, listed in GAME_WORLD_CLASSES.

#include "Game/Creatures/Flock.h"
#include "Game/Flow/ScoreEvent.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Util/InspectorActions.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/ItemPattern.h"
#include "Game/World/SurfaceParticles.h"
#include "Game/World/SurfaceLine.h"
#include "Game/World/SurfaceRegistry.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"

namespace Game::water_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldStatic;

// Text of the inspector action itself; the constant after it labels the action's one argument.
inline constexpr char kSetFadeDistance[] = "Set Fade Distance";
inline constexpr char kFadeDistance[] = "Fade Distance";

// Builds the attribute on demand. A runtime object cannot be a compile-time constant, so the
// attribute table keeps this function's address instead of a finished object.
inline orrery::Object* FadeDistanceAction()
{
    // New and Construct are two steps; the attribute has its texts and argument kind only after
    // the second, so both must come before the return.
    auto* attribute = orrery::New<InspectorActionAttribute>();
    attribute->Construct(orrery::String::New(kSetFadeDistance), kArgFloat, orrery::String::New(kFadeDistance));
    return attribute;
}
// Pairs the attribute's class with its factory. The class is given by address, which keeps the
// table constant even though the class itself is set up at run time.
inline constexpr orrery::AttributeDefinition kFadeDistanceAction[] = {
    {&orrery::ClassOf<InspectorActionAttribute>, &FadeDistanceAction}};

// Joins the content fields declared in SurfaceLine with its private working state. A new content
// field belongs in the class, a new private one in this list.
inline constexpr auto kSurfaceLineFields = WithContentFields(SurfaceLine::ContentFieldDefinitions(), {
    ORRERY_FIELD(SurfaceLine, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(SurfaceLine, lastPosition, kFieldPrivate),
    ORRERY_FIELD(SurfaceLine, pendingSegments, kFieldPrivate),
    ORRERY_FIELD(SurfaceLine, lastSegmentId, kFieldPrivate),
    ORRERY_FIELD(SurfaceLine, started, kFieldPrivate),
    ORRERY_FIELD(SurfaceLine, fadeSaved, kFieldPrivate),
    ORRERY_FIELD(SurfaceLine, savedFadeDistance, kFieldPrivate),
    ORRERY_FIELD(SurfaceLine, enabledOnce, kFieldPrivate)});
// WithAttributes wraps the entry for SetFadeDistance alone, so that is the one method here that
// carries the inspector action. Renaming it means changing the entry too, or the table no longer
// compiles.
inline constexpr orrery::MethodDefinition kSurfaceLineMethods[] = {
    ORRERY_CONSTRUCTOR(SurfaceLine, Construct),
    ORRERY_METHOD(SurfaceLine, Awake),
    ORRERY_METHOD(SurfaceLine, OnEnable),
    ORRERY_METHOD(SurfaceLine, Update),
    WithAttributes(ORRERY_METHOD(SurfaceLine, SetFadeDistance), kFadeDistanceAction),
    ORRERY_METHOD(SurfaceLine, SaveFadeDistance),
    ORRERY_METHOD(SurfaceLine, RestoreFadeDistance),
    ORRERY_METHOD(SurfaceLine, TakeFreeLine),
    ORRERY_METHOD(SurfaceLine, TakeFreeObject),
    ORRERY_METHOD(SurfaceLine, Restart),
    ORRERY_METHOD(SurfaceLine, BuildRoutine),
    ORRERY_METHOD(SurfaceLine, ShapeRoutine),
    ORRERY_METHOD(SurfaceLine, FinishLine),
    ORRERY_METHOD(SurfaceLine, PlaceRoutine)};

// These entries describe members of SurfaceRegistry::Statics, not of an object. Stream and pool
// tricks keep separate sets of interval, next position, event and active flag, so one kind does
// not disturb the other; the next positions and active flags are private. Only the pool has a stat
// of its own.
inline constexpr orrery::FieldDefinition kSurfaceRegistryStaticFields[] = {
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, lines, orrery::kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, areas, orrery::kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, streamTrickInterval, orrery::kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, streamTrickNextX, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, streamTrickEvent, orrery::kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, streamTrickActive, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, poolTrickInterval, orrery::kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, poolTrickNextX, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, poolTrickEvent, orrery::kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, poolTrickActive, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(SurfaceRegistry::Statics, poolTrickStat, orrery::kFieldPublic | kFieldStatic)};
// No constructor is listed, which fits a class marked both abstract and sealed: it is never
// instantiated.
inline constexpr orrery::MethodDefinition kSurfaceRegistryMethods[] = {
    ORRERY_METHOD(SurfaceRegistry, FindLineAt),      ORRERY_METHOD(SurfaceRegistry, GetLineWidthAt),
    ORRERY_METHOD(SurfaceRegistry, AnyAreaAt),       ORRERY_METHOD(SurfaceRegistry, GetAreaHeightAt),
    ORRERY_METHOD(SurfaceRegistry, GetHeightAt),     ORRERY_METHOD(SurfaceRegistry, ScoreEvent)};
// The playing flag is the only field added by hand; the others come from the class's content
// definitions.
inline constexpr auto kSurfaceParticlesFields = WithContentFields(SurfaceParticles::ContentFieldDefinitions(), {
    ORRERY_FIELD(SurfaceParticles, playing, kFieldPrivate)});
// Has no entry for a start method; besides the constructor only Update and Stop are registered.
inline constexpr orrery::MethodDefinition kSurfaceParticlesMethods[] = {ORRERY_CONSTRUCTOR(SurfaceParticles, Construct),
                                                                        ORRERY_METHOD(SurfaceParticles, Update),
                                                                        ORRERY_METHOD(SurfaceParticles, Stop)};
}

// The entries are separated by commas with none after the last, because GAME_WORLD_CLASSES puts
// this macro at its very end. SurfaceRegistry gives staticSize together with staticFields: the
// size covers the whole Statics struct that the field entries point into. The tables are spelled
// with water_tables:: because GAME_WORLD_CLASS looks in world_tables.
#define GAME_WORLD_WATER_CLASSES                                                                                     \
    {.namespaceName = "", .name = "SurfaceLine", ORRERY_CLASS(SurfaceLine),                                          \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = water_tables::kSurfaceLineFields,           \
     .methods = water_tables::kSurfaceLineMethods},                                                                  \
        {.namespaceName = "", .name = "SurfaceRegistry", ORRERY_CLASS(SurfaceRegistry),                              \
         .parent = &orrery::ClassOf<orrery::Object>,                                                                 \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed,                        \
         .methods = water_tables::kSurfaceRegistryMethods, .staticSize = sizeof(SurfaceRegistry::Statics),          \
         .staticFields = water_tables::kSurfaceRegistryStaticFields},                                                \
        {.namespaceName = "", .name = "SurfaceParticles", ORRERY_CLASS(SurfaceParticles),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = water_tables::kSurfaceParticlesFields,  \
         .methods = water_tables::kSurfaceParticlesMethods}
