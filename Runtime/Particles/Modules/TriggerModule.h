#pragma once

// The settings of the reaction to particles inside up to six trigger
// colliders: per event kind (inside, outside, entering, leaving) ignore the
// particles, kill them or list them for the "OnParticleTrigger" message.
// Each step asks the 3D and 2D physics modules which particles touch one of
// the colliders.

#include <algorithm>
#include <cstdint>

#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Serialization/PPtr.h"

class Component;
struct ParticleUpdateContext;

enum ParticleTriggerAction : int32_t
{
    kTriggerIgnore = 0,
    kTriggerKill = 1,
    kTriggerCallback = 2,
};

class TriggerModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxColliders = 6;

    TriggerModule() { Reset(); }
    // The defaults; the collider references stay.
    void Reset()
    {
        m_Enabled = false;
        inside = kTriggerKill;
        outside = enter = exit = kTriggerIgnore;
        radiusScale = 1.0f;
    }

    // After the step's ageing: tests the particles from first against the colliders and applies the actions.
    void Update(const ParticleUpdateContext& context, size_t first, float dt) const;
    // Whether the actions need each particle's inside state of the previous step.
    bool KeepsTriggerState() const { return enter == kTriggerCallback || exit != kTriggerIgnore; }

    int32_t inside = kTriggerKill;
    int32_t outside = kTriggerIgnore;
    int32_t enter = kTriggerIgnore;
    int32_t exit = kTriggerIgnore;
    float radiusScale = 1.0f;
    PPtr<Component> collisionShapes[kMaxColliders];

    static const char* GetTypeString() { return "TriggerModule"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kShapes[kMaxColliders] = {"collisionShape0", "collisionShape1", "collisionShape2",
                                                            "collisionShape3", "collisionShape4", "collisionShape5"};
        TransferEnabled(transfer);
        for (int i = 0; i < kMaxColliders; ++i)
            transfer.Transfer(collisionShapes[i], kShapes[i]);
        transfer.Transfer(inside, "inside");
        transfer.Transfer(outside, "outside");
        transfer.Transfer(enter, "enter");
        transfer.Transfer(exit, "exit");
        transfer.Transfer(radiusScale, "radiusScale");
        Clamp();
    }

    static float ClampRadiusScale(float value) { return ClampFloat(value, 0.0001f, std::numeric_limits<float>::infinity()); }

private:
    void Clamp()
    {
        for (int32_t* action : {&inside, &outside, &enter, &exit})
            *action = std::clamp(*action, int32_t(kTriggerIgnore), int32_t(kTriggerCallback));
        radiusScale = ClampRadiusScale(radiusScale);
    }
};
