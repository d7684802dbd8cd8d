/*
 * Describes the five flyer classes to the Orrery runtime as constant tables, and ends in a macro
 * that turns them into class definitions for a larger list. Content fields come from the
 * definitions the classes generate for themselves, while working state is listed by hand with
 * kRuntime. The tables are inline constexpr, so source files that include this header share one
 * copy of each. Private C++ helpers such as the passenger's PickupTaken have no entry, and the
 * runtime is not told of them.
 */
#pragma once

// Registration tables of the whirlwind flyer, its nodes, passengers and capture zone, listed by the game's assembly.

#include "Game/Util/InspectorActions.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/CollectibleFlyer.h"
#include "Game/World/FlyerPassenger.h"
#include "Platform/Orrery/Registration.h"

namespace Game::flyer_tables
{
using orrery::kFieldPublic;
// For state built up during play: the runtime sees it as public, but it is not serialized, so
// positions, timers and links to nodes stay out of the content.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;
// Contains the public bit as well, because the entries using it pass this value as their whole set
// of method flags.
inline constexpr uint32_t kVirtual = orrery::kMethodPublic | orrery::kMethodVirtual;
// A named array and not a literal in place, because a string literal cannot be a template argument
// and kInspectorCommand takes this text as one. Being inline, it has one address across source
// files, so they all name the same kInspectorCommand specialisation.
inline constexpr char kMakeStatic[] = "Make Static";

// The settings add no runtime fields, so the generated content definitions are the whole table.
inline constexpr auto kTrailSettingsFields = FlyerTrailSettings::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kTrailSettingsMethods[] = {ORRERY_CONSTRUCTOR(FlyerTrailSettings, Construct)};
// FlyerNode gets a plain array: both fields listed for it are runtime state, so there are no
// content definitions to merge in. Its method table likewise has no constructor entry.
inline constexpr orrery::FieldDefinition kNodeFields[] = {ORRERY_FIELD(FlyerNode, index, kRuntime),
                                                          ORRERY_FIELD(FlyerNode, owner, kRuntime)};
inline constexpr orrery::MethodDefinition kNodeMethods[] = {
    ORRERY_METHOD(FlyerNode, GetPosition), ORRERY_METHOD(FlyerNode, GetSpeed)};

// WithContentFields joins the generated content entries with the runtime ones listed here. The
// saved ranges and the rangesSaved flag that goes with them are both kRuntime, so neither can be
// serialized without the other; keep that pairing when changing flags.
inline constexpr auto kFlyerFields = WithContentFields(CollectibleFlyer::ContentFieldDefinitions(), {
    ORRERY_FIELD(CollectibleFlyer, leftOffsets, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, rightOffsets, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, start, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, firstEnd, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, secondEnd, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, legFrom, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, legTo, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, legTarget, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, legProgress, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, tableIndex, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, spinAngle, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, passengers, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, enabledOnce, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, collected, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, debrisCount, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, rangesSaved, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, savedLeftRange, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, savedRightRange, kRuntime),
    ORRERY_FIELD(CollectibleFlyer, moveHandle, kRuntime)});
// StoreInitialPose, ExtraReset and ClearState are the entries flagged virtual, which fits the
// class having ResettableBehaviour as its parent in the macro below. MakeStatic alone is wrapped
// in WithAttributes, which attaches the inspector command to that entry and leaves its neighbours
// plain.
inline constexpr orrery::MethodDefinition kFlyerMethods[] = {
    ORRERY_CONSTRUCTOR(CollectibleFlyer, Construct),     ORRERY_METHOD(CollectibleFlyer, Awake),
    ORRERY_METHOD(CollectibleFlyer, OnEnable),           ORRERY_METHOD(CollectibleFlyer, NumberNodes),
    ORRERY_METHOD(CollectibleFlyer, PlayCollectEffect),  ORRERY_METHOD(CollectibleFlyer, UpdateCollectEffect),
    ORRERY_METHOD(CollectibleFlyer, EndCollectEffect),   ORRERY_METHOD(CollectibleFlyer, Collect),
    ORRERY_METHOD(CollectibleFlyer, Capture),            ORRERY_METHOD(CollectibleFlyer, RemovePassenger),
    ORRERY_METHOD(CollectibleFlyer, ReleaseAll),         ORRERY_METHOD(CollectibleFlyer, GetNode),
    ORRERY_METHOD(CollectibleFlyer, IsLastNode),         ORRERY_METHOD(CollectibleFlyer, FindNearestNode),
    ORRERY_METHOD(CollectibleFlyer, SaveRanges),         WithAttributes(ORRERY_METHOD(CollectibleFlyer, MakeStatic), kInspectorCommand<kMakeStatic>),
    ORRERY_METHOD(CollectibleFlyer, ResetFlyer),         ORRERY_METHOD(CollectibleFlyer, ClearFlyer),
    ORRERY_METHOD(CollectibleFlyer, RandomizeOffsets),   ORRERY_METHOD(CollectibleFlyer, ComputeEndpoints),
    ORRERY_METHOD(CollectibleFlyer, MoveRoutine),        ORRERY_METHOD(CollectibleFlyer, StoreInitialPose, kVirtual),
    ORRERY_METHOD(CollectibleFlyer, ExtraReset, kVirtual), ORRERY_METHOD(CollectibleFlyer, ClearState, kVirtual)};

// The entries follow the order of declaration in FlyerPassenger, which makes it easy to check that
// none is left out. followRate and drawGizmos are not listed because they arrive with the content
// definitions, and a second entry would describe them twice.
inline constexpr auto kPassengerFields = WithContentFields(FlyerPassenger::ContentFieldDefinitions(), {
    ORRERY_FIELD(FlyerPassenger, carried, kRuntime),
    ORRERY_FIELD(FlyerPassenger, nodeIndex, kRuntime),
    ORRERY_FIELD(FlyerPassenger, nextNode, kRuntime),
    ORRERY_FIELD(FlyerPassenger, prevNode, kRuntime),
    ORRERY_FIELD(FlyerPassenger, owner, kRuntime),
    ORRERY_FIELD(FlyerPassenger, position, kRuntime),
    ORRERY_FIELD(FlyerPassenger, lastPosition, kRuntime),
    ORRERY_FIELD(FlyerPassenger, stopped, kRuntime),
    ORRERY_FIELD(FlyerPassenger, arcStart, kRuntime),
    ORRERY_FIELD(FlyerPassenger, arcEnd, kRuntime),
    ORRERY_FIELD(FlyerPassenger, trail, kRuntime),
    ORRERY_FIELD(FlyerPassenger, dropping, kRuntime),
    ORRERY_FIELD(FlyerPassenger, dropCarrier, kRuntime),
    ORRERY_FIELD(FlyerPassenger, secondCall, kRuntime)});
// NodeRoutine and DropRoutine are started by a text given to StartCoroutine and not by a direct
// call, so the C++ compiler cannot notice when a renamed routine and its text no longer agree.
inline constexpr orrery::MethodDefinition kPassengerMethods[] = {
    ORRERY_CONSTRUCTOR(FlyerPassenger, Construct), ORRERY_METHOD(FlyerPassenger, Init),
    ORRERY_METHOD(FlyerPassenger, Release),        ORRERY_METHOD(FlyerPassenger, OnFlyerCollected),
    ORRERY_METHOD(FlyerPassenger, OnSecondCall),   ORRERY_METHOD(FlyerPassenger, FlyInRoutine),
    ORRERY_METHOD(FlyerPassenger, NodeRoutine),    ORRERY_METHOD(FlyerPassenger, DropRoutine),
    ORRERY_METHOD(FlyerPassenger, Update),         ORRERY_METHOD(FlyerPassenger, OnDrawGizmos)};
// The zone has content fields only, so nothing is merged in.
inline constexpr auto kCaptureZoneFields = FlyerCaptureZone::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kCaptureZoneMethods[] = {ORRERY_CONSTRUCTOR(FlyerCaptureZone, Construct),
    ORRERY_METHOD(FlyerCaptureZone, Awake), ORRERY_METHOD(FlyerCaptureZone, Update),
    ORRERY_METHOD(FlyerCaptureZone, OnTriggerEnter2D), ORRERY_METHOD(FlyerCaptureZone, OnDrawGizmos)};
}

