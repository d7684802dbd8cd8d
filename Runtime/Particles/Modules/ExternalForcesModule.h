#pragma once

// Lets the scene's wind zones push a system's particles: before the update
// job the active zones are flattened into records with their pulsed
// strengths; in the job a directional zone pushes every particle along its
// forward axis and a spherical one pulls those inside its radius toward its
// centre, fading to nothing at the radius.

#include <cstdint>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleArrays;
struct ParticleUpdateContext;

// One wind zone as a step sees it, in world space.
struct WindZoneRecord
{
    Vector3f position;
    // The zone transform's third column: its forward axis with its scale.
    Vector3f forward;
    int32_t mode;
    float radius;
    // The strength of this step, pulsed.
    float strength;
};
static_assert(sizeof(WindZoneRecord) == 36);

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() { Reset(); }
    void Reset();

    // Main thread, before the job: the records of the active zones with the wind time.
    static void PrepareWindZones(ParticleUpdateContext& context);
    static void GatherWindZones(ParticleUpdateContext& context);
    // After the job: the records go.
    static void ReleaseWindZones(ParticleUpdateContext& context);

    void Update(const ParticleUpdateContext& context, ParticleArrays& particles, size_t first, size_t end,
                float dt) const;
    static void ApplyDirectionalWindZone(ParticleArrays& particles, size_t first, size_t end, const Vector3f& forward,
                                         float stepStrength);
    static void ApplySphericalWindZone(ParticleArrays& particles, size_t first, size_t end, const Vector3f& centre,
                                       float stepStrength, float radius);

    // Scales every zone's strength for this system; negative reverses them.
    float multiplier = 1.0f;

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
};

// The pulsed strength of a zone at the wind time (seconds since the scene loaded).
float PulsedWindStrength(float mainStrength, float pulseMagnitude, float pulseFrequency, float windTime);
