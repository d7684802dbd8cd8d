#pragma once

// The particle module's interface as the engine core reaches it
// (GetIParticleSystem in Runtime/Objects/ModuleInterfaces.h); null while the
// module is not loaded.

class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    // Waits for every registered system's update job and finishes it.
    virtual void SyncAllJobs() = 0;
};
