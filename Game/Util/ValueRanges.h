#pragma once

// The small value types of the game's tuning data: four ranges given by their
// two ends and four randomised values given by a base value, an extent and a
// switch that says whether to randomise. They are copied by value and held
// inline in components and data assets; a zero value is a valid one. Every
// random draw comes from the engine's one generator (FenraEngine.Random), so
// a seeded generator repeats every sample; a value that does not randomise
// draws nothing.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// min <= max is not enforced.
struct MinMaxRange
{
#define GAME_MIN_MAX_RANGE_FIELDS(FIELD) \
    FIELD(float, min, 0.0f)              \
    FIELD(float, max, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(MinMaxRange, GAME_MIN_MAX_RANGE_FIELDS)

    MinMaxRange() = default;
    MinMaxRange(float min_, float max_) : min(min_), max(max_) {}
    void Construct(float min_, float max_) { *this = MinMaxRange(min_, max_); }

    float get_Delta() const { return max - min; }
    float get_Mid() const { return min + (max - min) * 0.5f; }
    // Between min and max, both ends included.
    float Random() const;
    // t clamped to 0..1.
    float Lerp(float t) const;
    float LerpUnclamped(float t) const;
    // Clamped to 0..1; for equal ends, 1 above them and 0 at or below.
    float InverseLerp(float x) const;
    bool Contains(float x) const { return x >= min && x <= max; }
    orrery::String* ToString() const;
};

struct IntRange
{
#define GAME_INT_RANGE_FIELDS(FIELD) \
    FIELD(int32_t, min, 0)           \
    FIELD(int32_t, max, 0)
    GAME_CONTENT_VALUE_FIELDS(IntRange, GAME_INT_RANGE_FIELDS)

    IntRange() = default;
    IntRange(int32_t min_, int32_t max_) : min(min_), max(max_) {}
    void Construct(int32_t min_, int32_t max_) { *this = IntRange(min_, max_); }

    // Computed in 32 bits (wrapping), then widened.
    float get_Delta() const;
    // From min up to, not including, max; min itself when both are equal.
    int32_t Random() const;
    // The clamped lerp, truncated toward zero.
    int32_t Lerp(float t) const;
    orrery::String* ToString() const;
};

// An axis-aligned rectangle.
struct Vector2Range
{
#define GAME_VECTOR2_RANGE_FIELDS(FIELD) \
    FIELD(Vector2, min, {})              \
    FIELD(Vector2, max, {})
    GAME_CONTENT_VALUE_FIELDS(Vector2Range, GAME_VECTOR2_RANGE_FIELDS)

    Vector2Range() = default;
    Vector2Range(Vector2 min_, Vector2 max_) : min(min_), max(max_) {}
    void Construct(Vector2 min_, Vector2 max_) { *this = Vector2Range(min_, max_); }

