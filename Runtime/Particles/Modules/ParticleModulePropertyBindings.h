#pragma once

// The animatable values of the particle modules: each module's bindings list
// its values by name ("EmissionModule.rateOverTime.scalar") with how to read
// and write each on a particle system, the write holding the value to the
// setting's range. The system's property binding collects them into one
// table sorted by the names' CRC-32 hashes.

#include <cstdint>
#include <span>

class ParticleSystem;
class PropertyBindingList;

class IParticleSystemModulePropertyBindings
{
public:
    virtual ~IParticleSystemModulePropertyBindings() = default;
    virtual void RegisterBindings(PropertyBindingList& list) const = 0;
    // 0 for an index outside the module's values.
    virtual float GetFloatValue(ParticleSystem& system, int index) const = 0;
    // Nothing for an index outside the module's values.
    virtual void SetFloatValue(ParticleSystem& system, int index, float value) const = 0;
    // Whether a write first waits for the system's update job.
    virtual bool WritesWaitForJob(int index) const = 0;
};

// One animatable value: its full name, whether it is a flag, and its two accessors.
struct ParticleModuleValue
{
    const char* name;
    bool isBool;
    float (*get)(ParticleSystem& system);
    void (*set)(ParticleSystem& system, float value);
    bool waitsForJob = true;
};

// The bindings of one module as a table of its values, in index order.
class ParticleModuleValueBindings final : public IParticleSystemModulePropertyBindings
{
public:
    explicit ParticleModuleValueBindings(std::span<const ParticleModuleValue> values) : m_Values(values) {}
    void RegisterBindings(PropertyBindingList& list) const override;
    float GetFloatValue(ParticleSystem& system, int index) const override;
    void SetFloatValue(ParticleSystem& system, int index, float value) const override;
    bool WritesWaitForJob(int index) const override;
    std::span<const ParticleModuleValue> GetValues() const { return m_Values; }

private:
    std::span<const ParticleModuleValue> m_Values;
};

// The bindings of every module but the sub-emitters, in the order they register.
std::span<const ParticleModuleValueBindings* const> GetParticleModulePropertyBindings();
