#pragma once

// The blur of the game view behind menus, popups, the pause screen and
// screen transitions, on the main camera. Clients ask for blur through
// request slots and write their request's strength; the effect blurs by the
// strongest request.

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
// One client's share of the blur: active while its strength is above 0 and its owner lives.
class BlurRequest : public orrery::Object
{
public:
    void Construct();
    bool IsActive();

    FenraEngine::Object* owner;
    float strength;
};

class BlurEffect : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kRequestSlots = 10;

    void Construct();
    void Awake();

    // The owner's slot; else the first inactive slot, given to the owner;
    // null with a warning when all slots are active.
    BlurRequest* GetRequest(FenraEngine::Object* owner);
    // The largest of the base strength and the active requests' strengths.
    float GetStrength();

    float baseStrength;
    orrery::ArrayOf<BlurRequest*>* requests;
};
}
