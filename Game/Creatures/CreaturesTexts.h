/*
 * Gives one spelling to the texts that the creatures hand to the sound system, the animator, the
 * scheduler and the log. Names of events, parameters and methods must match their counterpart
 * character for character, as the compiler cannot check them. The constants are pointers to
 * literals, so unlike kBirdMenu they cannot be template arguments.
 */
#pragma once

// The creatures' fixed texts: sound events and parameters, animator
// parameters, the names of their scheduled methods and their log lines.

namespace Game::creature_texts
{
// Flock sound of the birds in the air.
inline constexpr const char* kFlockStartEvent = "Birds_Flock_Start";
inline constexpr const char* kFlockStopEvent = "Birds_Flock_Stop";
inline constexpr const char* kFlyingCountParameter = "BirdsFlying";
// Ends in a space for the name that follows, as in "Creatures: posting Birds_Flock_Start".
inline constexpr const char* kPostingSound = "Creatures: posting ";

// Birds.
inline constexpr const char* kSpeedParameter = "Speed";
inline constexpr const char* kFlapParameter = "Flap";
// Must equal the method's name in kBirdFlightMethods.
inline constexpr const char* kSettleMethod = "Settle";
inline constexpr const char* kNoBirdTypes = "BirdFlight: no bird types to pick from; the type is kept.";
// States the fallback as well as the cause, so a change to the fallback has to change the text
// too.
inline constexpr const char* kNoBirdPalettes = "BirdFlight: the bird type has no palettes; the colours are kept.";

// Perching creatures.
inline constexpr const char* kFlappingParameter = "Flapping";
inline constexpr const char* kEscapeEvent = "Creature_Escape";
inline constexpr const char* kEscapeMethod = "Escape";
// This and kEscapeMethod must equal the names in kPerchingBirdMethods.
inline constexpr const char* kReturnMethod = "Return";

// Palettes.
inline constexpr const char* kNoPaletteTarget = "MeshPalette: entry has neither a mesh filter nor a skinned mesh renderer: ";

// Creature groups.
inline constexpr const char* kFlyingParameter = "Flying";

// Ground creatures.
inline constexpr const char* kHideMethod = "Hide";

// Animator helpers: the state a random start plays and the layer a posed animator reads.
inline constexpr const char* kCycleState = "Cycle";
inline constexpr const char* kPosedLayer = "Base Layer";

// The lemur companion.
inline constexpr const char* kLemurFoundKey = "lemur_found";
// The leading space separates the unit from the number: 12 becomes "12 m".
inline constexpr const char* kLemurDistanceSuffix = " m";
inline constexpr const char* kLemurChatterEvent = "Lemur_Chatter";
inline constexpr const char* kLemurBounceEvent = "Lemur_Bounce";
// Differs from kLemurBounceEvent only in case, so the two are not interchangeable.
inline constexpr const char* kLemurBounceLabel = "lemur_bounce";
inline constexpr const char* kLemurFoundEvent = "Lemur_Found";
inline constexpr const char* kLemurLostEvent = "Lemur_Lost";
inline constexpr const char* kLemurRunSpeedParameter = "RunSpeed";
inline constexpr const char* kLemurAttachedParameter = "Attached";
inline constexpr const char* kLemurAttachTrigger = "Attach";
inline constexpr const char* kLemurAttachRoutine = "SetAttached";
inline constexpr const char* kLemurLevelColor = "_Color";
inline constexpr const char* kLemurAppliedColor = "_TintColor";
inline constexpr const char* kLemurCheckMethod = "CheckSpawn";
inline constexpr const char* kLemurChatterLog = "Lemur: chatter ";
inline constexpr const char* kLemurBounceLog = "Lemur: bounce ";
inline constexpr const char* kLemurFoundLog = "Lemur: found, posting ";
inline constexpr const char* kLemurLostLog = "Lemur: lost, posting ";
// The numbered places are swapped: arguments A and B read "Lemur: level B at A".
inline constexpr const char* kLemurLevelLog = "Lemur: level {1} at {0}";
inline constexpr const char* kLemurNoGround = "LemurMovement: no ground under the next step; stepping straight on.";
inline constexpr const char* kLemurBehindHit = "LemurMovement: a surface under the look-ahead point lies behind the lemur; ignored.";
inline constexpr const char* kLemurNoLevels = "LemurSpawner: no levels; the lemur takes the default level.";
inline constexpr const char* kLemurNoSequences = "LemurSpawner: no sequences to place.";
}
