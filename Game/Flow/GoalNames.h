#pragma once

// The value names of the enumerations that the goals' descriptions and XML
// form show: requirement kinds, goal kinds and scopes, the rider's states,
// surface kinds, grind point kinds and stat kinds; and the game modes' kinds,
// which the analytics events name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Game
{
struct EnumName
{
    int32_t value;
    const char* name;
};

inline constexpr EnumName kRequirementKindNames[] = {
    {0, "PlayerState"},       {1, "HeightAboveGround"}, {2, "Speed"},          {3, "Distance"},
    {4, "BoardAngle"},        {5, "NearGap"},           {6, "EffectFlag"},     {7, "BoostLevel"},
    {8, "CoinThrowActive"},   {9, "Boosting"},          {10, "CompanionValue"}, {11, "SelectedCharacter"},
    {12, "CurrentItemZone"},  {13, "TimeOfDay"},        {14, "RunTime"},       {15, "Weather"},
    {16, "OnSurface"},        {17, "ActiveBiome"},      {18, "OnSurfaceKind"}, {19, "WallJumped"},
    {20, "LifetimeSumBelow"}, {21, "BirdsInFlight"}};
inline constexpr EnumName kGoalKindNames[] = {{0, "Stat"}, {1, "ScoreEvents"}, {2, "Trigger"}, {3, "Custom"}};
inline constexpr EnumName kGoalScopeNames[] = {{0, "Unbroken"}, {1, "PerRun"}, {2, "Lifetime"}, {3, "PerRunAlt"}};
inline constexpr EnumName kBoardStateNames[] = {{0, "Stopped"},  {1, "Riding"},   {2, "Grinding"}, {3, "Airborne"},
                                                {4, "Flipping"}, {6, "Tumbling"}, {7, "Gliding"},  {8, "Rescued"}};
inline constexpr EnumName kSurfaceKindNames[] = {{0, "Nothing"},     {1, "OverSurfaceLine"}, {2, "OnSurfaceLine"},
                                                 {3, "AboveArea"},   {4, "OnAreaSurface"},   {5, "BelowArea"}};
inline constexpr EnumName kGrindPointKindNames[] = {{0, "Any"}, {1, "Rail"}, {2, "Ledge"}, {3, "Wire"}};
inline constexpr EnumName kModeKindNames[] = {{0, "Classic"}, {1, "Zen"}, {2, "Wingsuit"}};

// The value's name, or its number as text when it has none.
std::string NameOf(std::span<const EnumName> names, int32_t value);
// The value of the exact name, or nothing.
std::optional<int32_t> ValueOf(std::span<const EnumName> names, const std::string& name);
// Stat kinds carry no names of their own: those with a field of their own are named after it, the rest "StatNN".
std::string StatKindName(int32_t kind);
}
