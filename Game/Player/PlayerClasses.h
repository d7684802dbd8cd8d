#pragma once

// Registration tables of the player's classes, listed by the game's assembly.

#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/CharacterStats.h"
#include "Game/Player/GameInputRouter.h"
#include "Game/Flow/Goal.h"
#include "Game/Player/PathRecorder.h"
#include "Game/Player/PlayerController.h"
#include "Game/Player/WingsuitController.h"
#include "Platform/Orrery/Registration.h"

namespace Game::player_tables
{
using orrery::kFieldNotSerialized;
using orrery::kFieldPrivate;
using orrery::kFieldPublic;
using orrery::kFieldStatic;
inline constexpr orrery::FieldDefinition kGaugeFields[] = {ORRERY_FIELD(BoostGauge, active), ORRERY_FIELD(BoostGauge, fill),
                                                            ORRERY_FIELD(BoostGauge, speedThreshold)};
inline constexpr orrery::FieldDefinition kPlayerFields[] = {
    ORRERY_FIELD(PlayerController, companionBlocked),
    ORRERY_FIELD(PlayerController, mode),
    ORRERY_FIELD(PlayerController, state),
    ORRERY_FIELD(PlayerController, contactKind),
    ORRERY_FIELD(PlayerController, surfaceKind),
    ORRERY_FIELD(PlayerController, invincible),
    ORRERY_FIELD(PlayerController, board),
    ORRERY_FIELD(PlayerController, wingsuit),
    ORRERY_FIELD(PlayerController, wallRideAlwaysOn),
    ORRERY_FIELD(PlayerController, chargeOnLevel),
    ORRERY_FIELD(PlayerController, chargeOffRange),
    ORRERY_FIELD(PlayerController, pulseMargin),
    ORRERY_FIELD(PlayerController, chargeIndicatorColor),
    ORRERY_FIELD(PlayerController, rescueIndicatorColor),
    ORRERY_FIELD(PlayerController, indicatorLevel),
    ORRERY_FIELD(PlayerController, pulsePeriod),
    ORRERY_FIELD(PlayerController, dropBoardOnDeploy),
    ORRERY_FIELD(PlayerController, wingsuitUnlocked),
    ORRERY_FIELD(PlayerController, wingsuitCharged),
    ORRERY_FIELD(PlayerController, deployScoreSuppressed),
    ORRERY_FIELD(PlayerController, pulseTime),
    ORRERY_FIELD(PlayerController, deployScored),
    ORRERY_FIELD(PlayerController, chargeIndicator, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, rescueIndicator, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, velocity, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, speed),
    ORRERY_FIELD(PlayerController, speedFraction, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, effectGrowOnly),
    ORRERY_FIELD(PlayerController, drawSurfaceScans),
    ORRERY_FIELD(PlayerController, boomIntensityRange),
    ORRERY_FIELD(PlayerController, glowColor),
    ORRERY_FIELD(PlayerController, boomIntensity),
    ORRERY_FIELD(PlayerController, glowVisible),
    ORRERY_FIELD(PlayerController, boomTimeLeft),
    ORRERY_FIELD(PlayerController, jitterAmplitude),
    ORRERY_FIELD(PlayerController, jitterInterval),
    ORRERY_FIELD(PlayerController, jitterSpeed),
    ORRERY_FIELD(PlayerController, jitterTimer),
    ORRERY_FIELD(PlayerController, jitter),
    ORRERY_FIELD(PlayerController, jitterTarget),
    ORRERY_FIELD(PlayerController, lastCollectible, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, collectibleFollowRate),
    ORRERY_FIELD(PlayerController, position, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, previousPosition, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, terrainHit, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, supportHit, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, overGap),
    ORRERY_FIELD(PlayerController, gapCleared, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, gapEntered, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, heightAboveGround), ORRERY_FIELD(PlayerController, fieldOfViewHeightBias),
    ORRERY_FIELD(PlayerController, boardAngle),
    ORRERY_FIELD(PlayerController, accelSampleCount, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, accelAverage, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, accelSmoothed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, accelSamples),
    ORRERY_FIELD(PlayerController, accelWindow),
    ORRERY_FIELD(PlayerController, verticalAccel, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, lastVerticalSpeed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, accelSmoothing),
    ORRERY_FIELD(PlayerController, lastValidVelocity, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, rescueEase),
    ORRERY_FIELD(PlayerController, respawning, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, specialLookShown, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, heldItem),
    ORRERY_FIELD(PlayerController, characterObject),
    ORRERY_FIELD(PlayerController, crashObject),
    ORRERY_FIELD(PlayerController, extraObjectShown, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, extraObject),
    ORRERY_FIELD(PlayerController, rescueProp),
    ORRERY_FIELD(PlayerController, rescuePropBroken, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, wallJumped),
    ORRERY_FIELD(PlayerController, gapClearedEvent),
    ORRERY_FIELD(PlayerController, wingsuitDeployEvent),
    ORRERY_FIELD(PlayerController, groundHit, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, probeLayers),
    ORRERY_FIELD(PlayerController, probeDistance),
    ORRERY_FIELD(PlayerController, probeBlendSpeed),
    ORRERY_FIELD(PlayerController, probeBlend, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, switchEffect),
    ORRERY_FIELD(PlayerController, boardBreakable),
    ORRERY_FIELD(PlayerController, glowSprite),
    ORRERY_FIELD(PlayerController, glowTransform),
    ORRERY_FIELD(PlayerController, cachedTransform, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, characterRoot),
    ORRERY_FIELD(PlayerController, popupAnchor),
    ORRERY_FIELD(PlayerController, trailMaterial),
    ORRERY_FIELD(PlayerController, characterCollider),
    ORRERY_FIELD(PlayerController, body, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, surfaceY, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, areaDepth, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, areaHeight, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, areaDiveEvent),
    ORRERY_FIELD(PlayerController, areaDiveDepth),
    ORRERY_FIELD(PlayerController, areaDiveScored, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, playIntroFromCurves),
    ORRERY_FIELD(PlayerController, introLaunchVelocity),
    ORRERY_FIELD(PlayerController, introPressDelay),
    ORRERY_FIELD(PlayerController, introHoldTime),
    ORRERY_FIELD(PlayerController, introCurveX),
    ORRERY_FIELD(PlayerController, introCurveY),
    ORRERY_FIELD(PlayerController, introStart),
    ORRERY_FIELD(PlayerController, introEnd),
    ORRERY_FIELD(PlayerController, introGizmoSteps),
    ORRERY_FIELD(PlayerController, recordingIntro),
    ORRERY_FIELD(PlayerController, introSamples, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, introRunning, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, soundPairsPosted, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, splashes, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(PlayerController, lastSplash, kFieldPublic | kFieldNotSerialized),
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
    ORRERY_FIELD(PlayerController, introFlights, kFieldPrivate),
    ORRERY_FIELD(PlayerController, effectSlots),
    ORRERY_FIELD(PlayerController, respawnPoint, kFieldPrivate),
    ORRERY_FIELD(PlayerController, respawns, kFieldPrivate),
    ORRERY_FIELD(PlayerController, boostReady, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kPlayerStaticFields[] = {
    ORRERY_STATIC_FIELD(PlayerController::Statics, onLandingEvaluated, kFieldPublic | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onRideResumed, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onContactChanged, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onTimedActionEnded, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onTricksEvaluated, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onBoostLevelChanged, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onMovementEvent, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(PlayerController::Statics, onLandingEvaluated, kFieldPublic | kFieldStatic),

    ORRERY_STATIC_FIELD(PlayerController::Statics, onReleaseVector, kFieldPrivate | kFieldStatic)};
inline constexpr orrery::FieldDefinition kBoardFields[] = {
    ORRERY_FIELD(BoardController, maxBoostLevel),
    ORRERY_FIELD(BoardController, speedCatchUpRate),
    ORRERY_FIELD(BoardController, boostRiseRate),
    ORRERY_FIELD(BoardController, boostFallRate),
    ORRERY_FIELD(BoardController, speedTarget, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, boostSpeedFractions),
    ORRERY_FIELD(BoardController, floorSpeedFractions),
    ORRERY_FIELD(BoardController, floorSpeed), ORRERY_FIELD(BoardController, boostSpeed),
    ORRERY_FIELD(BoardController, boostLevel),
    ORRERY_FIELD(BoardController, speedTargetFraction, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, boostTimeLeft, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, recoveryBoostPending, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, lineAcceleration),
    ORRERY_FIELD(BoardController, speed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, skimStarted, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, landingSpeed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, slopeSpeed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, stopDeceleration),
    ORRERY_FIELD(BoardController, standingPushImpulse),
    ORRERY_FIELD(BoardController, kickerForwardImpulse),
    ORRERY_FIELD(BoardController, stopLockTime),
    ORRERY_FIELD(BoardController, actionLockTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, onKicker, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, doubleJumpUsed, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, jumpOffPoint, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, actionPending, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, jumped, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, timeSinceJump, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, airborneSwitchValue, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, holdLockTime),
    ORRERY_FIELD(BoardController, lowRotationHeight),
    ORRERY_FIELD(BoardController, holdLockTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, rotationPhase, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, rotationCount, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, bounceLockTime),
    ORRERY_FIELD(BoardController, landingGraceTime),
    ORRERY_FIELD(BoardController, bounceLockTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, landingGraceTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, bounceCount, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, autoLevelCurve),
    ORRERY_FIELD(BoardController, levelRate),
    ORRERY_FIELD(BoardController, detachAngleRange),
    ORRERY_FIELD(BoardController, groundAlignRate),
    ORRERY_FIELD(BoardController, boostEffectScale),
    ORRERY_FIELD(BoardController, boostEffectScales),
    ORRERY_FIELD(BoardController, boostEffectAlphas),
    ORRERY_FIELD(BoardController, boostEffectDuration),
    ORRERY_FIELD(BoardController, crashImpulseOffset),
    ORRERY_FIELD(BoardController, stillCrashImpulse),
    ORRERY_FIELD(BoardController, crashSpin),
    ORRERY_FIELD(BoardController, shortGrindDistance),
    ORRERY_FIELD(BoardController, grindBoostDistance),
    ORRERY_FIELD(BoardController, grindDistance, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, grindPoint),
    ORRERY_FIELD(BoardController, peakHeight, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, peakDepth, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, takeoffLockTime),
    ORRERY_FIELD(BoardController, takeoffLockTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wallJumpGraceTimer, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wallHold, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, waterBlendTimeRange),
    ORRERY_FIELD(BoardController, waterBlendCurve),
    ORRERY_FIELD(BoardController, areaForce),
    ORRERY_FIELD(BoardController, areaExitDepth),
    ORRERY_FIELD(BoardController, waterBlendTime, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, waterEntryVelocity, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, waterEntryPosition, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, lineHalfWidth, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, lineBlend, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, areaLanding, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wallJumpEvent),
    ORRERY_FIELD(BoardController, wallRideEvent),
    ORRERY_FIELD(BoardController, kickerEvent),
    ORRERY_FIELD(BoardController, grindEvent),
    ORRERY_FIELD(BoardController, shortGrindEvent),
    ORRERY_FIELD(BoardController, lowRotationEvent),
    ORRERY_FIELD(BoardController, rotationEvent),
    ORRERY_FIELD(BoardController, doubleRotationEvent),
    ORRERY_FIELD(BoardController, tripleRotationEvent),
    ORRERY_FIELD(BoardController, quadrupleRotationEvent),
    ORRERY_FIELD(BoardController, player, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, characterRoot, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, body, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, ownTransform, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, stuckPushForce),
    ORRERY_FIELD(BoardController, crashedByTerrain, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, touchingWall, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, firstRidePending, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, wasOnSpecialSurface, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, surfaceFound),
    ORRERY_FIELD(BoardController, landingPush, kFieldPublic | kFieldNotSerialized),
    ORRERY_FIELD(BoardController, currentWall, kFieldPublic | kFieldNotSerialized)};
inline constexpr orrery::MethodDefinition kBoardMethods[] = {
    ORRERY_CONSTRUCTOR(BoardController, Construct), ORRERY_METHOD(BoardController, Awake),
    ORRERY_METHOD(BoardController, Start), ORRERY_METHOD(BoardController, Update),
    ORRERY_METHOD(BoardController, OnCollisionEnter2D), ORRERY_METHOD(BoardController, OnCollisionStay2D)};
inline constexpr orrery::FieldDefinition kEffectSlotFields[] = {
    ORRERY_FIELD(EffectSlot, owner), ORRERY_FIELD(EffectSlot, color), ORRERY_FIELD(EffectSlot, intensity)};
inline constexpr orrery::MethodDefinition kEffectSlotMethods[] = {ORRERY_METHOD(EffectSlot, Release)};
inline constexpr orrery::MethodDefinition kPlayerMethods[] = {ORRERY_CONSTRUCTOR(PlayerController, Construct),
                                                             ORRERY_METHOD(PlayerController, MakeIntroFlightRoutine),
                                                             ORRERY_METHOD(PlayerController, FindNamedObject),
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
inline constexpr orrery::FieldDefinition kRouterFields[] = {
    ORRERY_FIELD(GameInputRouter, debugLogInput), ORRERY_FIELD(GameInputRouter, inputScheme),
    ORRERY_FIELD(GameInputRouter, pressInjected),
    ORRERY_FIELD(GameInputRouter, attachedHandler, kFieldPrivate),
    ORRERY_FIELD(GameInputRouter, detachedHandler, kFieldPrivate),
    ORRERY_FIELD(GameInputRouter, activeChangedHandler, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kRouterStaticFields[] = {
    ORRERY_STATIC_FIELD(GameInputRouter::Statics, defaultDevice, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GameInputRouter::Statics, overrideDevice, kFieldPrivate | kFieldStatic),
    ORRERY_STATIC_FIELD(GameInputRouter::Statics, customInput, kFieldPrivate | kFieldStatic)};
inline constexpr orrery::MethodDefinition kRouterMethods[] = {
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
inline constexpr orrery::FieldDefinition kRecorderFields[] = {ORRERY_FIELD(PathRecorder, recording, kFieldPrivate),
                                                             ORRERY_FIELD(PathRecorder, paused, kFieldPrivate),
                                                             ORRERY_FIELD(PathRecorder, saves, kFieldPrivate),
                                                             ORRERY_FIELD(PathRecorder, samples, kFieldPrivate)};
inline constexpr orrery::FieldDefinition kCharacterSetFields[] = {ORRERY_FIELD(CharacterSet, currentIndex),
                                                                  ORRERY_FIELD(CharacterSet, currentId),
                                                                  ORRERY_FIELD(CharacterSet, characterStats),
                                                                  ORRERY_FIELD(CharacterSet, characters)};
inline constexpr orrery::FieldDefinition kStatsFields[] = {
    ORRERY_FIELD(CharacterStats, nameKey),
    ORRERY_FIELD(CharacterStats, textureName),
    ORRERY_FIELD(CharacterStats, panelSpriteName),
    ORRERY_FIELD(CharacterStats, iconName),
    ORRERY_FIELD(CharacterStats, unlockLevel),
    ORRERY_FIELD(CharacterStats, alternateUnlockLevel),
    ORRERY_FIELD(CharacterStats, unlockAchievement),
    ORRERY_FIELD(CharacterStats, selectPanelRef),
    ORRERY_FIELD(CharacterStats, boardOffset),
    ORRERY_FIELD(CharacterStats, chainWidth),
    ORRERY_FIELD(CharacterStats, boomPosition),
    ORRERY_FIELD(CharacterStats, boomScale),
    ORRERY_FIELD(CharacterStats, boomGlidePosition),
    ORRERY_FIELD(CharacterStats, boomGlideScale),
    ORRERY_FIELD(CharacterStats, speedRange),
    ORRERY_FIELD(CharacterStats, speedResponse),
    ORRERY_FIELD(CharacterStats, slopeSpeedFactor),
    ORRERY_FIELD(CharacterStats, boomDurationRange),
    ORRERY_FIELD(CharacterStats, boostDurationRange),
    ORRERY_FIELD(CharacterStats, boostSpeedBonus),
    ORRERY_FIELD(CharacterStats, gravityScale),
    ORRERY_FIELD(CharacterStats, jumpForce),
    ORRERY_FIELD(CharacterStats, canDoubleJump),
    ORRERY_FIELD(CharacterStats, doubleJumpForce),
    ORRERY_FIELD(CharacterStats, flipSpeed),
    ORRERY_FIELD(CharacterStats, alignRate),
    ORRERY_FIELD(CharacterStats, landingAngleTolerance),
    ORRERY_FIELD(CharacterStats, airDrag),
    ORRERY_FIELD(CharacterStats, flipDrag),
    ORRERY_FIELD(CharacterStats, wallJumpFactor),
    ORRERY_FIELD(CharacterStats, wallRideForceFactor)};
inline constexpr orrery::MethodDefinition kStatsMethods[] = {ORRERY_CONSTRUCTOR(CharacterStats, Construct),
                                                             ORRERY_METHOD(CharacterStats, GetUnlockLevel)};
inline constexpr orrery::FieldDefinition kCharacterFields[] = {
    ORRERY_FIELD(Character, stats),           ORRERY_FIELD(Character, attachPoints),
    ORRERY_FIELD(Character, wingsuitTransform), ORRERY_FIELD(Character, wingsuitParts),
    ORRERY_FIELD(Character, hasWingsuitSounds), ORRERY_FIELD(Character, wingsuitOpenEvent),
    ORRERY_FIELD(Character, wingsuitCloseEvent), ORRERY_FIELD(Character, renderer)};
inline constexpr orrery::MethodDefinition kCharacterMethods[] = {ORRERY_METHOD(Character, GetAttachPoint)};
inline constexpr orrery::FieldDefinition kCharacterAttachPointsFields[] = {ORRERY_FIELD(CharacterAttachPoints, points)};
inline constexpr orrery::MethodDefinition kCharacterAttachPointsMethods[] = {ORRERY_METHOD(CharacterAttachPoints, GetPoint)};
inline constexpr orrery::MethodDefinition kCharacterSetMethods[] = {ORRERY_METHOD(CharacterSet, GetCurrentIndex),
                                                                   ORRERY_METHOD(CharacterSet, SelectCharacter)};
}

#define GAME_PLAYER_CLASSES                                                                                          \
    {.namespaceName = "", .name = "BoostGauge", ORRERY_CLASS(BoostGauge),                                            \
     .parent = &orrery::ClassOf<Singleton<BoostGauge>>, .fields = player_tables::kGaugeFields},                      \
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
        {.namespaceName = "", .name = "EffectSlot", ORRERY_CLASS(EffectSlot), .parent = &orrery::ClassOf<orrery::Object>, \
         .typeAttributes = orrery::kTypePublic | orrery::kTypeSerializable, .fields = player_tables::kEffectSlotFields, \
         .methods = player_tables::kEffectSlotMethods},                                                              \
        {.namespaceName = "", .name = "GameInputRouter", ORRERY_CLASS(GameInputRouter),                              \
         .parent = &orrery::ClassOf<Singleton<GameInputRouter>>, .fields = player_tables::kRouterFields,             \
         .methods = player_tables::kRouterMethods, .staticSize = sizeof(GameInputRouter::Statics),                  \
         .staticFields = player_tables::kRouterStaticFields},                                                        \
        {.namespaceName = "", .name = "PathRecorder", ORRERY_CLASS(PathRecorder),                                    \
         .parent = &orrery::ClassOf<Singleton<PathRecorder>>, .fields = player_tables::kRecorderFields},             \
        {.namespaceName = "", .name = "Character", ORRERY_CLASS(Character),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = player_tables::kCharacterFields,        \
         .methods = player_tables::kCharacterMethods},                                                               \
        {.namespaceName = "", .name = "CharacterAttachPoints", ORRERY_CLASS(CharacterAttachPoints),                  \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,                                                   \
         .fields = player_tables::kCharacterAttachPointsFields, .methods = player_tables::kCharacterAttachPointsMethods}, \
    {                                                                                                                \
        .namespaceName = "", .name = "CharacterSet", ORRERY_CLASS(CharacterSet),                                     \
        .parent = &orrery::ClassOf<Singleton<CharacterSet>>, .fields = player_tables::kCharacterSetFields,           \
        .methods = player_tables::kCharacterSetMethods                                                               \
    }
