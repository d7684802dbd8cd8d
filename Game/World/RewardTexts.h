#pragma once

// The fixed texts of the reward triggers, containers, trail power-up and air
// pass zones: log lines, sound events and the effect objects found by name.

namespace Game::reward_texts
{
// Reward drops.
inline constexpr const char* kDropEffectObjectName = "RewardDropEffect";
inline constexpr const char* kDropFired = "Reward drop fired";
inline constexpr const char* kDropSound = "Play_RewardDrop";
inline constexpr const char* kNoGroundForDrop = "A reward drop found no ground below it for 20 seconds; the drop ends.";
inline constexpr const char* kNoLandingForDrop = "A reward drop has no ground to land on; the drop ends.";

// Reward containers.
inline constexpr const char* kColorProperty = "_Color";
inline constexpr const char* kOpenedAboveGround = "Reward container opened above the ground by ";
inline constexpr const char* kContainerOpened = "Reward container opened";
inline constexpr const char* kContainerSound = "Play_RewardContainerOpen";

// Trail power-up.
inline constexpr const char* kTrailEffectObjectName = "TrailPowerUpEffect";
inline constexpr const char* kTrailStarted = "Trail power-up started";
inline constexpr const char* kTrailEnded = "Trail power-up ended";
inline constexpr const char* kTrailStartSound = "Play_TrailPowerUpStart";
inline constexpr const char* kTrailEndSound = "Play_TrailPowerUpEnd";
}
