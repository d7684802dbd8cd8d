#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Runtime/Export/Core/Color.h"

namespace Game
{
class BoardController;

// One of the player's effect lights: whoever owns it sets its colour and intensity.
class EffectSlot : public orrery::Object
{
public:
    FenraEngine::GameObject* owner;
    FenraEngine::Color color;
    float intensity;

    // Owner none, colour black, intensity 0.
    void Release();
};

class PlayerController : public Singleton<PlayerController>
{
public:
    bool wingsuitUnlocked;
    bool lookOptions;
    float introPressDelay;
    float introHoldTime;
    int32_t introFlights;
    int32_t state;
    int32_t surfaceKind;
    BoardController* board;
    float speed;
    bool overGap;
    float heightAboveGround;
    float boardAngle;
    float boomTimeLeft;
    bool wallJumped;
    orrery::ArrayOf<EffectSlot*>* effectSlots;
    int32_t switchEffects;

    void ApplyLookOptions(bool value) { lookOptions = value; }
    void PlaySwitchEffect(float, float, float, float, float) { ++switchEffects; }
    // The owner's claim of the slot at index: the slot when the owner holds it
    // already; else, after releasing every slot the owner holds, the slot when
    // it is free. Null, with a warning naming both, when another object holds
    // it or the index is out of range.
    EffectSlot* FindNamedObject(FenraEngine::GameObject* owner, int32_t index);
    orrery::Enumerator MakeIntroFlightRoutine();
    void Construct();
};

}
