#include "Game/Player/PlayerController.h"

#include <string>

#include "Game/Flow/RunStats.h"
#include "Game/Player/BoardController.h"
#include "Game/Player/BoostGauge.h"
#include "Game/Player/CharacterSet.h"
#include "Game/Player/PlayerTexts.h"
#include "Game/Player/RiderKinds.h"
#include "Game/Player/RiderSounds.h"
#include "Runtime/Export/Core/DelegateField.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
orrery::Enumerator PlayerController::MakeIntroFlightRoutine()
{
    ++introFlights;
    if (BoostGauge* gauge = BoostGauge::get_Instance(); Object::op_Implicit(gauge))
        gauge->active = false;
    co_return;
}

void PlayerController::add_onLandingEvaluated(LandingHandler* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onLandingEvaluated, handler); }
void PlayerController::remove_onLandingEvaluated(LandingHandler* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onLandingEvaluated, handler); }

void PlayerController::RaiseLandingEvaluated(bool clean)
{
    if (LandingHandler* handlers = GetPlayerStatics().onLandingEvaluated)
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
    collectibleFollowRate = 10.0f;
    probeDistance = 5.0f;
    probeBlendSpeed = 10.0f;
    areaDiveDepth = 3.0f;
    introPressDelay = 1.12f;
    introHoldTime = 0.6f;
    Singleton::Construct();
}
}

namespace Game
{
namespace
{
using FenraEngine::Vector2;
using FenraEngine::Vector3;

bool HasBody(PlayerController* player)
{
    return FenraEngine::Object::op_Implicit(player->body);
}
}

void PlayerController::add_onRideResumed(PlainEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onRideResumed, handler); }
void PlayerController::remove_onRideResumed(PlainEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onRideResumed, handler); }
void PlayerController::add_onContactChanged(PlainEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onContactChanged, handler); }
void PlayerController::remove_onContactChanged(PlainEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onContactChanged, handler); }
void PlayerController::add_onTimedActionEnded(IntEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onTimedActionEnded, handler); }
void PlayerController::remove_onTimedActionEnded(IntEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onTimedActionEnded, handler); }
void PlayerController::add_onBoostLevelChanged(IntEvent* handler) { FenraEngine::AddToDelegateField(GetPlayerStatics().onBoostLevelChanged, handler); }
void PlayerController::remove_onBoostLevelChanged(IntEvent* handler) { FenraEngine::RemoveFromDelegateField(GetPlayerStatics().onBoostLevelChanged, handler); }

void PlayerController::RaiseRideResumed()
{
    if (PlainEvent* handlers = GetPlayerStatics().onRideResumed)
        handlers->Invoke();
}
void PlayerController::RaiseContactChanged()
{
    if (PlainEvent* handlers = GetPlayerStatics().onContactChanged)
        handlers->Invoke();
}
void PlayerController::RaiseTimedActionEnded(int32_t contact)
{
    if (IntEvent* handlers = GetPlayerStatics().onTimedActionEnded)
        handlers->Invoke(contact);
}
void PlayerController::RaiseBoostLevelChanged(int32_t levels)
{
    if (IntEvent* handlers = GetPlayerStatics().onBoostLevelChanged)
        handlers->Invoke(levels);
}

void PlayerController::Start()
{
    cachedTransform = get_transform();
    body = GetComponent<FenraEngine::Rigidbody2D>();
    position = cachedTransform->get_position();
    previousPosition = position;
}

MinMaxRange PlayerController::GetSpeedRange()
{
    CharacterSet* characters = CharacterSet::get_Instance();
    CharacterStats* stats = Object::op_Implicit(characters) ? characters->GetCurrentStats() : nullptr;
    return stats != nullptr ? stats->speedRange : MinMaxRange();
}

bool PlayerController::IsWallRideEnabled()
{
    return wallRideAlwaysOn || RunStats::GetData()->stat59 > 0;
}

void PlayerController::OnPress()
{
    if (mode == 0 && Object::op_Implicit(board))
        board->OnPress();
}

void PlayerController::OnRelease()
{
    if (mode == 0 && Object::op_Implicit(board))
        board->OnRelease();
}

void PlayerController::UpdateHold(bool held)
{
    if (mode == 0 && Object::op_Implicit(board))
        board->UpdateHold(held);
}

// A player without its body is a set-up fault: the measuring steps stop.
void PlayerController::Update()
{
    if (FenraEngine::Time::get_timeScale() <= 0.0f || !HasBody(this))
        return;
    UpdateGroundProbe();
    UpdateGapTracking();
    surfaceKind = UpdateSurfaceKind();
    contactKind = UpdateGroundContact();
    if (!body->get_isKinematic() && surfaceKind == SurfaceKind::InArea && Object::op_Implicit(board))
        body->set_velocity(body->get_velocity() + board->areaForce * FenraEngine::Time::get_deltaTime());
}

void PlayerController::LateUpdate()
{
    if (!HasBody(this))
        return;
    position = cachedTransform->get_position();
    const float dt = FenraEngine::Time::get_deltaTime();
    if (FenraEngine::Time::get_timeScale() > 0.0f && position != previousPosition && dt > 0.0f)
    {
        velocity = body->get_isKinematic() ? (position - previousPosition) / dt
                                           : Vector3(body->get_velocity().x, body->get_velocity().y, 0.0f);
        speed = velocity.get_magnitude();
        rider_sounds::SetParameter(player_texts::kSpeedParameter, speed, get_gameObject());
        const MinMaxRange range = GetSpeedRange();
        speedFraction = range.InverseLerp(speed);
        if (Object::op_Implicit(board))
            board->speedTargetFraction = range.InverseLerp(board->speedTarget);
    }
    previousPosition = position;
    if (Object::op_Implicit(characterRoot))
        boardAngle = 360.0f - characterRoot->get_localEulerAngles().z;
}
}
