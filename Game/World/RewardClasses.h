/*
 * Describes six classes to the runtime as constant tables, so that their fields and methods can be
 * found by name. Each class has one table of fields and one of methods, and GAME_REWARD_CLASSES at
 * the end ties these to the class, its parent and its attributes. Where a class has state beyond
 * its content fields, WithContentFields joins the two lists into one table. A member added to one
 * of these classes by hand needs its own entry here, while the content fields come along from the
 * class itself.
 */
#pragma once

// Registration tables of the reward drops and containers, the trail power-up
// and the air pass zones, listed by the game's assembly.

#include "Game/Util/InspectorActions.h"
#include "Game/Util/InspectorAttributes.h"
#include "Game/World/AirPassZone.h"
#include "Game/World/RewardContainer.h"
#include "Game/World/RewardDropTrigger.h"
#include "Game/World/TrailPowerUp.h"
#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"

namespace Game::reward_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
using orrery::kFieldStatic;
// For values that other classes may read but that exist only while the game runs: public, yet kept
// out of the saved data.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

// Labels of the editor actions. They are named arrays rather than literals in place because
// kInspectorCommand takes its text as a template argument, and a string literal can't be one.
inline constexpr char kSetRandomContainer[] = "Set Random Container", kSetRewardType[] = "Set Reward Type In Container",
                      kContainerReward[] = "Container Reward", kDisablePlant[] = "Disable Plant On Terrain",
                      kGetMeshRenderers[] = "Get Mesh Renderers", kGenerateMaterials[] = "Generate Materials";

// Builds the attribute on demand, since an object with runtime strings can't be part of a constant
// table. It has a function of its own because this action also takes an object argument with a
// label, while kInspectorCommand is given just the action's text.
inline orrery::Object* RewardTypeCommand()
{
    auto* attribute = orrery::New<InspectorActionAttribute>();
    attribute->Construct(orrery::String::New(kSetRewardType), kArgObject, orrery::String::New(kContainerReward));
    return attribute;
}
// Holds the addresses of two functions, one for the attribute's class and one to make it, so
// nothing is created until the runtime asks.
inline constexpr orrery::AttributeDefinition kRewardTypeCommand[] = {
    {&orrery::ClassOf<InspectorActionAttribute>, &RewardTypeCommand}};

// RewardEntry adds no fields to its content list, so the list is used as it is.
inline constexpr auto kRewardEntryFields = RewardEntry::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kRewardEntryMethods[] = {ORRERY_CONSTRUCTOR(RewardEntry, Construct)};

// The content fields are joined with the working state. The two groups, allRewards and dropped are
// open to other classes; the cached components, the weights and the flags for a chosen reward and
// an opened container stay private.
inline constexpr auto kRewardContainerFields = WithContentFields(RewardContainer::ContentFieldDefinitions(), {
    ORRERY_FIELD(RewardContainer, groupZero, kRuntime),
    ORRERY_FIELD(RewardContainer, groupOne, kRuntime),
    ORRERY_FIELD(RewardContainer, allRewards, kRuntime),
    ORRERY_FIELD(RewardContainer, cachedTransform, kFieldPrivate),
    ORRERY_FIELD(RewardContainer, body, kFieldPrivate),
    ORRERY_FIELD(RewardContainer, rewardChosen, kFieldPrivate),
    ORRERY_FIELD(RewardContainer, dropped, kRuntime),
    ORRERY_FIELD(RewardContainer, groupZeroWeight, kFieldPrivate),
    ORRERY_FIELD(RewardContainer, opened, kFieldPrivate),
    ORRERY_FIELD(RewardContainer, totalWeight, kFieldPrivate)});
// Described against the Statics struct and not the class, because shared values live in a separate
// block. The class entry below must give the size of that struct along with this table.
inline constexpr orrery::FieldDefinition kRewardContainerStaticFields[] = {
    ORRERY_STATIC_FIELD(RewardContainer::Statics, sharedMaterials, kFieldPrivate | kFieldStatic)};
