#pragma once

// Registration tables of the lemur companion's classes, listed by the game's assembly.

#include "Game/Creatures/CreaturesClasses.h"
#include "Game/Creatures/Lemur.h"
#include "Game/Creatures/LemurLevel.h"
#include "Game/Creatures/LemurMovement.h"
#include "Game/Creatures/LemurSpawner.h"
#include "Game/Creatures/LemurVisuals.h"

namespace Game::lemur_tables
{
using Game::kHeader;
using creature_tables::kRuntime;
using orrery::kFieldPublic;

inline constexpr char kComponents[] = "Lemur Components", kState[] = "LemurState", kHanging[] = "Hanging",
                      kSize[] = "Size", kSpeed[] = "Speed", kFallback[] = "Fallback / Holding",
                      kJumpToPlayer[] = "Jump To Player", kJump[] = "Jump", kTerrain[] = "Terrain / Raycast",
                      kRun[] = "Run Animation", kTrail[] = "Jump Trail", kTail[] = "Tail", kEye[] = "Eye",
                      kAttachment[] = "Player Attachment", kHangingAnimation[] = "Hanging Animation",
                      kCoinThrow[] = "Coin Throw", kCoinAnimation[] = "Coin Animation", kArms[] = "Arm Animation",
                      kTimers[] = "Timers", kCoins[] = "Coins", kColor[] = "Color";

inline constexpr orrery::FieldDefinition kLemurLevelFields[] = {
    ORRERY_FIELD(LemurLevel, catchUpFactor, kFieldPublic, kHeader<kSpeed>), ORRERY_FIELD(LemurLevel, loseGap),
    ORRERY_FIELD(LemurLevel, deliveryDistance), ORRERY_FIELD(LemurLevel, jumpCooldown, kFieldPublic, kHeader<kTimers>),
    ORRERY_FIELD(LemurLevel, jumpDelay), ORRERY_FIELD(LemurLevel, maxCoins, kFieldPublic, kHeader<kCoins>),
    ORRERY_FIELD(LemurLevel, coinCount), ORRERY_FIELD(LemurLevel, coinFlightTime), ORRERY_FIELD(LemurLevel, coinInterval),
    ORRERY_FIELD(LemurLevel, color, kFieldPublic, kHeader<kColor>)};
inline constexpr orrery::MethodDefinition kLemurLevelMethods[] = {ORRERY_CONSTRUCTOR(LemurLevel, Construct)};

inline constexpr orrery::FieldDefinition kLemurFields[] = {
    ORRERY_FIELD(Lemur, visuals, kFieldPublic, kHeader<kComponents>), ORRERY_FIELD(Lemur, movement),
    ORRERY_FIELD(Lemur, state, kFieldPublic, kHeader<kState>), ORRERY_FIELD(Lemur, hangAngle, kFieldPublic, kHeader<kHanging>),
    ORRERY_FIELD(Lemur, dropAngle), ORRERY_FIELD(Lemur, popupTextInterval), ORRERY_FIELD(Lemur, popupPrefab),
    ORRERY_FIELD(Lemur, triggerRadius), ORRERY_FIELD(Lemur, chatterInterval), ORRERY_FIELD(Lemur, inView, kRuntime),
    ORRERY_FIELD(Lemur, level, kRuntime), ORRERY_FIELD(Lemur, popupTextTimer, kRuntime), ORRERY_FIELD(Lemur, seen, kRuntime),
    ORRERY_FIELD(Lemur, popup, kRuntime), ORRERY_FIELD(Lemur, cachedTransform, kRuntime),
    ORRERY_FIELD(Lemur, playerTransform, kRuntime), ORRERY_FIELD(Lemur, cameraController, kRuntime),
    ORRERY_FIELD(Lemur, nextChatter, kRuntime), ORRERY_FIELD(Lemur, chatterTimer, kRuntime)};
inline constexpr orrery::MethodDefinition kLemurMethods[] = {
    ORRERY_CONSTRUCTOR(Lemur, Construct), ORRERY_METHOD(Lemur, Awake),      ORRERY_METHOD(Lemur, OnEnable),
    ORRERY_METHOD(Lemur, OnDisable),      ORRERY_METHOD(Lemur, ResetState), ORRERY_METHOD(Lemur, Discover),
    ORRERY_METHOD(Lemur, SetState),       ORRERY_METHOD(Lemur, Lose),       ORRERY_METHOD(Lemur, Update),
    ORRERY_METHOD(Lemur, UpdatePopup),    ORRERY_METHOD(Lemur, HidePopup),  ORRERY_METHOD(Lemur, OnTriggerEnter2D)};

inline constexpr orrery::FieldDefinition kLemurMovementFields[] = {
    ORRERY_FIELD(LemurMovement, lemur, kFieldPublic, kHeader<kComponents>), ORRERY_FIELD(LemurMovement, visuals),
    ORRERY_FIELD(LemurMovement, size, kFieldPublic, kHeader<kSize>),
    ORRERY_FIELD(LemurMovement, rideSpeed, kFieldPublic, kHeader<kSpeed>), ORRERY_FIELD(LemurMovement, speedResponse),
    ORRERY_FIELD(LemurMovement, catchUpBand), ORRERY_FIELD(LemurMovement, catchUpBandAlt),
    ORRERY_FIELD(LemurMovement, slowDownSpeed), ORRERY_FIELD(LemurMovement, minRunSpeed),
    ORRERY_FIELD(LemurMovement, behindViewFactor),
    ORRERY_FIELD(LemurMovement, fallbackDistance, kFieldPublic, kHeader<kFallback>),
    ORRERY_FIELD(LemurMovement, fallbackTime), ORRERY_FIELD(LemurMovement, holdGap), ORRERY_FIELD(LemurMovement, holdGapAlt),
    ORRERY_FIELD(LemurMovement, jumpZone, kFieldPublic, kHeader<kJumpToPlayer>), ORRERY_FIELD(LemurMovement, nearZone),
    ORRERY_FIELD(LemurMovement, lookAheadFrames, kFieldPublic, kHeader<kJump>), ORRERY_FIELD(LemurMovement, hopHeight),
    ORRERY_FIELD(LemurMovement, highHopHeight), ORRERY_FIELD(LemurMovement, hopSpeedFactor),
    ORRERY_FIELD(LemurMovement, highHopTimeFactor), ORRERY_FIELD(LemurMovement, hopDuration),
    ORRERY_FIELD(LemurMovement, hopBlend), ORRERY_FIELD(LemurMovement, stepTime, kFieldPublic, kHeader<kTerrain>),
    ORRERY_FIELD(LemurMovement, speed, kRuntime), ORRERY_FIELD(LemurMovement, gap, kRuntime),
    ORRERY_FIELD(LemurMovement, offset, kRuntime), ORRERY_FIELD(LemurMovement, fallbackGap, kRuntime),
    ORRERY_FIELD(LemurMovement, fallbackTimer, kRuntime), ORRERY_FIELD(LemurMovement, fallbackActive, kRuntime),
    ORRERY_FIELD(LemurMovement, near, kRuntime), ORRERY_FIELD(LemurMovement, hopStart, kRuntime),
    ORRERY_FIELD(LemurMovement, capturePending, kRuntime), ORRERY_FIELD(LemurMovement, hopping, kRuntime),
    ORRERY_FIELD(LemurMovement, jumpHoldTimer, kRuntime), ORRERY_FIELD(LemurMovement, jumpCooldown, kRuntime),
    ORRERY_FIELD(LemurMovement, groundHit, kRuntime), ORRERY_FIELD(LemurMovement, lookAheadHit, kRuntime),
    ORRERY_FIELD(LemurMovement, stepStart, kRuntime), ORRERY_FIELD(LemurMovement, stepTarget, kRuntime),
    ORRERY_FIELD(LemurMovement, stepT, kRuntime), ORRERY_FIELD(LemurMovement, attachPoint, kRuntime),
    ORRERY_FIELD(LemurMovement, cachedTransform, kRuntime), ORRERY_FIELD(LemurMovement, playerTransform, kRuntime),
    ORRERY_FIELD(LemurMovement, player, kRuntime), ORRERY_FIELD(LemurMovement, cameraController, kRuntime),
    ORRERY_FIELD(LemurMovement, fallbackHandler, kRuntime)};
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

inline constexpr orrery::FieldDefinition kLemurTailFields[] = {ORRERY_FIELD(LemurTail, firstSetting),
                                                               ORRERY_FIELD(LemurTail, secondSetting)};

inline constexpr orrery::FieldDefinition kLemurVisualsFields[] = {
    ORRERY_FIELD(LemurVisuals, lemur, kFieldPublic, kHeader<kComponents>), ORRERY_FIELD(LemurVisuals, movement),
    ORRERY_FIELD(LemurVisuals, ragdoll), ORRERY_FIELD(LemurVisuals, animator),
    ORRERY_FIELD(LemurVisuals, runSpeedReference, kFieldPublic, kHeader<kRun>), ORRERY_FIELD(LemurVisuals, runSpeedBlend),
    ORRERY_FIELD(LemurVisuals, trail, kFieldPublic, kHeader<kTrail>), ORRERY_FIELD(LemurVisuals, jumpTrailWidth),
    ORRERY_FIELD(LemurVisuals, trailResponse), ORRERY_FIELD(LemurVisuals, tail, kFieldPublic, kHeader<kTail>),
    ORRERY_FIELD(LemurVisuals, tailBlendSpeed), ORRERY_FIELD(LemurVisuals, tailAngle), ORRERY_FIELD(LemurVisuals, tailValueA),
    ORRERY_FIELD(LemurVisuals, tailValueB), ORRERY_FIELD(LemurVisuals, eye, kFieldPublic, kHeader<kEye>),
    ORRERY_FIELD(LemurVisuals, eyeColors), ORRERY_FIELD(LemurVisuals, attachBehaviours, kFieldPublic, kHeader<kAttachment>),
    ORRERY_FIELD(LemurVisuals, attachRoot, kFieldPublic, kHeader<kHangingAnimation>), ORRERY_FIELD(LemurVisuals, attachDelay),
    ORRERY_FIELD(LemurVisuals, coinPrefab, kFieldPublic, kHeader<kCoinThrow>), ORRERY_FIELD(LemurVisuals, coinDistance),
    ORRERY_FIELD(LemurVisuals, coinArcHeight), ORRERY_FIELD(LemurVisuals, coinOffset),
    ORRERY_FIELD(LemurVisuals, coinScale, kFieldPublic, kHeader<kCoinAnimation>),
    ORRERY_FIELD(LemurVisuals, armA, kFieldPublic, kHeader<kArms>), ORRERY_FIELD(LemurVisuals, armB),
    ORRERY_FIELD(LemurVisuals, armRestA), ORRERY_FIELD(LemurVisuals, armRestB), ORRERY_FIELD(LemurVisuals, armReach),
    ORRERY_FIELD(LemurVisuals, armAngle), ORRERY_FIELD(LemurVisuals, armCurveA), ORRERY_FIELD(LemurVisuals, armCurveB),
    ORRERY_FIELD(LemurVisuals, armCurveX), ORRERY_FIELD(LemurVisuals, armCurveY),
    ORRERY_FIELD(LemurVisuals, runValue, kRuntime), ORRERY_FIELD(LemurVisuals, cachedTransform, kRuntime),
    ORRERY_FIELD(LemurVisuals, tailRotation, kRuntime), ORRERY_FIELD(LemurVisuals, tailFirst, kRuntime),
    ORRERY_FIELD(LemurVisuals, tailSecond, kRuntime), ORRERY_FIELD(LemurVisuals, tailWeight, kRuntime)};
inline constexpr orrery::MethodDefinition kLemurVisualsMethods[] = {
    ORRERY_CONSTRUCTOR(LemurVisuals, Construct),  ORRERY_METHOD(LemurVisuals, Awake),
    ORRERY_METHOD(LemurVisuals, Update),          ORRERY_METHOD(LemurVisuals, UpdateTail),
    ORRERY_METHOD(LemurVisuals, SetStateTrigger), ORRERY_METHOD(LemurVisuals, PoseArms),
    ORRERY_METHOD(LemurVisuals, ThrowCoins),      ORRERY_METHOD(LemurVisuals, CoinFlight),
    ORRERY_METHOD(LemurVisuals, SetAttached)};
inline constexpr orrery::MethodDefinition kLemurAttachStateMethods[] = {
    ORRERY_METHOD(LemurAttachState, OnStateEnter, orrery::kMethodPublic | orrery::kMethodVirtual),
    ORRERY_METHOD(LemurAttachState, OnStateExit, orrery::kMethodPublic | orrery::kMethodVirtual)};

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
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = lemur_tables::kLemurTailFields},        \
        {.namespaceName = "", .name = "LemurVisuals", ORRERY_CLASS(LemurVisuals),                                    \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = lemur_tables::kLemurVisualsFields,      \
         .methods = lemur_tables::kLemurVisualsMethods},                                                             \
        {.namespaceName = "", .name = "LemurAttachState", ORRERY_CLASS(LemurAttachState),                            \
         .parent = &orrery::ClassOf<FenraEngine::StateMachineBehaviour>, .methods = lemur_tables::kLemurAttachStateMethods}, \
        {.namespaceName = "", .name = "LemurSpawner", ORRERY_CLASS(LemurSpawner),                                    \
         .parent = &orrery::ClassOf<Singleton<LemurSpawner>>, .fields = lemur_tables::kLemurSpawnerFields,          \
         .methods = lemur_tables::kLemurSpawnerMethods}
