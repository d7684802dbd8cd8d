#include "Game/Player/PlayerController.h"

#include <string>

#include "Game/Player/BoostGauge.h"
#include "Game/Player/PlayerTexts.h"

namespace Game
{
orrery::Enumerator PlayerController::MakeIntroFlightRoutine()
{
    ++introFlights;
    if (BoostGauge* gauge = BoostGauge::get_Instance(); Object::op_Implicit(gauge))
        gauge->active = false;
    co_return;
}

void PlayerController::add_onLandingEvaluated(LandingHandler* handler)
{
    LandingHandler*& handlers = GetStatics().onLandingEvaluated;
    handlers = static_cast<LandingHandler*>(orrery::MulticastDelegate::Combine(handlers, handler));
}

void PlayerController::remove_onLandingEvaluated(LandingHandler* handler)
{
    LandingHandler*& handlers = GetStatics().onLandingEvaluated;
    handlers = static_cast<LandingHandler*>(orrery::MulticastDelegate::Remove(handlers, handler));
}

void PlayerController::RaiseLandingEvaluated(bool clean)
{
    if (LandingHandler* handlers = GetStatics().onLandingEvaluated)
        handlers->Invoke(clean);
}

void EffectSlot::Release()
{
    owner = nullptr;
    color = FenraEngine::Color::get_black();
    intensity = 0.0f;
}

EffectSlot* PlayerController::FindNamedObject(FenraEngine::GameObject* owner, int32_t index)
{
    const int32_t count = effectSlots != nullptr ? effectSlots->GetLength() : 0;
    EffectSlot* slot = index >= 0 && index < count ? (*effectSlots)[index] : nullptr;
    if (slot != nullptr && Object::op_Implicit(owner) && slot->owner == owner)
        return slot;
    for (int32_t i = 0; i < count; ++i)
        if (EffectSlot* held = (*effectSlots)[i]; held != nullptr && held->owner == owner)
            held->Release();
    if (slot != nullptr && !Object::op_Implicit(slot->owner))
    {
        slot->owner = owner;
        return slot;
    }
    const std::string holder =
        slot != nullptr ? slot->owner->get_name()->ToUtf8() : std::string(player_texts::kNoHolder);
    const std::string name = Object::op_Implicit(owner) ? owner->get_name()->ToUtf8() : std::string();
    FenraEngine::Debug::LogWarning(Text(player_texts::kSlotRefusedBefore + name + player_texts::kSlotRefusedHolder + holder));
    return nullptr;
}

void PlayerController::Construct()
{
    introPressDelay = 1.12f;
    introHoldTime = 0.6f;
    Singleton::Construct();
}
}