// ExtraReset carries the virtual flag because it replaces a method of the parent, TerrainObject,
// and is called through it. Five methods also appear as editor actions: four with a label alone,
// and SetRewardType with the argument described by RewardTypeCommand. Renaming a method changes
// the name it is found by, so any text that refers to it must change too.
inline constexpr orrery::MethodDefinition kRewardContainerMethods[] = {
    ORRERY_CONSTRUCTOR(RewardContainer, Construct),
    ORRERY_METHOD(RewardContainer, Awake),
    ORRERY_METHOD(RewardContainer, OnEnable),
    ORRERY_METHOD(RewardContainer, OnDisable),
    ORRERY_METHOD(RewardContainer, ExtraReset, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(RewardContainer, OnTriggerEnter2D),
    ORRERY_METHOD(RewardContainer, Prepare),
    ORRERY_METHOD(RewardContainer, Activate),
    ORRERY_METHOD(RewardContainer, ResetContainer),
    ORRERY_METHOD(RewardContainer, OnTouch),
    ORRERY_METHOD(RewardContainer, Open),
    ORRERY_METHOD(RewardContainer, PickReward),
    ORRERY_METHOD(RewardContainer, PickAndKeepReward),
    ORRERY_METHOD(RewardContainer, SetReward),
    WithAttributes(ORRERY_METHOD(RewardContainer, SetRewardType), kRewardTypeCommand),
    ORRERY_METHOD(RewardContainer, SelectContainer),
    WithAttributes(ORRERY_METHOD(RewardContainer, SelectRandomContainer), kInspectorCommand<kSetRandomContainer>),
    ORRERY_METHOD(RewardContainer, MakeDynamic),
    ORRERY_METHOD(RewardContainer, SavePlantState),
    WithAttributes(ORRERY_METHOD(RewardContainer, DisablePlantOnTerrain), kInspectorCommand<kDisablePlant>),
    WithAttributes(ORRERY_METHOD(RewardContainer, GetMeshRenderers), kInspectorCommand<kGetMeshRenderers>),
    WithAttributes(ORRERY_METHOD(RewardContainer, GenerateMaterials), kInspectorCommand<kGenerateMaterials>),
    ORRERY_METHOD(RewardContainer, FlareStep)};

// The phase is the only state beyond the content fields.
inline constexpr auto kSwingingFollowerFields = WithContentFields(SwingingFollower::ContentFieldDefinitions(), {
    ORRERY_FIELD(SwingingFollower, phase, kFieldPrivate)});
// Update is called by the engine each frame; Begin, Resume and Stop are there for other code to
// call.
inline constexpr orrery::MethodDefinition kSwingingFollowerMethods[] = {
    ORRERY_CONSTRUCTOR(SwingingFollower, Construct), ORRERY_METHOD(SwingingFollower, Begin),
    ORRERY_METHOD(SwingingFollower, Resume),         ORRERY_METHOD(SwingingFollower, Stop),
    ORRERY_METHOD(SwingingFollower, Update)};

// The counts of drops left and drops running are working state, private like the effect references
// beside them.
inline constexpr auto kRewardDropFields = WithContentFields(RewardDropTrigger::ContentFieldDefinitions(), {
    ORRERY_FIELD(RewardDropTrigger, groupOneDropsLeft, kFieldPrivate),
    ORRERY_FIELD(RewardDropTrigger, effectObject, kFieldPrivate),
    ORRERY_FIELD(RewardDropTrigger, effectPlayer, kFieldPrivate),
    ORRERY_FIELD(RewardDropTrigger, runningDrops, kFieldPrivate)});
// GetLevel, Start, Activate, OnExpired and Setup appear here and in the trail power-up's table as
// well; both classes have WorldTrigger as their parent. The remaining methods belong to the drops
// alone.
inline constexpr orrery::MethodDefinition kRewardDropMethods[] = {
    ORRERY_CONSTRUCTOR(RewardDropTrigger, Construct), ORRERY_METHOD(RewardDropTrigger, GetLevel),
    ORRERY_METHOD(RewardDropTrigger, Start),          ORRERY_METHOD(RewardDropTrigger, OnDisable),
    ORRERY_METHOD(RewardDropTrigger, Activate),
    ORRERY_METHOD(RewardDropTrigger, OnExpired),      ORRERY_METHOD(RewardDropTrigger, Setup),
    ORRERY_METHOD(RewardDropTrigger, Fire),           ORRERY_METHOD(RewardDropTrigger, ResetTint),
    ORRERY_METHOD(RewardDropTrigger, GetDropCount),   ORRERY_METHOD(RewardDropTrigger, SpawnDrops),
    ORRERY_METHOD(RewardDropTrigger, DropRoutine)};

// The target, level, player and effect are private working values, apart from the content fields
// set in the editor.
inline constexpr auto kTrailPowerUpFields = WithContentFields(TrailPowerUp::ContentFieldDefinitions(), {
    ORRERY_FIELD(TrailPowerUp, trailTarget, kFieldPrivate),
    ORRERY_FIELD(TrailPowerUp, trailLevel, kFieldPrivate),
    ORRERY_FIELD(TrailPowerUp, player, kFieldPrivate),
    ORRERY_FIELD(TrailPowerUp, effectObject, kFieldPrivate),
    ORRERY_FIELD(TrailPowerUp, trailEffect, kFieldPrivate)});
inline constexpr orrery::MethodDefinition kTrailPowerUpMethods[] = {
    ORRERY_CONSTRUCTOR(TrailPowerUp, Construct), ORRERY_METHOD(TrailPowerUp, GetLevel),
    ORRERY_METHOD(TrailPowerUp, Start),          ORRERY_METHOD(TrailPowerUp, Update),
    ORRERY_METHOD(TrailPowerUp, Activate),       ORRERY_METHOD(TrailPowerUp, OnExpired),
    ORRERY_METHOD(TrailPowerUp, Setup),          ORRERY_METHOD(TrailPowerUp, UpdateTrail),
    ORRERY_METHOD(TrailPowerUp, Deactivate)};

// Whether the zone was passed and how often are kept as separate fields, next to the two
// transforms.
inline constexpr auto kAirPassZoneFields = WithContentFields(AirPassZone::ContentFieldDefinitions(), {
    ORRERY_FIELD(AirPassZone, passed, kFieldPrivate),
    ORRERY_FIELD(AirPassZone, passCount, kFieldPrivate),
    ORRERY_FIELD(AirPassZone, playerTransform, kFieldPrivate),
    ORRERY_FIELD(AirPassZone, ownTransform, kFieldPrivate)});
// OnDrawGizmos and DrawGizmos are two different methods, and each needs its entry.
inline constexpr orrery::MethodDefinition kAirPassZoneMethods[] = {
    ORRERY_CONSTRUCTOR(AirPassZone, Construct),  ORRERY_METHOD(AirPassZone, OnEnable),
    ORRERY_METHOD(AirPassZone, OnDisable),       ORRERY_METHOD(AirPassZone, Update),
    ORRERY_METHOD(AirPassZone, OnDrawGizmos),    ORRERY_METHOD(AirPassZone, Rearm),
    ORRERY_METHOD(AirPassZone, OnTricksScored),  ORRERY_METHOD(AirPassZone, OnLandingEvaluated),
    ORRERY_METHOD(AirPassZone, CheckPass),       ORRERY_METHOD(AirPassZone, DrawGizmos),
    ORRERY_METHOD(AirPassZone, GetCentre)};
}

