#pragma once

// The sub-emitters of a particle system: other systems that its particles
// make emit while they live (birth), when they collide or when they die,
// each entry with the values its particles take over from their parent.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Serialization/PPtr.h"

class ParticleSystem;

enum SubEmitterType : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
};

// What the sub-emitter's particles take over from their parent.
enum SubEmitterInheritBits : int32_t
{
    kSubEmitterInheritColor = 1 << 0,
    kSubEmitterInheritSize = 1 << 1,
    kSubEmitterInheritRotation = 1 << 2,
    kSubEmitterInheritLifetime = 1 << 3,
};

struct SubEmitterData
{
    PPtr<ParticleSystem> emitter;
    int32_t type = kSubEmitterBirth;
    int32_t properties = 0;

    static const char* GetTypeString() { return "SubEmitterData"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.SetVersion(2); })
            transfer.SetVersion(2);
        transfer.Transfer(emitter, "emitter");
        transfer.Transfer(type, "type");
        transfer.Transfer(properties, "properties");
        if constexpr (requires { transfer.IsVersionAtMost(1); })
            if (transfer.IsVersionAtMost(1))
                properties &= ~kSubEmitterInheritLifetime;
    }
};

// The sub-emitters that can fire, births first, then collisions, then deaths.
struct SubEmitterList
{
    static constexpr size_t kMaxEntries = 32;
    ParticleSystem* systems[kMaxEntries] = {};
    int32_t properties[kMaxEntries] = {};
    size_t birthCount = 0;
    size_t collisionCount = 0;
    size_t deathCount = 0;

    size_t GetTotal() const { return birthCount + collisionCount + deathCount; }
};

class SubModule : public ParticleSystemModule
{
public:
    SubModule() : subEmitters(kMemParticles) {}
    void Reset()
    {
        m_Enabled = false;
        subEmitters.clear();
    }

    // The entries whose systems live on active game objects, sorted by type
    // and then by instance id, each pair of type and system once; none while disabled.
    void GetSubEmitters(SubEmitterList& out) const;
    bool InheritsSize() const;

    dynamic_array<SubEmitterData> subEmitters;

    static const char* GetTypeString() { return "SubModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<typename TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(2); })
        transfer.SetVersion(2);
    TransferEnabled(transfer);
    transfer.Transfer(subEmitters, "subEmitters");
    transfer.Align();
    if constexpr (requires { transfer.IsVersionAtMost(1); })
        if (transfer.IsVersionAtMost(1))
        {
            // The six references of the oldest form, in their order.
            static const char* const kNames[] = {"subEmitterBirth",     "subEmitterBirth1", "subEmitterCollision",
                                                 "subEmitterCollision1", "subEmitterDeath",  "subEmitterDeath1"};
            subEmitters.clear();
            for (int i = 0; i < 6; ++i)
            {
                PPtr<ParticleSystem> emitter;
                transfer.Transfer(emitter, kNames[i]);
                if (transfer.DidReadLastField() && !emitter.IsNull())
                    subEmitters.push_back(SubEmitterData{emitter, i / 2, 0});
            }
            if (subEmitters.empty())
                subEmitters.push_back(SubEmitterData{});
        }
}
