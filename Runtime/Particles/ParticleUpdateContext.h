#pragma once

// What one step of one particle system works with: the system and its parts,
// and the frame's time settings read on the main thread before the job.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/SubModule.h"

class ParticleSystem;
class ParticleArrays;
class ParticleSystemRenderer;
struct ParticleModuleSet;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

struct ParticleUpdateContext
{
    ParticleSystem* system = nullptr;
    ParticleSystemMainSettings* settings = nullptr;
    ParticleSystemRuntimeState* state = nullptr;
    ParticleModuleSet* modules = nullptr;
    ParticleArrays* particles = nullptr;
    // The step's time: scaled, or unscaled with "useUnscaledTime".
    float deltaTime = 0.0f;
    // The fixed timestep, and its unscaled counterpart for systems on unscaled time.
    float fixedTimeStep = 0.02f;
    float fixedUnscaledTimeStep = 0.02f;
    float maximumParticleTimeStep = 0.03f;
    bool playMode = true;
    // The time manager's current time.
    double now = 0.0;
    // The world's gravity in simulation space (the gravity modifier applies per particle).
    Vector3f gravity = Vector3f::zero;
    // The sub-emitters that can fire this step (main thread, before the job).
    SubEmitterList subEmitters;
    // The wind zones of this update (main thread, before the job), and the wind time they were pulsed at.
    dynamic_array<WindZoneRecord> windZones{kMemTempJobAlloc};
    float windTime = 0.0f;
    // What the renderer's vertex streams read of the noise.
    bool rendererUsesNoiseTotal = false;
    bool rendererUsesNoiseSample = false;
    // The collision planes of this update in simulation space (main thread, before the job).
    ParticleCollisionPlane collisionPlanes[CollisionModule::kMaxPlanes];
    int collisionPlaneCount = 0;
    // The world-collision budget the frame handed the system.
    int64_t collisionBudget = 0;
    // The system's renderer (found on the main thread), or null.
    const ParticleSystemRenderer* renderer = nullptr;
    // Mesh particles turn about their own axes.
    bool rendererDrawsMeshes = false;
};

// Fills the context for the system's next step from the time manager (main thread).
void PrepareUpdateContext(ParticleSystem& system, ParticleUpdateContext& context, float deltaTime);
// Points the context at the system's parts and its gravity, keeping the time settings.
void SetUpdateContextSystem(ParticleSystem& system, ParticleUpdateContext& context);
