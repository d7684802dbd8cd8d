#pragma once

// Sub-emitter spawn requests: what one parent particle hands to one of its
// system's sub-emitters when it lives on (birth), or dies: its world
// position and velocity, the values the entry takes over, and the particle
// count the sub-emitter's emission gives. Runs in the parent's update job.

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"

struct ParticleUpdateContext;

struct SubEmitterSpawnRequest
{
    ParticleEmissionState* random = nullptr;
    Vector3f position = Vector3f::zero;
    Vector3f velocity = Vector3f::zero;
    ParticleEmissionOverrides inherited;
    uint32_t count = 0;
    uint32_t rateCount = 0;
    int32_t subEmitterIndex = 0;
    float timeSpan = 0.0f;
    float eventValue = 0.0f;
    uint32_t parentRandomSeed = 0;
    float parentTimeToSimulate = 0.0f;
};

// The birth sub-emitters of the parents [first, end) over the step dt.
void EmitBirthSubEmitters(const ParticleUpdateContext& context, size_t first, size_t end, float dt);
// The collision sub-emitters of the particle that just collided, at its normalised age.
void EmitCollisionSubEmitters(const ParticleUpdateContext& context, size_t index, float normalizedAge);
// The death sub-emitters of the particle about to be removed.
void EmitDeathSubEmitters(const ParticleUpdateContext& context, size_t index);
