/*
 * Carries wind from the scene's zones to the particles in two phases that share the update
 * context. PrepareWindZones empties the record list and sets the wind time, and GatherWindZones
 * then fills the list using that time, so they run in that order. Update reads the records and
 * adds to particle velocities, and ReleaseWindZones frees them once no update needs them.
 */
#include "Runtime/Particles/Modules/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Geometry/SphereUtility.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"
#include "Runtime/Particles/Wind/WindZone.h"

// Averages three cosines of different speeds, so the gusts do not repeat with one short period.
// The average stays within about -1 to 1, so a pulseMagnitude up to 1 cannot flip the sign. At
// windTime 0, strength 2 and magnitude 0.5 give 2 * (0.5 * 0.999 + 1), about 3.
float PulsedWindStrength(float mainStrength, float pulseMagnitude, float pulseFrequency, float windTime)
{
    const float a = windTime * 3.1415927f * pulseFrequency;
    return mainStrength * (pulseMagnitude * ((std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f) + 1.0f);
}

void ExternalForcesModule::Reset()
{
    m_Enabled = false;
    multiplier = 1.0f;
}

void ExternalForcesModule::PrepareWindZones(ParticleUpdateContext& context)
{
    const WindManager* manager = GetWindManagerPtr();
    context.windZones.clear_dealloc();
    context.windZones.reserve(manager != nullptr ? manager->CountZones() : 0);
    const TimeManager* time = GetTimeManagerPtr();
    context.windTime = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
}

void ExternalForcesModule::GatherWindZones(ParticleUpdateContext& context)
{
    const WindManager* manager = GetWindManagerPtr();
    if (manager == nullptr)
        return;
    manager->ForEachZone([&context](const WindZone& zone) {
        // A zone without a transform acts from the world origin along +z.
        const Matrix4x4f m = zone.transform != nullptr ? zone.transform->GetObjectToWorldMatrix() : Matrix4x4f::identity;
        WindZoneRecord record;
        record.position = m.GetPosition();
        record.forward = Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
        record.mode = zone.mode;
        record.radius = zone.radius;
        record.strength =
            PulsedWindStrength(zone.mainStrength, zone.pulseMagnitude, zone.pulseFrequency, context.windTime);
        context.windZones.push_back(record);
    });
}

void ExternalForcesModule::ReleaseWindZones(ParticleUpdateContext& context)
{
    context.windZones.clear_dealloc();
}

void ExternalForcesModule::Update(const ParticleUpdateContext& context, ParticleArrays& particles, size_t first,
                                  size_t end, float dt) const
{
    end = std::min(end, particles.GetCount());
    const ParticleSystemRuntimeState& state = *context.state;
    const Vector3f centre = (state.boundsMin + state.boundsMax) * 0.5f;
    const Vector3f extent = (state.boundsMax - state.boundsMin) * 0.5f;
    const bool world = context.settings->moveWithTransform == kSimulationSpaceWorld;
    // Records are in world space, so they pass through the inverse matrix unless the particles are
    // simulated in world space themselves.
    const Matrix4x4f& toSimulation = world ? Matrix4x4f::identity : state.renderMatrixInverse;
    for (const WindZoneRecord& record : context.windZones)
    {
        const Vector3f p = toSimulation.MultiplyPoint3(record.position);
        const float s = dt * (record.strength * multiplier);
        // A zone whose mode is neither 0 nor 1 pushes nothing. The sphere test spares the particle
        // loop when the system's bounds lie outside the zone, where the falloff would be zero
        // anyway.
        if (record.mode == 0)
            ApplyDirectionalWindZone(particles, first, end, toSimulation.MultiplyVector3(record.forward), s);
        else if (record.mode == 1 && IntersectSphereAABB(AABB(centre, extent), Sphere(p, record.radius)))
            ApplySphericalWindZone(particles, first, end, p, s, record.radius);
    }
}

void ExternalForcesModule::ApplyDirectionalWindZone(ParticleArrays& particles, size_t first, size_t end,
                                                    const Vector3f& forward, float stepStrength)
{
    // The forward vector is not normalized, so the zone's scale along that axis also scales the
    // push.
    const Vector3f push = forward * stepStrength;
    for (size_t i = first; i < end; ++i)
        particles.velocity.Set(i, particles.velocity.Get(i) + push);
}

void ExternalForcesModule::ApplySphericalWindZone(ParticleArrays& particles, size_t first, size_t end,
                                                  const Vector3f& centre, float stepStrength, float radius)
{
    const float inverseRadius = 1.0f / radius;
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f v = centre - particles.position.Get(i);
        const float q = SqrMagnitude(v);
        const float length = q > 0.0f ? std::sqrt(q) : 0.0f;
        // A particle at the centre has no direction to be pulled in; the zero vector avoids
        // dividing by zero.
        const Vector3f u = q > 1e-30f ? v / length : Vector3f::zero;
        // The clamp holds f at 1 beyond the radius, which makes the pull zero there instead of
        // reversing it. With radius 10, a particle 5 away gets 1 - 0.25, or 0.75 of the strength.
        const float f = std::clamp(length * inverseRadius, 0.0f, 1.0f);
        particles.velocity.Set(i, particles.velocity.Get(i) + u * (stepStrength * (1.0f - f * f)));
    }
}