// FlyerTrailSettings is a plain object and states that it is public and serializable; the others
// are behaviours and leave typeAttributes at its default. CollectibleFlyer is the one derived from
// ResettableBehaviour. C++ requires designated initialisers in the order the members are declared,
// so a new member has to go in at its proper place. There is no comma after the last entry, which
// leaves the separator to the list that uses the macro.
#define GAME_WORLD_FLYER_CLASSES                                                                                      \
    {.namespaceName = "", .name = "FlyerTrailSettings", ORRERY_CLASS(FlyerTrailSettings),                             \
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, \
     .fields = flyer_tables::kTrailSettingsFields, .methods = flyer_tables::kTrailSettingsMethods},                  \
        {.namespaceName = "", .name = "FlyerNode", ORRERY_CLASS(FlyerNode),                                           \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = flyer_tables::kNodeFields,              \
         .methods = flyer_tables::kNodeMethods},                                                                      \
        {.namespaceName = "", .name = "CollectibleFlyer", ORRERY_CLASS(CollectibleFlyer),                             \
         .parent = &orrery::ClassOf<ResettableBehaviour>, .fields = flyer_tables::kFlyerFields,                      \
         .methods = flyer_tables::kFlyerMethods},                                                                     \
        {.namespaceName = "", .name = "FlyerPassenger", ORRERY_CLASS(FlyerPassenger),                                 \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = flyer_tables::kPassengerFields,         \
         .methods = flyer_tables::kPassengerMethods},                                                                 \
        {.namespaceName = "", .name = "FlyerCaptureZone", ORRERY_CLASS(FlyerCaptureZone),                             \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = flyer_tables::kCaptureZoneFields,       \
         .methods = flyer_tables::kCaptureZoneMethods}
