/*
 * Builds compile-time tables of fields, static fields and methods for four classes and gathers
 * them in one macro that expands to their class entries. The field tables take the definitions a
 * class generates for its content fields and, where there are more, join them with the fields
 * listed here by hand. The flags on an entry tell the registration how to treat the field, and a
 * method is listed by its class and name. The macro ties the tables to a class name, a parent and,
 * for classes with a static table, the size of the Statics struct.
 */
#pragma once

// Registration tables of the player's classes, listed by the game's assembly.

#include "Game/Player/BoardController.h"
#include "Game/Player/CharacterStats.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/Flow/Goal.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/WingsuitController.h"
#include "Game/World/PolygonMeshObject.h"
#include "Platform/Orrery/Registration.h"

namespace Game::player_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
using orrery::kFieldStatic;
// The hand-written part holds values the player works out while running, such as velocity and
// speedFraction, which LateUpdate refreshes, and the indicators claimed in Start; these carry
// kFieldNotSerialized. Entries without a flags argument take the macro's default. The order and
// the repeats belong to the layout that built scenes use, so entries can't be sorted, merged or
// dropped as duplicates: chargeIndicator, for one, stands in both halves of the list. A new
// runtime field outside the content fields needs its own line here to be registered.
inline constexpr auto kPlayerFields = WithContentFields(PlayerController::ContentFieldDefinitions(), {
    ORRERY_FIELD(PlayerController, chargeIndicator, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, rescueIndicator, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, velocity, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, speedFraction, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, lastCollectible, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, position, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, previousPosition, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, terrainHit, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, supportHit, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, gapCleared, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, gapEntered, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, accelSampleCount, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, accelAverage, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, accelSmoothed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, verticalAccel, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, lastVerticalSpeed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, lastValidVelocity, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, respawning, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, specialLookShown, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, extraObjectShown, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, rescuePropBroken, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, groundHit, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, probeBlend, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, cachedTransform, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, body, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, surfaceY, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, areaDepth, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, areaHeight, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, areaDiveScored, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, introSamples, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, introRunning, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, soundPairsPosted, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, splashes, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, lastSplash, kFieldPublic | kFieldNotSerialized),
    // A second registration of these fields: the built scenes' layout of the player lists the serialized ones twice.
    ORRERY_FIELD(PlayerController, wingsuit),
    ORRERY_FIELD(PlayerController, chargeOnLevel),
    ORRERY_FIELD(PlayerController, chargeOffRange),
    ORRERY_FIELD(PlayerController, pulseMargin),
    ORRERY_FIELD(PlayerController, indicatorLevel),
    ORRERY_FIELD(PlayerController, pulsePeriod),
    ORRERY_FIELD(PlayerController, dropBoardOnDeploy),
    ORRERY_FIELD(PlayerController, wingsuitCharged, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, deployScoreSuppressed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, pulseTime),
    ORRERY_FIELD(PlayerController, deployScored, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, chargeIndicator, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, effectGrowOnly),
    ORRERY_FIELD(PlayerController, boomIntensityRange),
    ORRERY_FIELD(PlayerController, glowColor),
    ORRERY_FIELD(PlayerController, boomIntensity, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, glowVisible, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, jitterAmplitude),
    ORRERY_FIELD(PlayerController, jitterInterval),
    ORRERY_FIELD(PlayerController, jitterSpeed),
    ORRERY_FIELD(PlayerController, jitterTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, jitter, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, jitterTarget, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, wingsuitDeployEvent),
    ORRERY_FIELD(PlayerController, switchEffect),
    ORRERY_FIELD(PlayerController, glowSprite),
    ORRERY_FIELD(PlayerController, glowTransform),
    ORRERY_FIELD(PlayerController, respawnPoint, kFieldPrivate),
    ORRERY_FIELD(PlayerController, respawns, kFieldPrivate),
    ORRERY_FIELD(PlayerController, groundReviveAvailable, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, gapReviveAvailable, kFieldPublic | kFieldNotSerialized)});
