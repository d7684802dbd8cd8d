/*
 * Turns enumeration values into names and back by a linear search of small tables, where the first
 * match wins. NameOf falls back to the decimal number, which ValueOf does not accept: board state
 * 5 has no entry, so it becomes "5" and gives no value on the way back.
 */
#include "Game/Flow/GoalNames.h"

#include <cstdio>

namespace Game
{
namespace
{
constexpr EnumName kNamedStatKinds[] = {
    {1, "Distance"},         {2, "ScorePoints"},         {3, "Coins"},            {5, "ComboCount"},
    {6, "GapsCleared"},      {26, "Time"},               {27, "Descent"},         {29, "WeatherEvents"},
    {31, "EffectUses"},      {32, "RunTotal"},           {33, "BestComboPoints"}, {34, "BestComboMultiplier"},
    {35, "GoalsCompleted"},  {87, "BiomesVisited"},      {88, "BiomesVisitedKind0"}, {89, "BiomesVisitedKind1"},
    {90, "BiomesVisitedKind2"}};
}

std::string NameOf(std::span<const EnumName> names, int32_t value)
{
    for (const EnumName& entry : names)
        if (entry.value == value)
            return entry.name;
    return std::to_string(value);
}

std::optional<int32_t> ValueOf(std::span<const EnumName> names, const std::string& name)
{
    for (const EnumName& entry : names)
        if (name == entry.name)
            return entry.value;
    return std::nullopt;
}

std::string StatKindName(int32_t kind)
{
    for (const EnumName& entry : kNamedStatKinds)
        if (entry.value == kind)
            return entry.name;
    // Pads to two digits, so kind 4 gives "Stat04". The buffer just holds the longest result: 4
    // letters, 11 characters of a 32-bit number and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "Stat%02d", kind);
    return text;
}
}