    Vector2 get_Delta() const { return max - min; }
    // Two draws: x, then y.
    Vector2 Random() const;
    // Unclamped, one t for both axes.
    Vector2 Lerp(float t) const { return min + (max - min) * t; }
    // Ends included.
    bool Contains(float x, float y) const;
};

// A rectangle of four bounds, edges included.
struct FloatQuad
{
#define GAME_FLOAT_QUAD_FIELDS(FIELD) \
    FIELD(float, xMin, 0.0f)          \
    FIELD(float, yMin, 0.0f)          \
    FIELD(float, xMax, 0.0f)          \
    FIELD(float, yMax, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(FloatQuad, GAME_FLOAT_QUAD_FIELDS)

    FloatQuad() = default;
    FloatQuad(float xMin_, float yMin_, float xMax_, float yMax_) : xMin(xMin_), yMin(yMin_), xMax(xMax_), yMax(yMax_) {}
    void Construct(float xMin_, float yMin_, float xMax_, float yMax_) { *this = FloatQuad(xMin_, yMin_, xMax_, yMax_); }

    bool Contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

// A box, or the segment from min to max.
struct Vector3Range
{
#define GAME_VECTOR3_RANGE_FIELDS(FIELD) \
    FIELD(Vector3, min, {})              \
    FIELD(Vector3, max, {})
    GAME_CONTENT_VALUE_FIELDS(Vector3Range, GAME_VECTOR3_RANGE_FIELDS)

    Vector3Range() = default;
    Vector3Range(Vector3 min_, Vector3 max_) : min(min_), max(max_) {}
    void Construct(Vector3 min_, Vector3 max_) { *this = Vector3Range(min_, max_); }

    Vector3 get_Delta() const { return max - min; }
    // Anywhere in the box: three draws, x, y, z.
    Vector3 RandomInBox() const;
    // On the segment between the corners: one draw.
    Vector3 Random() const;
    // Unclamped.
    Vector3 Lerp(float t) const { return min + get_Delta() * t; }
};

// The interval is value to value + length.
struct RandomizedFloat
{
#define GAME_RANDOMIZED_FLOAT_FIELDS(FIELD) \
    FIELD(bool, randomize, false)           \
    FIELD(float, value, 0.0f)               \
    FIELD(float, length, 0.0f)
    GAME_CONTENT_VALUE_FIELDS(RandomizedFloat, GAME_RANDOMIZED_FLOAT_FIELDS)

    RandomizedFloat() = default;
    RandomizedFloat(float value_, float length_) : RandomizedFloat(true, value_, length_) {}
    RandomizedFloat(bool randomize_, float value_, float length_) : randomize(randomize_), value(value_), length(length_) {}
    void Construct(float value_, float length_) { *this = RandomizedFloat(value_, length_); }
    void ConstructWithSwitch(bool randomize_, float value_, float length_) { *this = RandomizedFloat(randomize_, value_, length_); }

    float Sample() const;
    // Clamped; the switch is not read.
    float Lerp(float t) const;
    orrery::String* ToString() const;
};

struct RandomizedInt
{
#define GAME_RANDOMIZED_INT_FIELDS(FIELD) \
    FIELD(bool, randomize, false)         \
    FIELD(int32_t, value, 0)              \
    FIELD(int32_t, length, 0)
    GAME_CONTENT_VALUE_FIELDS(RandomizedInt, GAME_RANDOMIZED_INT_FIELDS)

    RandomizedInt() = default;
    RandomizedInt(int32_t value_, int32_t length_) : RandomizedInt(true, value_, length_) {}
    RandomizedInt(bool randomize_, int32_t value_, int32_t length_) : randomize(randomize_), value(value_), length(length_) {}
    void Construct(int32_t value_, int32_t length_) { *this = RandomizedInt(value_, length_); }
    void ConstructWithSwitch(bool randomize_, int32_t value_, int32_t length_) { *this = RandomizedInt(randomize_, value_, length_); }

    // In 32 bits, wrapping.
    int32_t get_Max() const;
    void set_Max(int32_t max);
    // value + length itself is never returned.
    int32_t Sample() const;
    orrery::String* ToString() const;
};

// Per-axis intervals.
struct RandomizedVector2
{
#define GAME_RANDOMIZED_VECTOR2_FIELDS(FIELD) \
    FIELD(bool, randomize, false)             \
    FIELD(Vector2, value, {})                 \
    FIELD(Vector2, length, {})
    GAME_CONTENT_VALUE_FIELDS(RandomizedVector2, GAME_RANDOMIZED_VECTOR2_FIELDS)

    RandomizedVector2() = default;
    RandomizedVector2(Vector2 value_, Vector2 length_) : RandomizedVector2(true, value_, length_) {}
    RandomizedVector2(bool randomize_, Vector2 value_, Vector2 length_) : randomize(randomize_), value(value_), length(length_) {}
    void Construct(Vector2 value_, Vector2 length_) { *this = RandomizedVector2(value_, length_); }
    void ConstructWithSwitch(bool randomize_, Vector2 value_, Vector2 length_) { *this = RandomizedVector2(randomize_, value_, length_); }

    // Two draws: x, then y.
    Vector2 Sample() const;
    // Clamped, one factor per axis.
    Vector2 Lerp(float tx, float ty) const;
};

struct RandomizedVector3
{
#define GAME_RANDOMIZED_VECTOR3_FIELDS(FIELD) \
    FIELD(bool, randomize, false)             \
    FIELD(Vector3, value, {})                 \
    FIELD(Vector3, length, {})
    GAME_CONTENT_VALUE_FIELDS(RandomizedVector3, GAME_RANDOMIZED_VECTOR3_FIELDS)

    RandomizedVector3() = default;
    RandomizedVector3(Vector3 value_, Vector3 length_) : RandomizedVector3(true, value_, length_) {}
    RandomizedVector3(bool randomize_, Vector3 value_, Vector3 length_) : randomize(randomize_), value(value_), length(length_) {}
    void Construct(Vector3 value_, Vector3 length_) { *this = RandomizedVector3(value_, length_); }
    void ConstructWithSwitch(bool randomize_, Vector3 value_, Vector3 length_) { *this = RandomizedVector3(randomize_, value_, length_); }

    // Three draws: x, y, z.
    Vector3 Sample() const;
    // Clamped.
    Vector3 Lerp(float t) const;
};
}
