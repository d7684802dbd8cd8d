#pragma once

// The rider's state and the kinds of ground contact and special surface,
// with the names posted as sound states and switches.

#include <cstdint>

namespace Game
{
namespace BoardState
{
inline constexpr int32_t Stopped = 0;
inline constexpr int32_t Riding = 1;
inline constexpr int32_t Grinding = 2;
inline constexpr int32_t Airborne = 3;
inline constexpr int32_t Flipping = 4;
inline constexpr int32_t Tumbling = 6;
inline constexpr int32_t Gliding = 7;
inline constexpr int32_t Rescued = 8;
inline constexpr int32_t WallRiding = 9;

inline bool IsAir(int32_t state)
{
    return state == Airborne || state == Flipping || state == Tumbling || state == WallRiding;
}
// "Unused" for 5, 10 and values outside the list.
const char* NameOf(int32_t state);
}

namespace ContactKind
{
inline constexpr int32_t None = 0;
inline constexpr int32_t Ground = 1;
inline constexpr int32_t WallRide = 5;
inline constexpr int32_t Water = 6;
inline constexpr int32_t Line = 7;
inline constexpr int32_t InWater = 8;
inline constexpr int32_t TimedAction = 9;
const char* NameOf(int32_t kind);
}

// What a crash met, and why it happened: the values of the crash-kind and crash-cause sound switches.
namespace CrashKind
{
inline constexpr int32_t Landing = 1;
inline constexpr int32_t Obstacle = 2;
inline constexpr int32_t World = 3;
const char* NameOf(int32_t kind);
}

namespace CrashCause
{
inline constexpr int32_t BadLanding = 1;
inline constexpr int32_t Gap = 2;
inline constexpr int32_t DeepGap = 3;
inline constexpr int32_t Obstacle = 4;
inline constexpr int32_t Hazard = 5;
const char* NameOf(int32_t cause);
}

namespace SurfaceKind
{
inline constexpr int32_t None = 0;
inline constexpr int32_t OverLine = 1;
inline constexpr int32_t OnLine = 2;
inline constexpr int32_t OverArea = 3;
inline constexpr int32_t OnArea = 4;
inline constexpr int32_t InArea = 5;
const char* NameOf(int32_t kind);
// Kinds 2, 4 and 5: on or in a special surface.
inline bool IsInside(int32_t kind) { return kind == OnLine || kind == OnArea || kind == InArea; }
}
}
