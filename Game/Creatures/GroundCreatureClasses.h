/*
 * Describes the ground creature classes to the runtime as compile-time tables. Each class has a
 * field table and a method table, and the macro at the end gathers them into one class entry
 * apiece, which the including code places in its own list. Fields come from two sources: the
 * definitions a class generates from its content macro, and the runtime members named here by
 * hand. A member added to, renamed in or removed from one of these classes therefore has to be
 * followed up in its table.
 */
#pragma once

// Registration tables of the ground creatures (wandering and pacer creatures)
// and the animator helpers, listed by the game's assembly.

#include "Game/Creatures/CreatureAnimator.h"
#include "Game/Creatures/PacerCreature.h"
#include "Game/Creatures/PointListFiller.h"
#include "Game/Creatures/RandomAnimatorStart.h"
#include "Game/Creatures/WanderingCreature.h"
#include "Platform/Orrery/Registration.h"

namespace Game::ground_creature_tables
{
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
// The flags for working state: visible as public, but marked as not serialized, so such a field
// starts from the class's own set-up and not from stored content.
inline constexpr uint32_t kRuntime = kFieldPublic | orrery::kFieldNotSerialized;

// WithContentFields takes the definitions from the class's content macro together with the list
// given here, so a field belongs in one of the two places. Everything listed by hand is
// per-creature working state, such as timers, step positions and cached objects, and carries
// kRuntime.
inline constexpr auto kWandererFields = WithContentFields(WanderingCreature::ContentFieldDefinitions(), {
    ORRERY_FIELD(WanderingCreature, inView, kRuntime),
    ORRERY_FIELD(WanderingCreature, seen, kRuntime),
    ORRERY_FIELD(WanderingCreature, aheadOfPlayer, kRuntime),
    ORRERY_FIELD(WanderingCreature, startState, kRuntime),
    ORRERY_FIELD(WanderingCreature, hit, kRuntime),
    ORRERY_FIELD(WanderingCreature, lastPosition, kRuntime),
    ORRERY_FIELD(WanderingCreature, depth, kRuntime),
    ORRERY_FIELD(WanderingCreature, frameMovement, kRuntime),
    ORRERY_FIELD(WanderingCreature, stepStart, kRuntime),
    ORRERY_FIELD(WanderingCreature, stepTarget, kRuntime),
    ORRERY_FIELD(WanderingCreature, stepProgress, kRuntime),
    ORRERY_FIELD(WanderingCreature, jumpFrame, kRuntime),
    ORRERY_FIELD(WanderingCreature, jumpFrameCount, kRuntime),
    ORRERY_FIELD(WanderingCreature, pendingHide, kRuntime),
    ORRERY_FIELD(WanderingCreature, lookTimer, kRuntime),
    ORRERY_FIELD(WanderingCreature, phaseTimer, kRuntime),
    ORRERY_FIELD(WanderingCreature, glancing, kRuntime),
    ORRERY_FIELD(WanderingCreature, glanceSide, kRuntime),
    ORRERY_FIELD(WanderingCreature, frameIndex, kRuntime),
    ORRERY_FIELD(WanderingCreature, walkedDistance, kRuntime),
    ORRERY_FIELD(WanderingCreature, cachedObject, kRuntime),
    ORRERY_FIELD(WanderingCreature, cachedTransform, kRuntime),
    ORRERY_FIELD(WanderingCreature, rigidBody, kRuntime),
    ORRERY_FIELD(WanderingCreature, height, kRuntime),
    ORRERY_FIELD(WanderingCreature, viewCheckTimer, kRuntime),
    ORRERY_FIELD(WanderingCreature, dustPlayed, kRuntime),
    ORRERY_FIELD(WanderingCreature, countedInView, kRuntime),
    ORRERY_FIELD(WanderingCreature, countedWalking, kRuntime)});
// These two belong to the class's single Statics block and not to a creature, so they are
// described against that struct and flagged static. They stay out of kWandererFields, whose
// entries refer to WanderingCreature itself.
inline constexpr orrery::FieldDefinition kWandererStaticFields[] = {
    ORRERY_STATIC_FIELD(WanderingCreature::Statics, walkingInView, kFieldPublic | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(WanderingCreature::Statics, walking, kFieldPublic | orrery::kFieldStatic)};
// Holds the constructor step, the engine's callbacks such as Update and OnTriggerEnter2D, and the
// class's own operations such as SetState and Hide in one list. The table does not tell these
// groups apart, so a callback added to the class needs a line here just as a helper does.
inline constexpr orrery::MethodDefinition kWandererMethods[] = {
    ORRERY_CONSTRUCTOR(WanderingCreature, Construct), ORRERY_METHOD(WanderingCreature, Awake),
    ORRERY_METHOD(WanderingCreature, OnEnable), ORRERY_METHOD(WanderingCreature, OnDisable),
    ORRERY_METHOD(WanderingCreature, Update), ORRERY_METHOD(WanderingCreature, FixedUpdate),
    ORRERY_METHOD(WanderingCreature, SetState), ORRERY_METHOD(WanderingCreature, SetFacing),
    ORRERY_METHOD(WanderingCreature, SetColor), ORRERY_METHOD(WanderingCreature, Hide),
    ORRERY_METHOD(WanderingCreature, HideIfOverChasm), ORRERY_METHOD(WanderingCreature, SnapToGround),
    ORRERY_METHOD(WanderingCreature, OnTriggerEnter2D), ORRERY_METHOD(WanderingCreature, OnCollisionEnter2D),
    ORRERY_METHOD(WanderingCreature, SetAllStates), ORRERY_METHOD(WanderingCreature, GetUp),
    ORRERY_METHOD(WanderingCreature, LieDown), ORRERY_METHOD(WanderingCreature, WakeUpSequence),
    ORRERY_METHOD(WanderingCreature, SetStateAfter)};

// Built like the wanderer's table, with one exception at the end: boostHandler carries
// kFieldPrivate in place of kRuntime, so it is not given the explicit not-serialized flag the
// others have.
inline constexpr auto kPacerFields = WithContentFields(PacerCreature::ContentFieldDefinitions(), {
    ORRERY_FIELD(PacerCreature, speed, kRuntime),
    ORRERY_FIELD(PacerCreature, lead, kRuntime),
    ORRERY_FIELD(PacerCreature, inView, kRuntime),
    ORRERY_FIELD(PacerCreature, fallbackLead, kRuntime),
    ORRERY_FIELD(PacerCreature, fallbackTimer, kRuntime),
    ORRERY_FIELD(PacerCreature, fallbackActive, kRuntime),
    ORRERY_FIELD(PacerCreature, hit, kRuntime),
    ORRERY_FIELD(PacerCreature, stepTarget, kRuntime),
    ORRERY_FIELD(PacerCreature, stepStart, kRuntime),
    ORRERY_FIELD(PacerCreature, stepProgress, kRuntime),
    ORRERY_FIELD(PacerCreature, cachedTransform, kRuntime),
    ORRERY_FIELD(PacerCreature, playerTransform, kRuntime),
    ORRERY_FIELD(PacerCreature, cameraController, kRuntime),
    ORRERY_FIELD(PacerCreature, boostHandler, kFieldPrivate)});
// OnDrawGizmos is registered along with the play-time callbacks, and OnBoost and CatchUp stand
// beside them as the class's own steps.
inline constexpr orrery::MethodDefinition kPacerMethods[] = {
    ORRERY_CONSTRUCTOR(PacerCreature, Construct), ORRERY_METHOD(PacerCreature, Awake),
    ORRERY_METHOD(PacerCreature, OnEnable),       ORRERY_METHOD(PacerCreature, OnDisable),
    ORRERY_METHOD(PacerCreature, Update),         ORRERY_METHOD(PacerCreature, SetState),
    ORRERY_METHOD(PacerCreature, OnBoost),        ORRERY_METHOD(PacerCreature, CatchUp),
    ORRERY_METHOD(PacerCreature, OnDrawGizmos)};

// A plain array without WithContentFields: all four fields are references held at run time, and no
// content definitions are drawn in for this class.
inline constexpr orrery::FieldDefinition kRandomStartFields[] = {
    ORRERY_FIELD(RandomAnimatorStart, animator, kRuntime), ORRERY_FIELD(RandomAnimatorStart, objectRenderer, kRuntime),
    ORRERY_FIELD(RandomAnimatorStart, cachedTransform, kRuntime), ORRERY_FIELD(RandomAnimatorStart, cachedObject, kRuntime)};
// No constructor entry here, unlike the other four behaviours; the table goes straight to the two
// start-up callbacks.
inline constexpr orrery::MethodDefinition kRandomStartMethods[] = {ORRERY_METHOD(RandomAnimatorStart, Awake),
                                                                   ORRERY_METHOD(RandomAnimatorStart, Start)};
// The reverse case: the content definitions are the whole table, so a runtime-only member added to
// this class would first need the WithContentFields form used above.
inline constexpr auto kCreatureAnimatorFields = CreatureAnimator::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kCreatureAnimatorMethods[] = {
    ORRERY_CONSTRUCTOR(CreatureAnimator, Construct), ORRERY_METHOD(CreatureAnimator, Start),
    ORRERY_METHOD(CreatureAnimator, Update), ORRERY_METHOD(CreatureAnimator, PlayAt)};
// One runtime field follows the content definitions: the list of points is working data and is not
// serialized.
inline constexpr auto kFillerFields = WithContentFields(PointListFiller::ContentFieldDefinitions(), {
    ORRERY_FIELD(PointListFiller, points, kRuntime)});
// Neither entry is a frame callback, so nothing in this table makes the class do work by itself
// each frame.
inline constexpr orrery::MethodDefinition kFillerMethods[] = {ORRERY_CONSTRUCTOR(PointListFiller, Construct),
                                                              ORRERY_METHOD(PointListFiller, Refill)};
}

// Expands to six brace-enclosed entries parted by commas, with no comma after the last, so the
// user of the macro supplies the one before any further entry. Class names are unqualified and the
// tables are reached through ground_creature_tables, so it has to be expanded where the names of
// Game are visible. Designated initializers must keep the order of the members they set, which
// fixes where a new attribute may go. Only the enum sets typeAttributes and takes Enum as its
// parent; only WanderingCreature adds staticSize and staticFields, which go together.
#define GAME_GROUND_CREATURE_CLASSES                                                                                 \
    {.namespaceName = "", .name = "CreatureState", ORRERY_CLASS(CreatureState), .parent = &orrery::ClassOf<orrery::Enum>, \
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable,                        \
     .fields = orrery::kEnumValueField<CreatureState>},                                                               \
        {.namespaceName = "", .name = "WanderingCreature", ORRERY_CLASS(WanderingCreature),                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ground_creature_tables::kWandererFields, \
         .methods = ground_creature_tables::kWandererMethods, .staticSize = sizeof(WanderingCreature::Statics),     \
         .staticFields = ground_creature_tables::kWandererStaticFields},                                             \
        {.namespaceName = "", .name = "PacerCreature", ORRERY_CLASS(PacerCreature),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ground_creature_tables::kPacerFields,    \
         .methods = ground_creature_tables::kPacerMethods},                                                          \
        {.namespaceName = "", .name = "RandomAnimatorStart", ORRERY_CLASS(RandomAnimatorStart),                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ground_creature_tables::kRandomStartFields, \
         .methods = ground_creature_tables::kRandomStartMethods},                                                    \
        {.namespaceName = "", .name = "CreatureAnimator", ORRERY_CLASS(CreatureAnimator),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,                                                   \
         .fields = ground_creature_tables::kCreatureAnimatorFields,                                                  \
         .methods = ground_creature_tables::kCreatureAnimatorMethods},                                               \
    {                                                                                                                \
        .namespaceName = "", .name = "PointListFiller", ORRERY_CLASS(PointListFiller),                               \
        .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = ground_creature_tables::kFillerFields,   \
        .methods = ground_creature_tables::kFillerMethods                                                            \
    }