// One entry for each of the eight events that the add_ and remove_ methods change and the Raise
// methods call. The macro takes the Statics struct instead of the class, since these members live
// in the class's static storage and not in an instance. onLandingEvaluated is registered as public
// and the other seven as private; the flags describe the field to the registration and don't
// change C++ access. An event added to the struct needs a line here too, while the struct's new
// size reaches the class entry through sizeof by itself.
inline constexpr orrery::FieldDefinition kPlayerStaticFields[] = {
    ORRERY_STATIC_FIELD(PlayerController::Statics, onLandingEvaluated, kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onRideResumed, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onContactChanged, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onTimedActionEnded, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onTricksEvaluated, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onBoostLevelChanged, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onMovementEvent, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onReleaseVector, kFieldPrivate | kFieldStatic)};
// The entries listed here all carry the public and not-serialized flags: they are runtime state,
// while fields with content defaults come in through ContentFieldDefinitions. speedTargetFraction
// is also written from outside the board: PlayerController::LateUpdate derives it from speedTarget
// and the current character's speed range, so it is as fresh as the last frame in which the player
// moved. Unlike the player's list, this one names each field once.
inline constexpr auto kBoardFields = WithContentFields(BoardController::ContentFieldDefinitions(), {
    ORRERY_FIELD(BoardController, speedTarget, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, speedTargetFraction, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, boostTimeLeft, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, recoveryBoostPending, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, speed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, skimStarted, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, landingSpeed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, slopeSpeed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, actionLockTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, onKicker, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, doubleJumpUsed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, jumpOffPoint, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, actionPending, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, jumped, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, timeSinceJump, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, airborneSwitchValue, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, holdLockTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, rotationPhase, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, rotationCount, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, bounceLockTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, landingGraceTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, bounceCount, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, supportHit, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, terrainHit, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, lastTerrainHit, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, grindDistance, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, peakHeight, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, peakDepth, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, takeoffLockTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wallJumpGraceTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wallFadeDistance, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, lastWall, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, lastWallPosition, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wallHoldAllowed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wallScoreGiven, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wallRideDistance, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wallSlowTime, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, waterBlendTime, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, waterEntryVelocity, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, waterEntryPosition, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, lineHalfWidth, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, lineBlend, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, areaLanding, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, player, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, characterRoot, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, body, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, ownTransform, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, crashedByTerrain, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, touchingWall, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, firstRidePending, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wasOnSpecialSurface, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, landingPush, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, currentWall, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, resting, kFieldPublic | kFieldNotSerialized)});
// The engine reaches these through the registration: the constructor, the start-up and per-frame
// calls and the four 2D physics callbacks. Direct calls from C++ don't need a line here:
// PlayerController forwards OnPress, OnRelease and UpdateHold to the board, and none of the three
// is listed. The constructor entry names Construct, an ordinary method, so work that must happen
// when the registered object is constructed belongs there.
inline constexpr orrery::MethodDefinition kBoardMethods[] = {
    ORRERY_CONSTRUCTOR(BoardController, Construct), ORRERY_METHOD(BoardController, Awake),
    ORRERY_METHOD(BoardController, Start), ORRERY_METHOD(BoardController, Update),
    ORRERY_METHOD(BoardController, OnCollisionEnter2D), ORRERY_METHOD(BoardController, OnCollisionStay2D),
    ORRERY_METHOD(BoardController, OnTriggerEnter2D), ORRERY_METHOD(BoardController, OnTriggerStay2D)};
