/*
 * Names the heading texts once, as constants that the content field lists pass to kHeader as
 * template arguments.
 */
#pragma once

// The inspector's headings over groups of the lemur's content fields (its state, movement, visuals and levels): kHeader<...>.

namespace Game::lemur_headings
{
// These are named arrays because a string literal cannot itself be a template argument. Being
// inline, each is one object across the program, so kHeader of the same heading is the same
// instantiation in every source file that includes this.
inline constexpr char kSpeed[] = "Speed";
inline constexpr char kTimers[] = "Timers";
inline constexpr char kCoins[] = "Coins";
inline constexpr char kColor[] = "Color";
inline constexpr char kComponents[] = "Lemur Components";
inline constexpr char kState[] = "LemurState";
inline constexpr char kHanging[] = "Hanging";
inline constexpr char kSize[] = "Size";
inline constexpr char kFallback[] = "Fallback / Holding";
inline constexpr char kJumpToPlayer[] = "Jump To Player";
inline constexpr char kJump[] = "Jump";
inline constexpr char kTerrain[] = "Terrain / Raycast";
inline constexpr char kRun[] = "Run Animation";
inline constexpr char kTrail[] = "Jump Trail";
inline constexpr char kTail[] = "Tail";
inline constexpr char kEye[] = "Eye";
inline constexpr char kAttachment[] = "Player Attachment";
inline constexpr char kHangingAnimation[] = "Hanging Animation";
inline constexpr char kCoinThrow[] = "Coin Throw";
inline constexpr char kCoinAnimation[] = "Coin Animation";
inline constexpr char kArms[] = "Arm Animation";
}
