/*
 * Supplies the whirlwind code with compile-time string constants: one log line, one sound name,
 * and the names of methods, routines and an object; being inline, they share one definition across
 * all sources that include the header.
 */
#pragma once

// Names and log lines of the whirlwind flyer and its passengers.

namespace Game::flyer_texts
{
inline constexpr const char* kEnterLogLine = "CollectibleFlyer: the rider entered the whirlwind";
inline constexpr const char* kEnterSound = "Play_Whirlwind_Enter";
inline constexpr const char* kUpdateEffectMethod = "UpdateCollectEffect";
inline constexpr const char* kEndEffectMethod = "EndCollectEffect";
inline constexpr const char* kMoveRoutine = "MoveRoutine";
inline constexpr const char* kFlyInRoutine = "FlyInRoutine";
inline constexpr const char* kNodeRoutine = "NodeRoutine";
inline constexpr const char* kDropRoutine = "DropRoutine";
inline constexpr const char* kDropCarrierName = "Flyer Drop Carrier";
}
