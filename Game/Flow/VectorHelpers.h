#pragma once

// Stateless conversions of vectors, numbers, texts and colours.

#include <cstdint>

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
// System.StringComparison.
enum TextComparison : int32_t
{
    kCurrentCulture = 0,
    kCurrentCultureIgnoreCase = 1,
    kInvariantCulture = 2,
    kInvariantCultureIgnoreCase = 3,
    kOrdinal = 4,
    kOrdinalIgnoreCase = 5,
};

class VectorHelpers : public orrery::Object
{
public:
    static FenraEngine::Vector2 ToFlat(FenraEngine::Vector3 v) { return {v.x, v.z}; }
    static orrery::ArrayOf<FenraEngine::Vector2>* ToFlatArray(orrery::ArrayOf<FenraEngine::Vector3>* vectors);
    // Unclamped; inMin == inMax divides by zero.
    static float Remap(float value, float inMin, float inMax, float outMin, float outMax)
    {
        return (value - inMin) / (inMax - inMin) * (outMax - outMin) + outMin;
    }
    // Every run of white space becomes one space; then the ends are trimmed.
    static orrery::String* CleanText(orrery::String* text);
    // False when either text is null. The culture comparisons compare as the ordinal ones.
    static bool ContainsText(orrery::String* text, orrery::String* part, int32_t comparison);
    static FenraEngine::Color WithAlpha(FenraEngine::Color colour, float alpha) { return {colour.r, colour.g, colour.b, alpha}; }
};
}
