#pragma once

// The modules of a particle system that so far keep only their enabled flag:
// their settings and updates are still to come, and until then an enabled
// one changes nothing. Each is serialized as its own record with "enabled"
// alone, in its place of the module order.

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

#define FENRA_FLAG_ONLY_PARTICLE_MODULE(Name)                          \
    class Name : public ParticleSystemModule                            \
    {                                                                   \
    public:                                                             \
        void Reset() { m_Enabled = false; }                             \
        static const char* GetTypeString() { return #Name; }            \
        template<typename TransferFunction>                             \
        void Transfer(TransferFunction& transfer)                       \
        {                                                               \
            TransferEnabled(transfer);                                  \
        }                                                               \
    };

FENRA_FLAG_ONLY_PARTICLE_MODULE(CollisionModule)

#undef FENRA_FLAG_ONLY_PARTICLE_MODULE