// Covers the plain case: no type attributes and no static fields. The registered name is made from
// T itself, so it can't drift from the C++ name. The tables are given without their namespace,
// which the macro adds, and it must be expanded where reward_tables and the classes are visible,
// such as inside namespace Game.
#define GAME_REWARD_CLASS(T, base, fieldTable, methodTable)                                                          \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<base>,                            \
     .fields = reward_tables::fieldTable, .methods = reward_tables::methodTable}

// Expands to a list of initialisers for a larger array, with no comma after the last, so the user
// of the macro supplies the one that follows. The first two are written out because they need more
// than GAME_REWARD_CLASS offers: RewardEntry is a plain serializable object rather than a
// behaviour, and RewardContainer has static fields. A new class needs both its tables above and an
// entry here.
#define GAME_REWARD_CLASSES                                                                                          \
    {.namespaceName = "", .name = "RewardEntry", ORRERY_CLASS(RewardEntry), .parent = &orrery::ClassOf<orrery::Object>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = reward_tables::kRewardEntryFields, \
     .methods = reward_tables::kRewardEntryMethods},                                                                 \
        {.namespaceName = "", .name = "RewardContainer", ORRERY_CLASS(RewardContainer),                              \
         .parent = &orrery::ClassOf<TerrainObject>, .fields = reward_tables::kRewardContainerFields,                 \
         .methods = reward_tables::kRewardContainerMethods, .staticSize = sizeof(RewardContainer::Statics),          \
         .staticFields = reward_tables::kRewardContainerStaticFields},                                               \
        GAME_REWARD_CLASS(SwingingFollower, FenraEngine::ScriptBehaviour, kSwingingFollowerFields,                   \
                          kSwingingFollowerMethods),                                                                 \
        GAME_REWARD_CLASS(RewardDropTrigger, WorldTrigger, kRewardDropFields, kRewardDropMethods),                   \
        GAME_REWARD_CLASS(TrailPowerUp, WorldTrigger, kTrailPowerUpFields, kTrailPowerUpMethods),                    \
        GAME_REWARD_CLASS(AirPassZone, FenraEngine::ScriptBehaviour, kAirPassZoneFields, kAirPassZoneMethods)