// Mixes engine callbacks (Start, Update, LateUpdate, FixedUpdate and the two trigger calls) with
// methods such as the routine makers and the rescue callbacks. Names matter because code can refer
// to a method by a string: PlayerChain::TweenLengthScale does so with "SetLengthScale" and an
// argument count of 1. Renaming a method therefore means changing its line here and any string
// that names it. The event add_ and remove_ pairs, BreakOffBoard and SetLooks have no line, so
// this table can't be used to find them.
inline constexpr orrery::MethodDefinition kPlayerMethods[] = {ORRERY_CONSTRUCTOR(PlayerController, Construct),
                                                             ORRERY_METHOD(PlayerController, MakeIntroRoutine),
                                                             ORRERY_METHOD(PlayerController, MakeRescueRoutine),
                                                             ORRERY_METHOD(PlayerController, RescueFromGap),
                                                             ORRERY_METHOD(PlayerController, StartRespawn),
                                                             ORRERY_METHOD(PlayerController, OnRescueProgress),
                                                             ORRERY_METHOD(PlayerController, OnRescueComplete),
                                                             ORRERY_METHOD(PlayerController, DrawIntroGizmos),
                                                             ORRERY_METHOD(PlayerController, Revive),
                                                             ORRERY_METHOD(PlayerController, Start),
                                                             ORRERY_METHOD(PlayerController, Update),
                                                             ORRERY_METHOD(PlayerController, LateUpdate),
                                                             ORRERY_METHOD(PlayerController, ToggleWingsuit),
                                                             ORRERY_METHOD(PlayerController, StartModeSwitch),
                                                             ORRERY_METHOD(PlayerController, MakeModeSwitchRoutine),
                                                             ORRERY_METHOD(PlayerController, StartBoom),
                                                             ORRERY_METHOD(PlayerController, SetBoom),
                                                             ORRERY_METHOD(PlayerController, GetChargeOffLevel),
                                                             ORRERY_METHOD(PlayerController, PlaySwitchEffect),

                                                             ORRERY_METHOD(PlayerController, FixedUpdate),
                                                             ORRERY_METHOD(PlayerController, OnTriggerEnter2D),
                                                             ORRERY_METHOD(PlayerController, OnTriggerExit2D),
                                                             ORRERY_METHOD(PlayerController, OnPress),
                                                             ORRERY_METHOD(PlayerController, OnRelease),
                                                             ORRERY_METHOD(PlayerController, UpdateHold),
                                                             ORRERY_METHOD(PlayerController, ApplyLookOptions),
                                                             ORRERY_METHOD(PlayerController, HideAll),
                                                             ORRERY_METHOD(PlayerController, ResetTrailMaterial)};
// The three handlers are registered with kFieldPrivate alone, without the kFieldNotSerialized flag
// that the board's listed fields carry; respawnPoint and respawns in the player's table follow the
// same pattern. The flags are part of what the registration reports about a field, so changing
// them changes how the field is treated even though the C++ member stays the same.
inline constexpr auto kRouterFields = WithContentFields(GameInputRouter::ContentFieldDefinitions(), {
    ORRERY_FIELD(GameInputRouter, attachedHandler, kFieldPrivate),
    ORRERY_FIELD(GameInputRouter, detachedHandler, kFieldPrivate),
    ORRERY_FIELD(GameInputRouter, activeChangedHandler, kFieldPrivate)});
// These three belong to GameInputRouter::Statics, so one value serves the whole class and is the
// same whichever router instance reads it. The class entry takes both this table and the size of
// the struct: the size covers the storage, and the table names what lies in it. A member left out
// of the table would still have its room but no registered entry.
inline constexpr orrery::FieldDefinition kRouterStaticFields[] = {
    ORRERY_STATIC_FIELD(GameInputRouter::Statics, defaultDevice, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GameInputRouter::Statics, overrideDevice, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GameInputRouter::Statics, customInput, kFieldPrivate | kFieldStatic)};
