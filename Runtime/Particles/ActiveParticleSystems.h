#pragma once

// The registry of the particle systems that the frame update steps: the
// playing ones and those whose last particles still live after a stop. It
// also keeps the generator of new random seeds and the frame's delta times.
// Created by the class set-up, destroyed by its clean-up; main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Particles/ParticleRandom.h"

class ParticleSystem;

struct ActiveParticleSystems
{
    dynamic_array<ParticleSystem*> systems{kMemParticles};
    ParticleRandom seedGenerator;
    float deltaTime = 1.0f;
    float unscaledDeltaTime = 0.0f;
    // The latest geometry jobs of the renderers (written by the device when it
    // schedules them) and the device fence inserted after them.
    JobFence geometryJobFence;
    uint32_t geometryCPUFence = 0;
    bool geometryPending = false;
    // The same for the trail jobs.
    JobFence trailJobFence;
    uint32_t trailCPUFence = 0;
    bool trailsPending = false;
};

// Made by the class's set-up (once), destroyed by its clean-up, which waits
// for the registered systems' jobs and unregisters them.
void CreateActiveParticleSystems();
void DestroyActiveParticleSystems();
// Null outside the class's set-up and clean-up.
ActiveParticleSystems* GetActiveParticleSystems();
// A new random seed from the registry's generator (0 without a registry).
uint32_t DrawParticleSystemSeed();
