#pragma once

// The live particles of one particle system as a structure of arrays: one
// float array per attribute and axis, all of the live count, their data
// 16-byte aligned and their capacity reserved in multiples of 32 particles so
// that groups of four can be read and written whole. Attributes few systems
// need are created on demand. The storage is shared by reference count with
// the readers that outlive a frame; the last release frees it.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

using ParticleFloats = dynamic_array<float, 16>;

struct ParticleTriple
{
    ParticleFloats x, y, z;
    explicit ParticleTriple(MemLabelId label) : x(label), y(label), z(label) {}
    Vector3f Get(size_t i) const { return Vector3f(x[i], y[i], z[i]); }
    void Set(size_t i, const Vector3f& v)
    {
        x[i] = v.x;
        y[i] = v.y;
        z[i] = v.z;
    }
};

// The record scripts exchange particles in (120 bytes).
struct ScriptParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f emitterVelocity;
    Vector3f axisOfRotation;
    Vector3f rotation;
    Vector3f angularVelocity;
    Vector3f startSize;
    ColorRGBA32 color;
    uint32_t randomSeed;
    float remainingLifetime;
    float startLifetime;
    float emitAccumulators[2];
};
static_assert(sizeof(ScriptParticle) == 120);

// The trigger module's event lists: particles inside, outside, entering and leaving its colliders.
enum ParticleTriggerEvent : int32_t
{
    kTriggerEventInside = 0,
    kTriggerEventOutside = 1,
    kTriggerEventEnter = 2,
    kTriggerEventExit = 3,
};

// One particle's collision in the last step, in world space.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    // The collider's rigid body, else the collider (the plane's transform in plane mode).
    int32_t messageTargetInstanceID;
};

// Where AddParticles made room: the new particles are [start, start + added).
struct ParticleAddition
{
    size_t start = 0;
    size_t keptCount = 0;
    size_t added = 0;
};

// Particles die past this age; ageing stops at it.
inline constexpr float kParticleMaxAgePercent = 100.00001f;

class ParticleArrays
{
public:
    static constexpr int kMaxEmitAccumulators = 2;

    explicit ParticleArrays(MemLabelId label);

    size_t GetCount() const { return position.x.size(); }
    size_t GetCapacity() const { return position.x.capacity(); }

    // Reserves every present array for capacity particles (a multiple of 32).
    void Reserve(size_t capacity);
    // Sets every present array to n particles; new optional values take their fill.
    void Resize(size_t n);
    // Makes room at a 4-aligned start for up to request particles under the maximum.
    ParticleAddition AddParticles(size_t request, size_t maxNumParticles);
    // Moves the initialised new particles down next to the kept ones.
    void CloseGap(const ParticleAddition& addition);
    // Copies every present attribute of particle src over particle dst.
    void CopyParticle(size_t dst, size_t src);
    // Moves the last of count particles over index and lowers count; the arrays keep their size.
    void KillParticle(size_t index, size_t& count);
    // Kills every particle past the end of its life (without death events) and keeps the survivors.
    void KillExpired();
    // Copies the last live particle into the slots up to the next multiple of 4.
    void FillGroupTail();

    void EnableAxisOfRotation();
    void EnableAngularVelocity();
    void Enable3DRotation();
    void Enable3DSize();
    void EnableSize();
    void EnableEmitterVelocity();
    void EnableNoiseTotal();
    void EnableNoiseSample();
    void EnableSpeedModifier();
    void EnableRibbonGroup();
    void EnableLightBits();
    // The per-particle trail rings in use (ring size at least 4) or not (their points dropped).
    void SetUsesTrailHistory(bool use);
    // Empties every particle's ring.
    void ClearTrailHistory();
    // Every ring to the new size, each particle's live points moved oldest first to its ring's start.
    void ResizeTrailRings(uint32_t ringSize);
    // The ring point k of particle i: x, y, z and the trail clock when it was recorded.
    float* TrailPoint(size_t i, uint32_t k) { return trailPoints.data() + (i * trailRingSize + k) * 4; }
    const float* TrailPoint(size_t i, uint32_t k) const { return trailPoints.data() + (i * trailRingSize + k) * 4; }
    // Two vertices for each recorded point and the head point, and two repeated ends, per particle with points.
    uint32_t ComputeTrailVertexCount() const;
    // Stream 0 or 1 of the custom data.
    void EnableCustomData(int stream);
    // Creates emit accumulators up to n (at most 2) and uses n of them.
    void EnsureEmitAccumulators(int n);

    // Collision events are recorded while on; turning them off empties the list.
    void SetUsesCollisionEvents(bool collect)
    {
        collectsCollisionEvents = collect;
        if (!collect)
            collisionEvents.clear();
    }
    // The previous step's inside state of the trigger module, per particle (0 outside, 1 inside); new
    // particles start outside. Kept only while the trigger's actions need it.
    void SetKeepsTriggerState(bool keep);
    // Stable by message target, so each target's events stay in their order.
    void SortCollisionEvents();

    void CopyToScriptParticles(ScriptParticle* records, size_t n, size_t first) const;
    void CopyFromScriptParticles(const ScriptParticle* records, size_t n, size_t first);

    void AddReference() { refCount.fetch_add(1, std::memory_order_seq_cst); }
    // True when this was the last reference.
    bool Release() { return refCount.fetch_sub(1, std::memory_order_seq_cst) == 1; }

    ParticleTriple position, velocity, animatedVelocity, emitterVelocity, axisOfRotation, rotation, angularVelocity,
        startSize, size, noiseTotal, noiseSample;
    dynamic_array<ColorRGBA32, 16> color;
    dynamic_array<uint32_t, 16> randomSeed;
    dynamic_array<uint32_t, 16> ribbonGroup;
    ParticleFloats agePercent, invStartLifetime, speedModifier;
    ParticleFloats emitAccumulator[kMaxEmitAccumulators];
    ParticleFloats customData[2][4];
    dynamic_array<ParticleCollisionEvent> collisionEvents;
    dynamic_array<uint32_t, 16> triggerInside;
    // The trail rings: trailRingSize points of four floats per particle slot of the capacity, and per particle
    // the index of its newest and oldest live point and their count.
    dynamic_array<float, 16> trailPoints;
    dynamic_array<uint32_t, 16> trailNewest, trailOldest, trailCount;
    uint32_t trailRingSize = 0;
    uint32_t trailVertexCount = 0;
    // 1 for a particle that carries a light of the lights module.
    dynamic_array<uint32_t, 16> lightBits;
    // The trigger module's particle indices for "OnParticleTrigger", by ParticleTriggerEvent.
    dynamic_array<uint32_t> triggerEvents[4];

    bool hasAxisOfRotation = false;
    bool hasAngularVelocity = false;
    bool hasSize = false;
    bool has3DRotation = false;
    bool has3DSize = false;
    bool hasEmitterVelocity = false;
    bool hasNoiseTotal = false;
    bool hasNoiseSample = false;
    bool hasSpeedModifier = false;
    bool hasCustomData[2] = {false, false};
    bool hasRibbonGroup = false;
    bool collectsCollisionEvents = false;
    bool hasTriggerState = false;
    bool hasLightBits = false;
    bool hasTrailHistory = false;
    int32_t emitAccumulatorCount = 0;
    std::atomic<int32_t> refCount{1};

private:
    // Calls f on every present float array and its fill value.
    template<typename Function>
    void ForEachFloatArray(Function&& f);
    template<typename Function>
    void ForEachWordArray(Function&& f);
};
