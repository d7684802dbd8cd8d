/*
 * Describes the lemur companion's classes to the orrery runtime as constexpr tables of fields and
 * methods, which one macro then gathers into class entries. Content fields come out of each
 * class's ContentFieldDefinitions, while runtime state is added to them row by row, so the two
 * kinds are maintained in different places. GAME_LEMUR_CLASSES is the way in: expanded inside a
 * list of definitions, it ties the tables to their class and its parent. The tables are inline
 * constexpr, so source files that include this header share one copy and the entries can refer to
 * them for the whole run.
 */
#pragma once

// Registration tables of the lemur companion's classes, listed by the game's assembly.

#include "Game/Creatures/CreaturesClasses.h"
#include "Game/Creatures/Lemur.h"
#include "Game/Creatures/LemurFieldHeadings.h"
#include "Game/Creatures/LemurLevel.h"
#include "Game/Creatures/LemurMovement.h"
#include "Game/Creatures/LemurSpawner.h"
#include "Game/Creatures/LemurVisuals.h"

namespace Game::lemur_tables
{
using Game::kHeader;
using creature_tables::kRuntime;
using orrery::kFieldPublic;

// LemurLevel declares its data solely through the content list, so the generated definitions are
// the whole table. A plain member added to the class would need WithContentFields here, as in the
// Lemur table.
inline constexpr auto kLemurLevelFields = LemurLevel::ContentFieldDefinitions();
// Goes through the constructor macro, unlike ordinary methods, because Construct stands in for the
// class's constructor here.
inline constexpr orrery::MethodDefinition kLemurLevelMethods[] = {ORRERY_CONSTRUCTOR(LemurLevel, Construct)};

// The generated content fields are joined with hand-written rows for the state the lemur builds up
// while it runs. The kRuntime flags on these rows set them apart from the content fields, which
// carry the flags given in their own FIELD lines.
inline constexpr auto kLemurFields = WithContentFields(Lemur::ContentFieldDefinitions(), {
    ORRERY_FIELD(Lemur, inView, kRuntime),
    ORRERY_FIELD(Lemur, level, kRuntime),
    ORRERY_FIELD(Lemur, popupTextTimer, kRuntime),
    ORRERY_FIELD(Lemur, seen, kRuntime),
    ORRERY_FIELD(Lemur, popup, kRuntime),
    ORRERY_FIELD(Lemur, cachedTransform, kRuntime),
    ORRERY_FIELD(Lemur, playerTransform, kRuntime),
    ORRERY_FIELD(Lemur, cameraController, kRuntime),
    ORRERY_FIELD(Lemur, nextChatter, kRuntime),
    ORRERY_FIELD(Lemur, chatterTimer, kRuntime)});
inline constexpr orrery::MethodDefinition kLemurMethods[] = {
    ORRERY_CONSTRUCTOR(Lemur, Construct), ORRERY_METHOD(Lemur, Awake),      ORRERY_METHOD(Lemur, OnEnable),
    ORRERY_METHOD(Lemur, OnDisable),      ORRERY_METHOD(Lemur, ResetState), ORRERY_METHOD(Lemur, Discover),
    ORRERY_METHOD(Lemur, SetState),       ORRERY_METHOD(Lemur, Lose),       ORRERY_METHOD(Lemur, Update),
    ORRERY_METHOD(Lemur, UpdatePopup),    ORRERY_METHOD(Lemur, HidePopup),  ORRERY_METHOD(Lemur, OnTriggerEnter2D)};

// Mirrors the plain members of LemurMovement in their declaration order, from speed to
// fallbackHandler. A value added through the class's FIELD list arrives by itself, but one
// declared as a plain member, such as stepT, needs its own row. A value must not appear in both
// places, or the joined table would hold it twice.
inline constexpr auto kLemurMovementFields = WithContentFields(LemurMovement::ContentFieldDefinitions(), {
    ORRERY_FIELD(LemurMovement, speed, kRuntime),
    ORRERY_FIELD(LemurMovement, gap, kRuntime),
    ORRERY_FIELD(LemurMovement, offset, kRuntime),
    ORRERY_FIELD(LemurMovement, fallbackGap, kRuntime),
    ORRERY_FIELD(LemurMovement, fallbackTimer, kRuntime),
    ORRERY_FIELD(LemurMovement, fallbackActive, kRuntime),
    ORRERY_FIELD(LemurMovement, near, kRuntime),
    ORRERY_FIELD(LemurMovement, hopStart, kRuntime),
    ORRERY_FIELD(LemurMovement, capturePending, kRuntime),
    ORRERY_FIELD(LemurMovement, hopping, kRuntime),
    ORRERY_FIELD(LemurMovement, jumpHoldTimer, kRuntime),
    ORRERY_FIELD(LemurMovement, jumpCooldown, kRuntime),
    ORRERY_FIELD(LemurMovement, groundHit, kRuntime),
    ORRERY_FIELD(LemurMovement, lookAheadHit, kRuntime),
    ORRERY_FIELD(LemurMovement, stepStart, kRuntime),
    ORRERY_FIELD(LemurMovement, stepTarget, kRuntime),
    ORRERY_FIELD(LemurMovement, stepT, kRuntime),
    ORRERY_FIELD(LemurMovement, attachPoint, kRuntime),
    ORRERY_FIELD(LemurMovement, cachedTransform, kRuntime),
    ORRERY_FIELD(LemurMovement, playerTransform, kRuntime),
    ORRERY_FIELD(LemurMovement, player, kRuntime),
    ORRERY_FIELD(LemurMovement, cameraController, kRuntime),
    ORRERY_FIELD(LemurMovement, fallbackHandler, kRuntime)});
// Holds the public methods of LemurMovement; its private helpers, such as Level and SeatPoint,
// have no row. OnFallback is also named as a string where OnEnable builds its delegate, so
// renaming the method means changing this row, that string and the declaration together.
inline constexpr orrery::MethodDefinition kLemurMovementMethods[] = {
    ORRERY_CONSTRUCTOR(LemurMovement, Construct),  ORRERY_METHOD(LemurMovement, Awake),
    ORRERY_METHOD(LemurMovement, OnEnable),        ORRERY_METHOD(LemurMovement, OnDisable),
    ORRERY_METHOD(LemurMovement, ResetSteps),      ORRERY_METHOD(LemurMovement, SnapToGround),
    ORRERY_METHOD(LemurMovement, Update),          ORRERY_METHOD(LemurMovement, LateUpdate),
    ORRERY_METHOD(LemurMovement, OnStateChanged),  ORRERY_METHOD(LemurMovement, OnFallback),
    ORRERY_METHOD(LemurMovement, StartFallback),   ORRERY_METHOD(LemurMovement, JumpToPlayer),
    ORRERY_METHOD(LemurMovement, JumpDown),        ORRERY_METHOD(LemurMovement, Hop),
    ORRERY_METHOD(LemurMovement, MoveAlongCurve),  ORRERY_METHOD(LemurMovement, CatchUp),
    ORRERY_METHOD(LemurMovement, StepAlongGround), ORRERY_METHOD(LemurMovement, FindNextGroundPoint),
    ORRERY_METHOD(LemurMovement, PlanLookAhead),   ORRERY_METHOD(LemurMovement, GetFeet)};

// The content definitions are used as they come, with no runtime rows joined on.
inline constexpr auto kLemurTailFields = LemurTail::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kLemurTailMethods[] = {ORRERY_CONSTRUCTOR(LemurTail, Construct)};

// The joined rows cover the run value, the transform and the tail's working state; what the
// inspector edits comes from the content definitions.
inline constexpr auto kLemurVisualsFields = WithContentFields(LemurVisuals::ContentFieldDefinitions(), {
    ORRERY_FIELD(LemurVisuals, runValue, kRuntime),
    ORRERY_FIELD(LemurVisuals, cachedTransform, kRuntime),
    ORRERY_FIELD(LemurVisuals, tailRotation, kRuntime),
    ORRERY_FIELD(LemurVisuals, tailFirst, kRuntime),
    ORRERY_FIELD(LemurVisuals, tailSecond, kRuntime),
    ORRERY_FIELD(LemurVisuals, tailWeight, kRuntime)});
// Hop in LemurMovement calls SetStateTrigger directly shortly before a landing, so a change to its
// parameters affects that call as well as this row.
inline constexpr orrery::MethodDefinition kLemurVisualsMethods[] = {
    ORRERY_CONSTRUCTOR(LemurVisuals, Construct),  ORRERY_METHOD(LemurVisuals, Awake),
    ORRERY_METHOD(LemurVisuals, Update),          ORRERY_METHOD(LemurVisuals, UpdateTail),
    ORRERY_METHOD(LemurVisuals, SetStateTrigger), ORRERY_METHOD(LemurVisuals, PoseArms),
    ORRERY_METHOD(LemurVisuals, ThrowCoins),      ORRERY_METHOD(LemurVisuals, CoinFlight),
    ORRERY_METHOD(LemurVisuals, SetAttached)};
// The flags are spelled out because both methods are virtual: they answer the state machine's
// enter and exit calls through the parent class. The other method rows here rely on the macro's
// default flags. The table has no constructor row, and the class has no field table.
inline constexpr orrery::MethodDefinition kLemurAttachStateMethods[] = {
    ORRERY_METHOD(LemurAttachState, OnStateEnter, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(LemurAttachState, OnStateExit, orrery::kMethodPublic | orrery::kMethodVirtual)};

// Holds the spawner's progress: which lemur and level are current and the x positions that
// spawning and delivery are measured against. These rows are state, so the tuning values belong in
// the spawner's content list.
inline constexpr auto kLemurSpawnerFields = WithContentFields(LemurSpawner::ContentFieldDefinitions(), {
    ORRERY_FIELD(LemurSpawner, sequencePlaced, kRuntime),
    ORRERY_FIELD(LemurSpawner, lemurFound, kRuntime),
    ORRERY_FIELD(LemurSpawner, currentLemur, kRuntime),
    ORRERY_FIELD(LemurSpawner, levelIndex, kRuntime),
    ORRERY_FIELD(LemurSpawner, currentLevel, kRuntime),
    ORRERY_FIELD(LemurSpawner, nextSpawnX, kRuntime),
    ORRERY_FIELD(LemurSpawner, deliveryX, kRuntime),
    ORRERY_FIELD(LemurSpawner, cameraTransform, kRuntime)});
inline constexpr orrery::MethodDefinition kLemurSpawnerMethods[] = {
    ORRERY_CONSTRUCTOR(LemurSpawner, Construct),      ORRERY_METHOD(LemurSpawner, Start),
    ORRERY_METHOD(LemurSpawner, CheckSpawn),          ORRERY_METHOD(LemurSpawner, NextLevel),
    ORRERY_METHOD(LemurSpawner, ApplyCurrentLevel),   ORRERY_METHOD(LemurSpawner, SpawnLemurSequence),
    ORRERY_METHOD(LemurSpawner, SpawnEscortSequence), ORRERY_METHOD(LemurSpawner, AllowsSequence),
    ORRERY_METHOD(LemurSpawner, OnLemurFound),        ORRERY_METHOD(LemurSpawner, OnLemurLost)};
}

// Expands to a comma-separated run of definitions with no comma after the last, so the list that
// uses it supplies the separators around it. The table names are qualified only from lemur_tables
// on, so the expansion has to stand where the names of namespace Game are visible. The
// initializers are designated, which C++20 accepts only in the order the members are declared; a
// new one must be slotted into that order, and an omitted one, such as the fields of
// LemurAttachState, takes its default. LemurSpawner's parent is the Singleton instance made for
// it, not a shared base.
#define GAME_LEMUR_CLASSES                                                                                           \
    GAME_CREATURES_ENUM(LemurState),                                                                                 \
        {.namespaceName = "", .name = "LemurLevel", ORRERY_CLASS(LemurLevel), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = creature_tables::kSerializableClass, .fields = lemur_tables::kLemurLevelFields,          \
         .methods = lemur_tables::kLemurLevelMethods},                                                              \
        {.namespaceName = "", .name = "Lemur", ORRERY_CLASS(Lemur), .parent = &orrery::ClassOf<ResettableBehaviour>, \
         .fields = lemur_tables::kLemurFields, .methods = lemur_tables::kLemurMethods},                              \
        {.namespaceName = "", .name = "LemurMovement", ORRERY_CLASS(LemurMovement),                                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = lemur_tables::kLemurMovementFields,     \
         .methods = lemur_tables::kLemurMovementMethods},                                                            \
        {.namespaceName = "", .name = "LemurTail", ORRERY_CLASS(LemurTail),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = lemur_tables::kLemurTailFields,            \
         .methods = lemur_tables::kLemurTailMethods},                                                                   \
        {.namespaceName = "", .name = "LemurVisuals", ORRERY_CLASS(LemurVisuals),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = lemur_tables::kLemurVisualsFields,      \
         .methods = lemur_tables::kLemurVisualsMethods},                                                             \
        {.namespaceName = "", .name = "LemurAttachState", ORRERY_CLASS(LemurAttachState),                            \
         .parent = &orrery::ClassOf<FenraEngine::StateMachineBehaviour>, .methods = lemur_tables::kLemurAttachStateMethods}, \
        {.namespaceName = "", .name = "LemurSpawner", ORRERY_CLASS(LemurSpawner),                                    \
         .parent = &orrery::ClassOf<Singleton<LemurSpawner>>, .fields = lemur_tables::kLemurSpawnerFields,          \
         .methods = lemur_tables::kLemurSpawnerMethods}
