/*
 * Implements the sampling, interpolation and text output of the range and randomised value types.
 * Ranges pass their two ends to the engine's Random and Mathf helpers; randomised values first
 * turn value and length into an interval. Integer ends are computed with wrapping arithmetic,
 * since signed overflow is undefined in C++.
 */
#include "Game/Util/ValueRanges.h"

#include "Game/Util/GameTexts.h"
#include "Game/Util/WrappingMath.h"
#include "Platform/Orrery/ClassLibrary/Formatting.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
namespace
{
using FenraEngine::Mathf;
using FenraEngine::Random;

// Two type parameters let the ends differ in type; each is boxed because the formatter takes an
// array of objects.
template<class A, class B>
orrery::String* FormatRange(A first, B second)
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(2);
    arguments->Data()[0] = orrery::Box(first);
    arguments->Data()[1] = orrery::Box(second);
    return orrery::FormatComposite(texts::kRangeFormat, arguments);
}

}

float MinMaxRange::Random() const
{
    // Before :: only types and namespaces are looked up, so Random means the engine class, not
    // this method.
    return Random::Range(min, max);
}

float MinMaxRange::Lerp(float t) const
{
    return Mathf::Lerp(min, max, t);
}

float MinMaxRange::LerpUnclamped(float t) const
{
    return min + (max - min) * t;
}

float MinMaxRange::InverseLerp(float x) const
{
    // Equal ends would divide by zero below.
    if (max == min)
        return x > min ? 1.0f : 0.0f;
    // Reversed ends work too: from 6 to 2, x = 3 gives -3 / -4 = 0.75.
    return Mathf::Clamp01((x - min) / (max - min));
}

orrery::String* MinMaxRange::ToString() const
{
    return FormatRange(min, max);
}

float IntRange::get_Delta() const
{
    // Ends more than 2147483647 apart wrap to a negative delta.
    return static_cast<float>(WrappingSubtract(max, min));
}

int32_t IntRange::Random() const
{
    return Random::Range(min, max);
}

int32_t IntRange::Lerp(float t) const
{
    // For 1 to 4, t = 0.9 gives 3.7 and so 3; max is reached only at the very end.
    return Mathf::SaturateToInt(Mathf::Lerp(static_cast<float>(min), static_cast<float>(max), t));
}

orrery::String* IntRange::ToString() const
{
    return FormatRange(min, max);
}

Vector2 Vector2Range::Random() const
{
    // Swapping the draws would change what a given seed produces.
    const float x = Random::Range(min.x, max.x);
    const float y = Random::Range(min.y, max.y);
    return {x, y};
}

bool Vector2Range::Contains(float x, float y) const
{
    return x >= min.x && x <= max.x && y >= min.y && y <= max.y;
}

Vector3 Vector3Range::RandomInBox() const
{
    const float x = Random::Range(min.x, max.x);
    const float y = Random::Range(min.y, max.y);
    const float z = Random::Range(min.z, max.z);
    return {x, y, z};
}

Vector3 Vector3Range::Random() const
{
    return Vector3::Lerp(min, max, Random::Range(0.0f, 1.0f));
}

float RandomizedFloat::Sample() const
{
    return randomize ? Random::Range(value, value + length) : value;
}

float RandomizedFloat::Lerp(float t) const
{
    return Mathf::Lerp(value, value + length, t);
}

orrery::String* RandomizedFloat::ToString() const
{
    // Prints the length, not the upper end: 5 and 3 for the interval 5 to 8.
    return FormatRange(value, length);
}

int32_t RandomizedInt::get_Max() const
{
    return WrappingAdd(value, length);
}

void RandomizedInt::set_Max(int32_t max)
{
    // Wraps just as get_Max does, so get_Max returns exactly the max set here.
    length = WrappingSubtract(max, value);
}

int32_t RandomizedInt::Sample() const
{
    // Value 5 and length 3 give 5, 6 or 7.
    return randomize ? Random::Range(value, get_Max()) : value;
}

orrery::String* RandomizedInt::ToString() const
{
    return FormatRange(value, length);
}

Vector2 RandomizedVector2::Sample() const
{
    if (!randomize)
        return value;
    const float x = Random::Range(value.x, value.x + length.x);
    const float y = Random::Range(value.y, value.y + length.y);
    return {x, y};
}

Vector2 RandomizedVector2::Lerp(float tx, float ty) const
{
    return {Mathf::Lerp(value.x, value.x + length.x, tx), Mathf::Lerp(value.y, value.y + length.y, ty)};
}

Vector3 RandomizedVector3::Sample() const
{
    if (!randomize)
        return value;
    const float x = Random::Range(value.x, value.x + length.x);
    const float y = Random::Range(value.y, value.y + length.y);
    const float z = Random::Range(value.z, value.z + length.z);
    return {x, y, z};
}

Vector3 RandomizedVector3::Lerp(float t) const
{
    return Vector3::Lerp(value, value + length, t);
}
}
