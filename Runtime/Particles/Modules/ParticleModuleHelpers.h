#pragma once

// What several modules compute alike from the particle arrays: normalized
// age, speed, and the mapping of speed into curve time by a module's range.

#include <cmath>
#include <cstddef>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Particles/ParticleArrays.h"

inline float ParticleNormalizedAge(const ParticleArrays& particles, size_t i)
{
    return particles.agePercent[i] * 0.01f;
}

// The length of velocity + animated velocity.
inline float ParticleSpeed(const ParticleArrays& particles, size_t i)
{
    const float x = particles.velocity.x[i] + particles.animatedVelocity.x[i];
    const float y = particles.velocity.y[i] + particles.animatedVelocity.y[i];
    const float z = particles.velocity.z[i] + particles.animatedVelocity.z[i];
    return std::sqrt(x * x + y * y + z * z);
}

// Speed to curve time: t = clamp(offset + scale × speed, 0, 1), the range's x at 0 and y at 1.
struct SpeedRangeMapping
{
    float scale;
    float offset;

    explicit SpeedRangeMapping(const Vector2f& range)
    {
        const float d = range.y - range.x;
        scale = std::abs(d) > 1e-9f ? 1.0f / d : range.x;
        offset = -range.x * scale;
    }
    float TimeOf(float speed) const
    {
        const float t = offset + scale * speed;
        return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
};

// A speed range's components are never negative.
inline void ClampSpeedRange(Vector2f& range)
{
    range.x = range.x > 0.0f ? range.x : 0.0f;
    range.y = range.y > 0.0f ? range.y : 0.0f;
}