// Besides the constructor and the engine's OnEnable, OnDisable, Start and Update, the list has the
// device callbacks, the routine maker and the queries for input. get_ActiveDevice is a property
// getter and is listed with its accessor prefix, so it has to be referred to by that full name and
// not as ActiveDevice. The order of the entries plays no part in C++ calls, which go straight to
// the methods.
inline constexpr orrery::MethodDefinition kRouterMethods[] = {ORRERY_CONSTRUCTOR(GameInputRouter, Construct),
    ORRERY_METHOD(GameInputRouter, OnEnable),
    ORRERY_METHOD(GameInputRouter, OnDisable),
    ORRERY_METHOD(GameInputRouter, Start),
    ORRERY_METHOD(GameInputRouter, Update),
    ORRERY_METHOD(GameInputRouter, OnDeviceAttached),
    ORRERY_METHOD(GameInputRouter, OnDeviceDetached),
    ORRERY_METHOD(GameInputRouter, OnActiveDeviceChanged),
    ORRERY_METHOD(GameInputRouter, MakeSchemeRoutine),
    ORRERY_METHOD(GameInputRouter, SimulatePress),
    ORRERY_METHOD(GameInputRouter, IsPressHeld),
    ORRERY_METHOD(GameInputRouter, get_ActiveDevice),
    ORRERY_METHOD(GameInputRouter, SetOverrideDevice),
    ORRERY_METHOD(GameInputRouter, AnyInputPressed),
    ORRERY_METHOD(GameInputRouter, WasPressedThisFrame),
    ORRERY_METHOD(GameInputRouter, WasReleasedThisFrame),
    ORRERY_METHOD(GameInputRouter, UpdateMenuNavigation)};
// Taken straight from the generated definitions: no runtime fields are added, so WithContentFields
// isn't needed. With auto the table's type follows the generated one, so a content field added to
// CharacterStats shows up here by itself. A field outside the content fields would need the joined
// form used for the board.
inline constexpr auto kStatsFields = CharacterStats::ContentFieldDefinitions();
// The class registers no per-frame method, in line with its ScriptableObject parent. Its data is
// read directly as fields: PlayerController takes speedRange and gravityScale from the current
// stats without going through a method.
inline constexpr orrery::MethodDefinition kStatsMethods[] = {ORRERY_CONSTRUCTOR(CharacterStats, Construct),
                                                             ORRERY_METHOD(CharacterStats, GetUnlockLevel)};
}

// Expands to four comma-separated entries without a comma after the last, so a longer list has to
// add its own. Names such as player_tables and Singleton aren't qualified, so the macro must be
// expanded where namespace Game is visible. Designated initializers must follow the member order
// of the struct, so new ones can't be put just anywhere; the two classes without a static table
// leave staticSize and staticFields out and get the defaults. parent holds the address of a
// ClassOf function, not its result, so building the table doesn't look the parent class up.
#define GAME_PLAYER_CLASSES                                                                                          \
    {.namespaceName = "", .name = "BoardController", ORRERY_CLASS(BoardController),                              \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = player_tables::kBoardFields,             \
         .methods = player_tables::kBoardMethods},                                                                  \
        {.namespaceName = "", .name = "CharacterStats", ORRERY_CLASS(CharacterStats),                                \
         .parent = &orrery::ClassOf<FenraEngine::ScriptableObject>, .fields = player_tables::kStatsFields,           \
         .methods = player_tables::kStatsMethods},                                                                  \
        {.namespaceName = "", .name = "PlayerController", ORRERY_CLASS(PlayerController),                            \
         .parent = &orrery::ClassOf<Singleton<PlayerController>>, .fields = player_tables::kPlayerFields,            \
         .methods = player_tables::kPlayerMethods, .staticSize = sizeof(PlayerController::Statics),                 \
         .staticFields = player_tables::kPlayerStaticFields},                                                       \
        {.namespaceName = "", .name = "GameInputRouter", ORRERY_CLASS(GameInputRouter),                              \
         .parent = &orrery::ClassOf<Singleton<GameInputRouter>>, .fields = player_tables::kRouterFields,             \
         .methods = player_tables::kRouterMethods, .staticSize = sizeof(GameInputRouter::Statics),                  \
         .staticFields = player_tables::kRouterStaticFields}
